// Random sessions without a window: thousands of seeded user actions on the
// open settings, made through the model functions the panels use, each
// recorded as the panels record it, with undo and redo at random points.
// After every action the history must hold: undoing everything gives the
// first image, redoing everything the newest, a save loads back into the
// same settings, and the modified mark is on exactly when a save would write
// other bytes than the last save or load. A failure names the seed and the
// shortest list of actions that still fails.
#include "model/catalogue.h"
#include "formats/clipboard_format.h"
#include "formats/settings_words.h"
#include "random_session.h"

#include <QTest>

using namespace bq;
using session::pick;
using session::Random;
using session::Step;

namespace {


// The open settings, the clipboard and the files a session loads.
struct Session {
    // Declared before history, whose initialiser asks dir for a path. Members are built in this
    // order and destroyed in reverse, so the folder outlasts the history.
    QTemporaryDir dir{session::scratchTemplate()};
    Document doc;
    session::History history{dir.filePath(QStringLiteral("check.hex"))};
    // Empty until a copy action has run. Undo and redo work on the document alone, so a paste can
    // bring back a button from a state since undone.
    std::optional<QByteArray> buttonClip, pageClip;

    QString file(const char *name) const { return dir.filePath(QLatin1String(name)); }
    Model &model() { return doc.model; }
    void step(const QString &label) { doc.recordStep(label); }
};

const char *const kLoadable[] = {"template.hex", "other.hex", "saved.hex", "refused.hex"};

// Gives 0 to 6 letters, so the empty name occurs too. The actions cut to their field: 4 for a
// button, 8 for a Pedrin entry, and 12 for a page, which joins two names and so can fill its field
// exactly.
QString someName(Random &r)
{
    static const QString letters = QStringLiteral("ABCXYZ019 -~?\u00e9");
    QString name;
    for (int n = pick(r, 7); n > 0; --n)
        name += letters[pick(r, int(letters.size()))];
    return name;
}

// Entries from MAX2 up are not drawn here; the Pedrin action adds MAX2 to its own pick to reach
// them.
int entryOf(Random &r) { return pick(r, MAX2); }
// A third of the draws range over 0 to 255, the rest over 0 to 19, so small numbers recur often
// while values above 127 still turn up.
int byteOf(Random &r) { return pick(r, 3) == 0 ? pick(r, 256) : pick(r, 20); }

void commandType(Session &s, const Step &t)
{
    // The menu depends on the slot and its size is not known when the step is drawn, so the number
    // is folded into it: 29 in a menu of 12 picks entry 5.
    const Menu &menu = cmds_text(t.b);
    s.model().ias[t.a].cmd[t.b].type = menu[size_t(t.c) % menu.size()].code;
}

void load(Session &s, const Step &t)
{
    const QString path = s.file(kLoadable[t.a]);
    // A file that does not decode records no step and leaves the clean point where it was.
    if (!loadImageFile(path, s.doc.image, s.doc.model).decoded)
        return;
    s.doc.loadedImage(QStringLiteral("Load file"), path);
    // Taken after the load is recorded, so the clean point is the loaded state and not the one
    // before it.
    s.history.cleanNow(s.doc);
}

void save(Session &s, const Step &)
{
    // The file is written from the image, so the model's edits must go into it first; otherwise
    // the save would write the old bytes.
    updatedata(s.doc.image, s.doc.model);
    s.doc.imageEncoded();
    const QString path = s.file("saved.hex");
    // A failed write says nothing about the session, so it ends the run instead of being returned
    // as a problem to shorten.
    if (!s.doc.image.write_hex_with_checksums(path).ok)
        qFatal("cannot save in the scratch folder");
    s.doc.markSaved(path);
    s.history.cleanNow(s.doc);
}

void pasteButton(Session &s, const Step &t, CopyKind kind)
{
    // An empty clipboard and a payload the reader refuses both end as nullopt, and then no step is
    // recorded.
    const std::optional<IA> source = s.buttonClip ? buttonFromPayload(*s.buttonClip) : std::nullopt;
    if (!source)
        return;
    copyButton(s.model().ias[t.a], *source, kind);
    s.step(QStringLiteral("Paste"));
}

using Kind = session::Kind<Session>;

// The actions a user takes, as the panel that serves each one makes it.
const std::vector<Kind> &kinds()
{
    // Drawing picks arguments without seeing the session, so each action must cope with whatever
    // state it meets. Playing uses no random numbers, so the same list of steps repeats the same
    // session.
    static const std::vector<Kind> all = {
        {"name", 6, [](Random &r) { return Step{0, entryOf(r), 0, 0, 0, someName(r)}; },
         [](Session &s, const Step &t) {
             s.model().ias[t.a].name = t.text.left(4);
             s.step(QStringLiteral("Edit IA"));
         }},
        {"colour", 8, [](Random &r) { return Step{0, entryOf(r), pick(r, COLOURS), 0, 0, {}}; },
         [](Session &s, const Step &t) {
             s.model().ias[t.a].color = t.b;
             s.step(QStringLiteral("Edit IA"));
         }},
        {"steps", 4, [](Random &r) { return Step{0, entryOf(r), pick(r, 2), 0, 0, {}}; },
         [](Session &s, const Step &t) {
             s.model().ias[t.a].steps = t.b != 0;
             s.step(QStringLiteral("Edit IA"));
         }},
        {"group", 4, [](Random &r) { return Step{0, entryOf(r), pick(r, 5), 0, 0, {}}; },
         [](Session &s, const Step &t) {
             s.model().ias[t.a].group = t.b;
             s.step(QStringLiteral("Edit IA"));
         }},
        {"command", 8, [](Random &r) { return Step{0, entryOf(r), pick(r, SLOTS), pick(r, 30), 0, {}}; },
         [](Session &s, const Step &t) {
             // Changes the type alone; the slot keeps the numbers it had under its former type.
             commandType(s, t);
             s.step(QStringLiteral("Edit IA"));
         }},
        {"numbers committed", 8,
         [](Random &r) { return Step{0, entryOf(r), pick(r, SLOTS), byteOf(r), byteOf(r), {}}; },
         [](Session &s, const Step &t) {
             Cmd &slot = s.model().ias[t.a].cmd[t.b];
             // Takes the slot as it stands, so the type left by earlier steps goes in together
             // with the two raw numbers.
             slot = commitSlot(slot, t.c, t.d);
             s.step(QStringLiteral("Edit IA"));
         }},
        {"Pedrin", 5,
         [](Random &r) { return Step{0, pick(r, PEDRIN_ACTIONS), pick(r, 40), byteOf(r), byteOf(r), someName(r)}; },
         [](Session &s, const Step &t) {
             IA &ia = s.model().ias[MAX2 + t.a];
             ia.name = t.text.left(8);
             // The Pedrin menu is matched to the command list by its text; a text without a match
             // becomes TYPE_NONE below. The numbers go in as drawn, without commitSlot.
             const std::optional<int> code =
                 getNumber(cmds1np, QLatin1String(cmdspedrin[size_t(t.b) % cmdspedrin.size()].text));
             ia.cmd[0] = Cmd{code.value_or(TYPE_NONE), t.c, t.d};
             s.step(QStringLiteral("Edit Exp. Input"));
         }},
        {"page name and colour", 5,
         [](Random &r) { return Step{0, pick(r, PAGES), pick(r, COLOURS), 0, 0, someName(r) + someName(r)}; },
         [](Session &s, const Step &t) {
             s.model().pages[t.a] = PageRecord{t.text.left(12), t.b};
             s.step(QStringLiteral("Edit page"));
         }},
        {"option", 8,
         [](Random &r) { return Step{0, pick(r, int(optionFields().size())), byteOf(r), 0, 0, {}}; },
         [](Session &s, const Step &t) {
             // The option is reached through a member pointer from the table, and takes 0 to 255
             // whatever it means.
             s.model().settings.*optionFields()[size_t(t.a)].field = t.b;
             s.step(QStringLiteral("Edit options"));
         }},
        {"auto-on box", 2, [](Random &r) { return Step{0, pick(r, 2), 0, 0, 0, {}}; },
         [](Session &s, const Step &t) {
             Settings &st = s.model().settings;
             st.var_exp1_auto_onoff = t.a;
             // A load sets the box from the cc: on when it is not 0. Were a cc of 20 left behind
             // here, switching off would not survive a save and a load.
             if (t.a == 0)
                 st.var_auto1_cc = 0;
             s.step(QStringLiteral("Edit Exp. Input"));
         }},
        {"drag: swap", 4, [](Random &r) { return Step{0, entryOf(r), entryOf(r), 0, 0, {}}; },
         [](Session &s, const Step &t) {
             // A button dropped on itself changes nothing but still records a step, so the history
             // also meets steps without a change.
             if (t.a != t.b)
                 std::swap(s.model().ias[t.a], s.model().ias[t.b]);
             s.step(QStringLiteral("Drag"));
         }},
        {"drag: copy", 4, [](Random &r) { return Step{0, entryOf(r), entryOf(r), pick(r, 2), 0, {}}; },
         [](Session &s, const Step &t) {
             // The source is t.a and the target t.b.
             if (t.a != t.b)
                 copyButton(s.model().ias[t.b], s.model().ias[t.a], t.c ? CopyKind::Full : CopyKind::ColourOnly);
             s.step(QStringLiteral("Drag"));
         }},
        {"copy", 3, [](Random &r) { return Step{0, entryOf(r), 0, 0, 0, {}}; },
         [](Session &s, const Step &t) { s.buttonClip = buttonPayload(s.model().ias[t.a]); }},
        {"paste", 3, [](Random &r) { return Step{0, entryOf(r), 0, 0, 0, {}}; },
         [](Session &s, const Step &t) { pasteButton(s, t, CopyKind::Full); }},
        {"paste colour", 2, [](Random &r) { return Step{0, entryOf(r), 0, 0, 0, {}}; },
         [](Session &s, const Step &t) { pasteButton(s, t, CopyKind::ColourOnly); }},
        {"clear", 2, [](Random &r) { return Step{0, entryOf(r), 0, 0, 0, {}}; },
         [](Session &s, const Step &t) {
             s.model().ias[t.a] = clearedButton();
             s.step(QStringLiteral("Clear"));
         }},
        {"copy page", 2, [](Random &r) { return Step{0, pick(r, PAGES), 0, 0, 0, {}}; },
         [](Session &s, const Step &t) { s.pageClip = pagePayload(pageContent(s.model(), t.a)); }},
        {"paste page", 2, [](Random &r) { return Step{0, pick(r, PAGES), 0, 0, 0, {}}; },
         [](Session &s, const Step &t) {
             const std::optional<PageContent> page = s.pageClip ? pageFromPayload(*s.pageClip) : std::nullopt;
             if (!page)
                 return;
             pastePage(s.model(), t.a, *page);
             s.step(QStringLiteral("Paste page"));
         }},
        {"swap pages", 3, [](Random &r) { return Step{0, pick(r, PAGES), pick(r, PAGES), pick(r, 2), 0, {}}; },
         [](Session &s, const Step &t) {
             // Unlike a drag onto itself, swapping a page with itself records no step.
             if (t.a == t.b)
                 return;
             swapPages(s.model(), t.a, t.b, t.c != 0);
             s.step(QStringLiteral("Swap pages"));
         }},
        {"load", 3, [](Random &r) { return Step{0, pick(r, 4), 0, 0, 0, {}}; }, load},
        {"save", 2, [](Random &) { return Step{}; }, save},
        {"undo", 12, [](Random &) { return Step{}; },
         [](Session &s, const Step &) { s.doc.undoStack().undo(); }, true},
        {"redo", 6, [](Random &) { return Step{}; },
         [](Session &s, const Step &) { s.doc.undoStack().redo(); }, true},
    };
    return all;
}

std::vector<Step> draw(unsigned seed, int length) { return session::draw(seed, length, kinds()); }
QString describe(const Step &s) { return session::describe(s, kinds()); }

void writeFiles(const Session &s)
{
    // Each file starts from its own template image, so the changes made for one do not reach the
    // other.
    HexImage other = fixture::templateImage();
    fixture::setBytes(other, 4, 24, "LOAD");
    fixture::setByte(other, 100, 3, 0x5A); // a byte no setting names
    fixture::setByte(other, 39, 22, 200);  // corrected by the load
    HexImage refused = fixture::templateImage();
    fixture::setByte(refused, 53, 22, 0xFF);
    const QByteArray templ = fixture::joined(fixture::templateImage().newLines);
    if (!fixture::writeFile(s.file("template.hex"), templ) || !fixture::writeFile(s.file("other.hex"), fixture::joined(other.newLines))
        || !fixture::writeFile(s.file("refused.hex"), fixture::joined(refused.newLines)))
        qFatal("cannot write the session's files");
}

// Plays the steps on a fresh session; the first problem, with the step it
// followed, or an empty text.
QString play(const std::vector<Step> &steps)
{
    // Everything is built anew for each call, the folder included, so a shortened list starts from
    // the same state as the full one.
    Session s;
    writeFiles(s);
    s.doc.image = fixture::templateImage();
    if (!loaddata(s.doc.image, s.doc.model).decoded)
        return QStringLiteral("the template does not decode");
    // The history takes its first image from the document, so the template must be loaded and the
    // document started before it.
    s.doc.startFresh(QString());
    s.history.start(s.doc);
    for (size_t i = 0; i < steps.size(); ++i) {
        const Kind &kind = kinds()[size_t(steps[i].kind)];
        kind.play(s, steps[i]);
        // Checked after each step, so the step named is the one that broke the rule. Undo and redo
        // are flagged because they move within the history instead of adding to it.
        if (const QString problem = s.history.check(s.doc, kind.undoOrRedo); !problem.isEmpty())
            return QStringLiteral("after action %1, %2: %3").arg(i + 1).arg(describe(steps[i]), problem);
    }
    return {};
}

} // namespace

class TestRandomSessions : public QObject {
    Q_OBJECT
private slots:
    // One row a seed, so each has the test function's time to itself.
    void sessions_data() { session::addSeedRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 200); }
    void sessions()
    {
        QFETCH(unsigned, seed);
        QFETCH(int, length);
        // Gets play itself and not just a result, so that it can replay shorter lists while
        // looking for the shortest that fails.
        const QString failure = session::failure(seed, draw(seed, length), play, describe);
        if (!failure.isEmpty())
            QFAIL(qPrintable(failure));
    }
};

// No GUI application is created, which is enough because the session keeps its clipboard in plain
// byte arrays.
QTEST_GUILESS_MAIN(TestRandomSessions)
#include "test_random_sessions.moc"
