#pragma once
// The Exp. Input tab: the Pedrin actions or the expression pedal options.
#include <QObject>

class QFrame;

namespace bq {

class MainWindow;

class ExpInputTab : public QObject {
    Q_OBJECT
public:
    ExpInputTab(MainWindow &window, QFrame *frame_tab_expinput);

    // What a decode put into the model.
    void showModel();

private:
    MainWindow &w;
};

} // namespace bq
