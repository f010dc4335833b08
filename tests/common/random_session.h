#pragma once
// Random sessions: a seeded list of user actions played against the open
// settings, with the history checked after every step, and the shortest list
// that still fails when one does. The actions themselves (on the document, or
// on the window) come from the test that plays them.
#include "document/document.h"
#include "mapping/settings_map.h"
#include "image_fixture.h"
#include "stored_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTemporaryDir>

#include <functional>
#include <random>
#include <vector>

namespace bq::session {

using Random = std::mt19937;

inline int pick(Random &random, int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); }

// One action with its arguments, drawn once, so a list replays exactly.
struct Step {
    int kind = 0;
    int a = 0, b = 0, c = 0, d = 0;
    QString text;
};

// A kind of user action: how often it comes, how its arguments are drawn,
// how it is played on a session, and whether it moves in the history.
template <typename Session> struct Kind {
    const char *name;
    int weight;
    std::function<Step(Random &)> draw;
    std::function<void(Session &, const Step &)> play;
    bool undoOrRedo = false;
};

template <typename Session> std::vector<Step> draw(unsigned seed, int length, const std::vector<Kind<Session>> &kinds)
{
    Random r(seed);
    int total = 0;
    for (const Kind<Session> &k : kinds)
        total += k.weight;
    std::vector<Step> steps;
    for (int i = 0; i < length; ++i) {
        int roll = pick(r, total), kind = 0;
        while (roll >= kinds[size_t(kind)].weight)
            roll -= kinds[size_t(kind++)].weight;
        Step s = kinds[size_t(kind)].draw(r);
        s.kind = kind;
        steps.push_back(s);
    }
    return steps;
}

template <typename Session> QString describe(const Step &s, const std::vector<Kind<Session>> &kinds)
{
    return QStringLiteral("%1(%2, %3, %4, %5%6)")
        .arg(QLatin1String(kinds[size_t(s.kind)].name))
        .arg(s.a)
        .arg(s.b)
        .arg(s.c)
        .arg(s.d)
        .arg(s.text.isNull() ? QString() : QStringLiteral(", \"%1\"").arg(s.text));
}

// The seeds to play: a fixed list, or BQ_SESSION_SEEDS="first count" for a
// longer run by hand; BQ_SESSION_LENGTH sets the actions per seed.
struct Plan {
    std::vector<unsigned> seeds;
    int length;
};
inline Plan plan(std::vector<unsigned> fixedSeeds, int fixedLength)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    Plan p{std::move(fixedSeeds), fixedLength};
    const QStringList range = env.value(QStringLiteral("BQ_SESSION_SEEDS")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (range.size() == 2) {
        p.seeds.clear();
        for (unsigned s = range[0].toUInt(); p.seeds.size() < range[1].toUInt(); ++s)
            p.seeds.push_back(s);
    }
    if (const int length = env.value(QStringLiteral("BQ_SESSION_LENGTH")).toInt(); length > 0)
        p.length = length;
    return p;
}

// The rows of a seeded test: a column "seed" and a column "length", one row
// a seed of the plan, so each seed has the test function's time to itself.
inline void addSeedRows(std::vector<unsigned> fixedSeeds, int fixedLength)
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("length");
    const Plan p = plan(std::move(fixedSeeds), fixedLength);
    for (const unsigned seed : p.seeds)
        QTest::addRow("seed %u", seed) << seed << p.length;
}

// A scratch folder in memory where the system offers one: every check saves.
inline QString scratchTemplate()
{
    const QString dir = QFileInfo(QStringLiteral("/dev/shm")).isDir() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return dir + QStringLiteral("/bq_session_XXXXXX");
}

// What a save writes of the open settings, byte for byte, through a real file.
inline QByteArray savedBytes(const HexImage &image, const Model &model, const QString &path)
{
    HexImage copy = image;
    updatedata(copy, model);
    if (!copy.write_hex_with_checksums(path).ok)
        return QByteArrayLiteral("(the save failed)");
    return fixture::readFile(path);
}

// The history as the test expects it: the state at every undo index, what
// was last saved or loaded, and whether the last action was undo or redo.
class History {
public:
    explicit History(const QString &scratch) : scratch(scratch) {}

    // The first state, unmodified, with no steps.
    void start(const Document &doc)
    {
        states = {{doc.model, bytesOf(doc)}};
        commands = {nullptr};
        clean = states[0].bytes;
        last = 0;
    }
    // What is open now was written to a file or loaded from one.
    void cleanNow(const Document &doc) { clean = bytesOf(doc); }

    // After any action: a new step becomes the newest state; then every
    // property is checked. `undoOrRedo`: the action moved in the history
    // (after taking what was typed as a step of its own, as the window
    // does). Returns the first problem, or an empty text.
    QString check(Document &doc, bool undoOrRedo)
    {
        QUndoStack &stack = doc.undoStack();
        const int index = stack.index();
        // Steps are known by their command: a new one was never seen before.
        int known = 0;
        while (known < stack.count() && known + 1 < int(states.size()) && stack.command(known) == commands[size_t(known) + 1])
            ++known;
        const int added = stack.count() - known;
        // New steps: what lay beyond the first of them before is gone.
        states.resize(size_t(known) + 1);
        commands.resize(size_t(known) + 1);
        for (int i = known; i < stack.count(); ++i) {
            stack.setIndex(i + 1);
            states.push_back({doc.model, bytesOf(doc)});
            commands.push_back(stack.command(i));
        }
        stack.setIndex(index);
        states.resize(size_t(stack.count()) + 1);
        commands.resize(size_t(stack.count()) + 1);
        if (!undoOrRedo && index != (added ? stack.count() : last))
            return QStringLiteral("an action moved the history from step %1 to %2").arg(last).arg(index);
        last = index;
        const QByteArray now = bytesOf(doc);
        if (!doc.model.sameSettings(states[size_t(index)].model) || now != states[size_t(index)].bytes)
            return QStringLiteral("the settings changed without a step");
        if (const QString problem = saveAndLoad(doc); !problem.isEmpty())
            return problem;
        const bool modified = doc.isModified();
        if (modified != (now != clean))
            return modified ? QStringLiteral("marked modified, but a save would write the bytes last saved or loaded")
                            : QStringLiteral("not marked modified, but a save would write other bytes than the last");
        return walk(doc, index, now, modified);
    }

private:
    struct State {
        Model model;
        QByteArray bytes;
    };

    QByteArray bytesOf(const Document &doc) const { return savedBytes(doc.image, doc.model, scratch); }

    QString saveAndLoad(const Document &doc) const
    {
        HexImage image;
        Model loaded = doc.model;
        const DecodeResult result = loadImageFile(scratch, image, loaded);
        if (!result.decoded || !result.messages.empty())
            return QStringLiteral("the saved settings do not load cleanly");
        if (!loaded.sameSettings(fixture::storedSettings(doc.model)))
            return QStringLiteral("saving and loading gives other settings");
        return {};
    }

    // Undo everything, back to the first bytes; redo everything, to the
    // newest; then back to where the user was, as it was.
    QString walk(Document &doc, int index, const QByteArray &now, bool modified) const
    {
        QUndoStack &stack = doc.undoStack();
        for (int i = index - 1; i >= 0; --i) {
            stack.undo();
            if (!doc.model.sameSettings(states[size_t(i)].model))
                return QStringLiteral("undo to step %1 gives other settings").arg(i);
        }
        if (bytesOf(doc) != states.front().bytes)
            return QStringLiteral("undoing everything does not give back the first image");
        for (int i = 1; i < int(states.size()); ++i) {
            stack.redo();
            if (!doc.model.sameSettings(states[size_t(i)].model))
                return QStringLiteral("redo to step %1 gives other settings").arg(i);
        }
        if (bytesOf(doc) != states.back().bytes)
            return QStringLiteral("redoing everything does not give the newest image");
        stack.setIndex(index);
        if (bytesOf(doc) != now || doc.isModified() != modified)
            return QStringLiteral("undo and redo back to the same step do not give the same state");
        return {};
    }

    QString scratch;
    std::vector<State> states;
    std::vector<const QUndoCommand *> commands; // the step that led to each state
    QByteArray clean;
    int last = 0; // the undo index after the previous action
};

// What went wrong, without the action it followed: a shorter list must fail
// the same way, not another.
inline QString problemOnly(const QString &failure) { return failure.section(QStringLiteral(": "), -1); }

// The shortest list found that still fails: chunks are left out, halves
// first, down to single actions, as long as the rest still fails.
template <typename Step>
std::vector<Step> shrink(std::vector<Step> steps, const std::function<bool(const std::vector<Step> &)> &fails)
{
    for (size_t chunk = std::max<size_t>(steps.size() / 2, 1); chunk >= 1; chunk /= 2) {
        bool removed = true;
        while (removed) {
            removed = false;
            for (size_t at = 0; at < steps.size();) {
                std::vector<Step> fewer = steps;
                fewer.erase(fewer.begin() + qsizetype(at), fewer.begin() + qsizetype(std::min(at + chunk, steps.size())));
                if (fails(fewer)) {
                    steps = std::move(fewer);
                    removed = true;
                } else {
                    at += chunk;
                }
            }
        }
        if (chunk == 1)
            break;
    }
    return steps;
}

// Plays a seed's list; when it fails, the report: the seed, the problem, and
// the shortest list that fails the same way, one action a line.
inline QString failure(unsigned seed, const std::vector<Step> &steps,
                const std::function<QString(const std::vector<Step> &)> &play,
                const std::function<QString(const Step &)> &describe)
{
    const QString problem = play(steps);
    if (problem.isEmpty())
        return {};
    // What follows the failing action plays no part ("after action N, ...").
    std::vector<Step> failing = steps;
    if (const int at = problem.section(QLatin1Char(' '), 2, 2).chopped(1).toInt(); at > 0 && at < int(steps.size()))
        failing.resize(size_t(at));
    const std::vector<Step> shortest = shrink<Step>(
        failing, [&](const std::vector<Step> &s) { return problemOnly(play(s)) == problemOnly(problem); });
    QStringList lines;
    for (const Step &s : shortest)
        lines << QStringLiteral("  ") + describe(s);
    return QStringLiteral("seed %1, %2\nshortest list that fails (%3 actions): %4\n%5")
        .arg(seed)
        .arg(problem)
        .arg(shortest.size())
        .arg(play(shortest), lines.join(QLatin1Char('\n')));
}

} // namespace bq::session
