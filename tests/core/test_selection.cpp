// The selection without a window: what a press, a select without commit and
// a page change tell the panels, and when they stay silent.
#include "document/selection.h"

#include <QSignalSpy>
#include <QTest>

using namespace bq;

class TestSelection : public QObject {
    Q_OBJECT
private slots:
    // A press commits (the flag stays down); a select shows without commit:
    // the flag is up exactly while the panel answers, and down again after.
    void pressAndSelect_data()
    {
        QTest::addColumn<bool>("select");
        QTest::newRow("press") << false;
        QTest::newRow("select") << true;
    }
    void pressAndSelect()
    {
        QFETCH(bool, select);
        Model model;
        Selection selection(model);
        QList<bool> blockedWhilePressed;
        QObject::connect(&selection, &Selection::pressed, [&](int k) {
            blockedWhilePressed << model.blocksavecurrentsettings;
            selection.setButton(k);
        });
        QSignalSpy changed(&selection, &Selection::buttonChanged);
        select ? selection.select(7) : selection.press(7);
        QCOMPARE(blockedWhilePressed, QList<bool>{select});
        QVERIFY(!model.blocksavecurrentsettings);
        QCOMPARE(model.knop, 7);
        QCOMPARE(selection.button(), 7);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 7);
    }

    // The page and the button signal only real changes, so a view that
    // follows them and sets them back does not loop.
    void changesOnly()
    {
        Model model;
        Selection selection(model);
        QSignalSpy pages(&selection, &Selection::pageChanged);
        QSignalSpy buttons(&selection, &Selection::buttonChanged);
        selection.setPage(0);
        selection.setButton(0);
        QCOMPARE(pages.size(), 0);
        QCOMPARE(buttons.size(), 0);
        selection.setPage(4);
        selection.setPage(4);
        QCOMPARE(selection.page(), 4);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages.at(0).at(0).toInt(), 4);
    }
};

QTEST_GUILESS_MAIN(TestSelection)
#include "test_selection.moc"
