// The history of the open settings: steps, undo, redo and the unmodified
// state, without a window.
#include "document/document.h"
#include "mapping/settings_map.h"
#include "image_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace bq;

class TestDocument : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<Document> doc;

private slots:
    void init()
    {
        doc = std::make_unique<Document>();
        doc->image = fixture::templateImage();
        QVERIFY(loaddata(doc->image, doc->model).decoded);
        doc->startFresh(QStringLiteral("default.hex"));
    }

    void closingWithHistoryTouchesNoState()
    {
        // The history empties itself as the document goes; nothing may then
        // look at states already destroyed, nor tell views of a change.
        QVERIFY(doc->edit(QStringLiteral("a"), [](Model &m) { m.ias[3].name = QStringLiteral("A"); }));
        QVERIFY(doc->edit(QStringLiteral("b"), [](Model &m) { m.pages[2].color = 5; }));
        doc->undoStack().undo();
        int changes = 0;
        QObject::connect(doc.get(), &Document::changed, [&changes] { ++changes; });
        doc.reset();
        QCOMPARE(changes, 0);
    }

    void nothingChangedIsNoStep()
    {
        QVERIFY(!doc->recordStep(QStringLiteral("nothing")));
        QVERIFY(!doc->edit(QStringLiteral("same"), [](Model &m) { m.knop = 5; })); // not a setting
        QCOMPARE(doc->undoStack().count(), 0);
        QVERIFY(!doc->isModified());
    }

    void stepsUndoAndRedoWholeStates()
    {
        const Model start = doc->model;
        QSignalSpy restored(doc.get(), &Document::restored);
        QVERIFY(doc->edit(QStringLiteral("a"), [](Model &m) { m.ias[3].name = QStringLiteral("A"); }));
        QVERIFY(doc->edit(QStringLiteral("b"), [](Model &m) {
            m.pages[2].color = 5;
            m.settings.var_global_start_page = 9; // out of the arrows' reach, kept as it is
        }));
        const Model end = doc->model;
        doc->undoStack().undo();
        QCOMPARE(doc->model.ias[3].name, QStringLiteral("A"));
        QCOMPARE(doc->model.pages[2].color, start.pages[2].color);
        doc->undoStack().undo();
        QVERIFY(doc->model.sameSettings(start));
        QVERIFY(!doc->isModified());
        doc->undoStack().redo();
        doc->undoStack().redo();
        QVERIFY(doc->model.sameSettings(end));
        QCOMPARE(restored.count(), 4);
    }

    // A load is a step back to what was there before, and the loaded state
    // is the unmodified one; the image comes back with it.
    void loadsAreStepsAndClean()
    {
        const HexImage before = doc->image;
        QSignalSpy modified(doc.get(), &Document::modifiedChanged);
        fixture::setByte(doc->image, 100, 0, 0xAB); // a byte no setting names
        doc->model.ias[0].name = QStringLiteral("NEW");
        doc->loadedImage(QStringLiteral("load"), QStringLiteral("other.hex"));
        QVERIFY(!doc->isModified());
        QCOMPARE(doc->fileName(), QStringLiteral("other.hex"));
        doc->undoStack().undo();
        QVERIFY(doc->isModified());
        QVERIFY(doc->image.newLines == before.newLines);
        QCOMPARE(modified.last().at(0).toBool(), true);
    }

    // The mark says whether a save would write other bytes than the last
    // save or load: not which steps lie between.
    void modifiedFollowsTheBytes()
    {
        QSignalSpy modified(doc.get(), &Document::modifiedChanged);
        const int colour = doc->model.ias[4].color;
        doc->edit(QStringLiteral("red"), [](Model &m) { m.ias[4].color = 2; });
        QVERIFY(doc->isModified());
        doc->edit(QStringLiteral("back"), [colour](Model &m) { m.ias[4].color = colour; });
        QVERIFY(!doc->isModified());
        // Ticking auto-on while its cc is 0 stores nothing.
        doc->edit(QStringLiteral("off"), [](Model &m) { m.settings.var_auto1_cc = 0; });
        doc->markSaved(QStringLiteral("saved.hex"));
        doc->edit(QStringLiteral("tick"), [](Model &m) { m.settings.var_exp1_auto_onoff = 1; });
        QVERIFY(!doc->isModified());
        doc->undoStack().undo();
        doc->undoStack().undo();
        QVERIFY(doc->isModified());
        QCOMPARE(modified.count(), 5); // on, off, on with the cc, off at the save, on
        QCOMPARE(modified.last().at(0).toBool(), true);
    }

    // Encoding for a save touches the image but changes no setting.
    void encodingIsNoStep()
    {
        doc->edit(QStringLiteral("a"), [](Model &m) { m.ias[0].color = 6; });
        updatedata(doc->image, doc->model);
        doc->imageEncoded();
        doc->markSaved(QStringLiteral("saved.hex"));
        QCOMPARE(doc->undoStack().count(), 1);
        QVERIFY(!doc->isModified());
        // Changes made before the save and not yet recorded were saved too.
        doc->model.ias[1].color = 7;
        doc->markSaved();
        QVERIFY(!doc->isModified());
        QCOMPARE(doc->undoStack().count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestDocument)
#include "test_document.moc"
