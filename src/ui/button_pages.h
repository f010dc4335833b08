#pragma once
// The six page tabs of the Buttons tab: page name and colour, the device
// picture and its six footswitch buttons with name and LCD labels.
#include <QTabWidget>

class QFrame;

namespace bq {

class MainWindow;

class ButtonPages : public QTabWidget {
    Q_OBJECT
public:
    ButtonPages(MainWindow &window, QFrame *frame_tab_buttons);

    // Name label (text and colour) and LCD label of entry k.
    void showEntry(int k);
    // Every entry and page record, as after a decode.
    void showModel();

private:
    MainWindow &w;
};

} // namespace bq
