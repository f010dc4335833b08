#pragma once
// Gear… (Ctrl+G): the player's gear library. The devices imported from
// device files (files, a folder, or files dropped on the dialog) with the
// report of each import, found by typing part of a name; the rig, which
// device listens on each MIDI channel, picked from the list or by typing; and
// the player's own names, exported as a device file to share. Every change
// is kept at once; nothing here touches the settings.
#include <QDialog>
#include <QStringList>
#include <array>

class QComboBox;
class QLineEdit;
class QListWidget;
class QStandardItemModel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace bq {

class GearNames;

class GearDialog : public QDialog {
    Q_OBJECT
public:
    GearDialog(GearNames &gear, QWidget *parent);

    void importPaths(const QStringList &paths);
    void importFiles();
    void importFolder();
    void addOwnName();
    void editOwnName();
    void removeOwnName();
    void exportOwnNames();

    QTabWidget *tabs = nullptr;
    QLineEdit *deviceFilter = nullptr;
    QListWidget *devices = nullptr;
    QPlainTextEdit *report = nullptr;
    std::array<QComboBox *, 16> channelDevices{};
    QTreeWidget *ownNames = nullptr;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QWidget *buildDevices();
    QWidget *buildRig();
    QWidget *buildOwnNames();
    void showLibrary();
    void showDevices();
    void filterDevices();
    void findByTyping(QComboBox *list, int channel);

    GearNames &gear;
    QStandardItemModel *deviceNames = nullptr; // what the channels' completers offer
    QStringList shownDevices;                  // the lines of the list, as shown
    QPushButton *edit = nullptr;
    QPushButton *remove = nullptr;
};

} // namespace bq
