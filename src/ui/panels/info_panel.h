#pragma once
// The small grey panel over the window with the versions and the maker's
// download page. It is a frame of the window, out of view until shown.
#include <QFrame>
#include <functional>

class QLabel;
class QUrl;

namespace bq {

class Document;
struct Platform;

class InfoPanel : public QFrame {
    Q_OBJECT
public:
    InfoPanel(const Document &document, const Platform &platform, QWidget *window);

    void press_logo();
    void close_info();
    // Rebuilds the text from the versions, after FIRMWARE changed.
    void updateText();

    // Opens a web page in the default browser and returns at once. Tests
    // replace it to see the address without starting a browser.
    static std::function<void(const QUrl &)> opener;
    static void youtube(const QString &url);

    static constexpr int kShownX = 250;
    static constexpr int kHiddenX = -1250;

signals:
    // The "Test Connection" button, where the platform has it.
    void testConnectionPressed();
    // "Programmer…" beside it.
    void programmerPressed();

private:
    const Document &document;
    QLabel *label_firmware = nullptr;
};

} // namespace bq
