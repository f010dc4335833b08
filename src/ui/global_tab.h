#pragma once
// The Global tab: the controller's global options, bound to the settings record.
#include <QObject>

class QFrame;

namespace bq {

class MainWindow;

class GlobalTab : public QObject {
    Q_OBJECT
public:
    GlobalTab(MainWindow &window, QFrame *frame_tab_global);

    // What a decode put into the model.
    void showModel();

private:
    MainWindow &w;
};

} // namespace bq
