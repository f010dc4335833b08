#pragma once
// Reports the first paint of a window (wall clock, ns) and the peak memory,
// then ends the program: the start-up benchmark compares two programs by it.
#include "bench_clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

class FirstPaintProbe : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // After this paint has been handed to the display.
            QTimer::singleShot(0, [] {
                std::printf("painted_ns=%lld peak_kib=%ld\n", bench::realtimeNanos(), bench::peakKiB());
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};
