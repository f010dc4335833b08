#pragma once
// The six page tabs of the Buttons tab: page name and colour, the device
// picture and its six footswitch buttons with name and LCD labels.
#include <QTabWidget>
#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace bq {

class Document;
class FootswitchButton;
class GearNames;
class Selection;
struct Model;
struct Platform;

class ButtonPages : public QTabWidget {
    Q_OBJECT
public:
    // All six page tabs; the first page's controls. The other pages get
    // theirs from fillRemainingPages().
    ButtonPages(Document &document, Selection &selection, const Platform &platform, const GearNames &gear,
                QFrame *frame_tab_buttons);

    // A footswitch's tooltip: its button's commands, named by the gear.
    QString toolTipOf(int k) const;
    void fillRemainingPages();
    bool isFilled(int p) const { return entry_page_name[p] != nullptr; }

    // Name label (text and colour) and LCD label of entry k.
    void showEntry(int k);
    // Every entry and page record, as after a decode (on the filled pages;
    // a page filled later shows the model too, once it has been shown).
    void showModel();
    bool hasShownModel() const { return modelShown; }

    // Handlers.
    void enter_name_page(int p);
    void kleur_changed(int p);
    void on_drag_stop(int t, Qt::KeyboardModifiers modifiers);
    // The drop of entry t's button, lying at `dragged` in page `page`'s
    // coordinates, onto the button of that page it overlaps (if any).
    void dropOnPage(int t, int page, const QRect &dragged, Qt::KeyboardModifiers modifiers);

    // Top left corner of the button at each position of a page.
    static const std::array<QPoint, 6> button_position;

    std::array<QLineEdit *, 6> entry_page_name{};
    std::array<QComboBox *, 6> combobox_page_kleur{};
    std::array<QLabel *, 6> label_page_kleurkleur{};
    std::array<FootswitchButton *, 36> button_knop{};
    std::array<QLabel *, 36> label_knop_name{};
    std::array<QLabel *, 36> label_lcd{};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillPage(int p);
    void showPage(int p);
    void buildPosition(QWidget *page, int k);
    void drop(int t, int i, int mask);
    void showPageColour(int p);
    void recordPageEdit(int p);
    void nameFootswitch(int k);

    Document &document;
    Model &model;
    Selection &selection;
    const Platform &platform;
    const GearNames &gear;
    bool modelShown = false;
};

} // namespace bq
