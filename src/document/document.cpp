#include "document.h"
#include "mapping/settings_map.h"

namespace bq {

namespace {

// A step holds the states before and after. Its first redo is the change the
// user already made, so only later ones restore.
class SnapshotStep : public QUndoCommand {
public:
    SnapshotStep(Document &doc, const QString &label, Snapshot before, Snapshot after)
        : QUndoCommand(label), doc(doc), before(std::move(before)), after(std::move(after))
    {
    }
    void undo() override { doc.restore(before); }
    void redo() override
    {
        if (first)
            first = false;
        else
            doc.restore(after);
    }

private:
    Document &doc;
    const Snapshot before;
    const Snapshot after;
    bool first = true;
};

} // namespace

Snapshot Snapshot::of(const Model &model, const HexImage &image)
{
    return {model.ias, model.pages, model.settings, image.newLines, std::make_shared<std::string>()};
}

void Snapshot::restoreInto(Model &model, HexImage &image) const
{
    model.ias = ias;
    model.pages = pages;
    model.settings = settings;
    image.newLines = lines;
}

bool Snapshot::operator==(const Snapshot &o) const
{
    return ias == o.ias && pages == o.pages && settings == o.settings && lines == o.lines;
}

Document::Document(QObject *parent) : QObject(parent), baseline(Snapshot::of(model, image))
{
    unmodifiedState = baseline;
    connect(&stack, &QUndoStack::indexChanged, this, [this] {
        updateModified();
        emit changed();
    });
}

Document::~Document()
{
    // The stack empties itself as it is destroyed and signals each step; by
    // then the states those signals compare with are gone.
    stack.disconnect(this);
}

bool Document::recordStep(const QString &label)
{
    Snapshot now = Snapshot::of(model, image);
    if (now == baseline)
        return false;
    Snapshot before = std::exchange(baseline, now);
    stack.push(new SnapshotStep(*this, label, std::move(before), std::move(now)));
    return true;
}

bool Document::edit(const QString &label, const std::function<void(Model &)> &change)
{
    change(model);
    return recordStep(label);
}

void Document::commitPending()
{
    commitTyped();
    recordStep(tr("Edit"));
}

void Document::loadedImage(const QString &label, const QString &fileName)
{
    m_fileName = fileName;
    recordStep(label);
    stack.setClean();
    setUnmodified();
    emit changed();
}

void Document::startFresh(const QString &fileName)
{
    m_fileName = fileName;
    baseline = Snapshot::of(model, image);
    stack.clear();
    stack.setClean();
    setUnmodified();
    emit changed();
}

void Document::markSaved(const QString &fileName)
{
    if (!fileName.isEmpty())
        m_fileName = fileName;
    // Edits made before the save and not yet recorded were saved with it.
    recordStep(tr("Edit"));
    stack.setClean();
    setUnmodified();
    emit changed();
}

std::string Document::savedForm() const
{
    const bool known = Snapshot::of(model, image) == baseline;
    if (known && !baseline.savedForm->empty())
        return *baseline.savedForm;
    if (!imageProblem(image.newLines).isEmpty())
        return {};
    HexImage encoded = image;
    updatedata(encoded, model);
    std::string form = encoded.toText();
    if (known)
        *baseline.savedForm = form;
    return form;
}

void Document::updateModified()
{
    // Without an image to save into (none was loaded), the states compare.
    const std::string form = savedForm();
    const bool now = form.empty() ? Snapshot::of(model, image) != unmodifiedState : form != unmodifiedForm;
    if (now != modified) {
        modified = now;
        emit modifiedChanged(modified);
    }
}

void Document::setUnmodified()
{
    unmodifiedForm = savedForm();
    unmodifiedState = Snapshot::of(model, image);
    updateModified();
}

void Document::imageEncoded()
{
    // The same settings in the same bytes: a save of it writes what it did.
    baseline.lines = image.newLines;
}

void Document::restore(const Snapshot &state)
{
    state.restoreInto(model, image);
    baseline = state;
    emit restored();
}

} // namespace bq
