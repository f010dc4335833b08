#pragma once
// "MIDI…" (Ctrl+M, and from the info panel's menu): the MIDI window, built
// when first asked for, so nothing MIDI is touched at start-up. The command
// row the user last worked in fills its "try a message" part.
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace bq {

class Document;
class GearNames;
class MidiWindow;
class NormalPressPanel;
class Selection;

class MidiActions : public QObject {
    Q_OBJECT
public:
    MidiActions(Document &document, Selection &selection, GearNames &gear, NormalPressPanel &normalPress,
                std::function<void()> showButtons, QWidget &window);
    // The MIDI… entry in `panel`'s context menu.
    void addToMenuOf(QWidget &panel);

    void showMidi();
    // The window, when it was opened once.
    MidiWindow *midiWindow() const;

private:
    void focusMoved(QWidget *now);
    void tryRow();

    Document &document;
    Selection &selection;
    GearNames &gear;
    NormalPressPanel &normalPress;
    std::function<void()> showButtons;
    QWidget &window;
    QPointer<MidiWindow> m_window;
    int row = -1; // the command row last in focus
};

} // namespace bq
