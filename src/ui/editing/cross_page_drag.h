#pragma once
// A footswitch drag that goes on to another page: held over another page's
// tab for a moment, the drag switches to that page, and a stand-in of the
// button follows the pointer there until the release drops it on that page.
#include <QObject>
#include <QPoint>
#include <QTimer>

class QLabel;

namespace bq {

class ButtonPages;
class FootswitchButton;
class Selection;

class CrossPageDrag : public QObject {
    Q_OBJECT
public:
    CrossPageDrag(ButtonPages &pages, Selection &selection);

    // How long the pointer rests on a tab before its page comes up, as
    // browsers do with tabs under a drag.
    static constexpr int HOVER_MS = 500;

    // The stand-in while the drag is carried over pages, else null.
    QWidget *carrier() const { return m_carrier; }

private:
    void track(int entry, const QPoint &globalPosition);
    void switchPage();
    void carry(const QPoint &globalPosition);
    void drop(Qt::KeyboardModifiers modifiers);
    void finish();

    class Carrier;
    ButtonPages &pages;
    Selection &selection;
    QTimer hover;
    int hoverTab = -1;
    int dragged = -1; // the entry being dragged, -1 when none
    QPoint pointer;   // last global pointer position of the drag
    QWidget *m_carrier = nullptr;
};

} // namespace bq
