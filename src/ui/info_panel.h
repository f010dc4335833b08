#pragma once
// The small grey panel over the window with the versions and the maker's
// download page. It is a frame of the window, out of view until shown.
#include <QFrame>

namespace bq {

class MainWindow;

class InfoPanel : public QFrame {
    Q_OBJECT
public:
    explicit InfoPanel(MainWindow &window);

    void press_logo();
    void close_info();
    // Rebuilds the text from the versions, after FIRMWARE changed.
    void updateText();

private:
    MainWindow &w;
};

} // namespace bq
