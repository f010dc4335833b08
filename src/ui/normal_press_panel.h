#pragma once
// The panel that shows and edits the selected button's entry, ias[knop].
#include <QFrame>

namespace bq {

class MainWindow;

class NormalPressPanel : public QFrame {
    Q_OBJECT
public:
    NormalPressPanel(MainWindow &window, QFrame *frame_tab_buttons);

    // Commits the panel into the shown entry (unless blocked), then shows ias[x].
    void press_button(int x);

private:
    MainWindow &w;
};

} // namespace bq
