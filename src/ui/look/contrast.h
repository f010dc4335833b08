#pragma once
// How well a text can be read on its background: the contrast ratio of two
// colours as the web's accessibility guidelines measure it (1 to 21; 4.5 is
// the least for ordinary text).
#include <QColor>

#include <algorithm>
#include <cmath>

namespace bq {

inline double relativeLuminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Grey text for what is there but of less weight (a damaged entry), still
// readable on a light field: 5.3 to 1 on white.
inline QColor dimmedText() { return QColor(0x6b, 0x6b, 0x6b); }

} // namespace bq
