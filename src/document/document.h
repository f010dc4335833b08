#pragma once
// One open set of settings: the model, the image it came from, its undo
// history, its file name and whether it differs from what was last loaded,
// saved, read or sent. Panels edit the model and then record a step; undo
// and redo put whole states back and tell the panels to show them again.
#include "image/hex_image.h"
#include "model/model.h"

#include <QObject>
#include <QUndoStack>
#include <functional>
#include <memory>

namespace bq {

// Everything a step can change: the settings and the image they go into.
struct Snapshot {
    std::array<IA, MAX4> ias;
    std::array<PageRecord, PAGES> pages;
    Settings settings;
    std::vector<std::string> lines;
    // What a save of this state writes, once asked for; shared by the copies
    // of the state, so undo and redo do not encode it again.
    std::shared_ptr<std::string> savedForm = std::make_shared<std::string>();

    static Snapshot of(const Model &model, const HexImage &image);
    void restoreInto(Model &model, HexImage &image) const;
    bool operator==(const Snapshot &o) const;
    bool operator!=(const Snapshot &o) const { return !(*this == o); }
};

class Document : public QObject {
    Q_OBJECT
public:
    explicit Document(QObject *parent = nullptr);
    ~Document() override;

    // Widgets bind to fields of these, so they are never replaced, only assigned.
    Model model;
    HexImage image;

    QUndoStack &undoStack() { return stack; }

    // Makes what the model and image hold now one undo step, unless they
    // hold what the last step left. Returns whether a step was added.
    bool recordStep(const QString &label);
    // Runs `change` on the model and records it as one step.
    bool edit(const QString &label, const std::function<void(Model &)> &change);

    // A load replaced image and model: one step that can be taken back, and
    // what was loaded is the unmodified state.
    void loadedImage(const QString &label, const QString &fileName);
    // The state at start-up: no history, unmodified.
    void startFresh(const QString &fileName);
    // What the model holds was written somewhere (a file, the controller).
    void markSaved(const QString &fileName = QString());
    // The model went into the image for a save; not a change of the settings.
    void imageEncoded();

    // Whether a save would write other bytes than the last save or load did
    // (or read): an edit taken back by hand, or one of a value no file
    // keeps, leaves the settings unmodified.
    bool isModified() const { return modified; }
    QString fileName() const { return m_fileName; }

    // Puts a recorded state back (used by the steps).
    void restore(const Snapshot &state);

    // Views that hold typed input not yet put into the model put it there
    // now (each as a step of its own), as before a copy, a drop or a close.
    void commitTyped() { emit commitRequested(); }
    // That, and unrecorded changes made into one step, so undo, a guard or a
    // close never drops them.
    void commitPending();

    // Tell the views what changed without a step of undo doing it.
    // A load put new settings into the model.
    void showDecoded() { emit decoded(); }
    // Many buttons and pages changed at once (a page paste or swap, taking
    // from Tavik, a recovery).
    void showRestored() { emit restored(); }
    // Entry k's name or colour changed.
    void showEntry(int k) { emit entryChanged(k); }

signals:
    // Undo or redo replaced what the model holds: show it all again,
    // keeping page and button.
    void restored();
    // A load replaced what the model holds: show it all, from the first button.
    void decoded();
    void entryChanged(int k);
    void commitRequested();
    void modifiedChanged(bool modified);
    // Any step, undo, redo, load or save.
    void changed();

private:
    // What a save of the open settings would write; empty without an image.
    std::string savedForm() const;
    void updateModified();
    void setUnmodified();

    QUndoStack stack;
    Snapshot baseline; // the state the newest step (or load) left
    QString m_fileName;
    // What the last save wrote, or a save of what was loaded, and that state.
    std::string unmodifiedForm;
    Snapshot unmodifiedState;
    bool modified = false;
};

} // namespace bq
