#pragma once
// "Tavik history…" (Ctrl+H, and from the info panel's menu): the images kept
// before each write to Tavik, newest first, with what replaced each. An entry
// opens in the editor as unsaved changes (one undo step, after the question
// about unsaved changes) or goes back onto Tavik through the normal send.
// A damaged entry is listed as such and neither opened nor put back.
#include "transfer/controller_history.h"

#include <QDialog>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace bq {

class DeviceActions;
class Document;
class UnsavedGuard;

class HistoryDialog : public QDialog {
    Q_OBJECT
public:
    enum Choice { Nothing, Open, PutBack };
    HistoryDialog(const std::vector<HistoryEntry> &entries, QWidget *parent);
    Choice choice() const { return m_choice; }
    // The entry chosen, when one was.
    const HistoryEntry *chosen() const;

private:
    void followSelection();
    void choose(Choice choice);

    std::vector<HistoryEntry> entries;
    QTreeWidget *list = nullptr;
    QPushButton *open = nullptr;
    QPushButton *putBack = nullptr;
    Choice m_choice = Nothing;
};

class HistoryActions : public QObject {
    Q_OBJECT
public:
    HistoryActions(Document &document, UnsavedGuard &guard, DeviceActions &device, QWidget &window,
                   const QString &folder = ControllerHistory::defaultFolder());

    ControllerHistory &history() { return m_history; }
    // The history's entry in `panel`'s context menu.
    void addToMenuOf(QWidget &panel);

    void showHistory();
    void openInEditor(const QString &path);
    void putBack(const QString &path);

private:
    // The entry of `path` as the history lists it now; nothing (after saying
    // why) when it is gone or damaged.
    std::optional<HistoryEntry> soundEntry(const QString &path);

    Document &document;
    UnsavedGuard &guard;
    DeviceActions &device;
    QWidget &window;
    ControllerHistory m_history;
};

} // namespace bq
