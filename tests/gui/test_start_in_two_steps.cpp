// The program builds its window in two steps: what the first paint shows,
// then the rest. Whatever the order, the user must get the same window.
#include "../common/image_fixture.h"
#include "../common/window_fixture.h"
#include "panels/button_pages.h"
#include "panels/normal_press_panel.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace bq;
using namespace bq::test;

namespace {

// What the user can see of a widget and reach with Tab, one line each, in
// tree order.
QStringList describe(const MainWindow &window)
{
    QStringList lines;
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        QString line = QStringLiteral("%1 %2 %3,%4 %5x%6 shown=%7 font=%8")
                           .arg(QLatin1String(w->metaObject()->className()), w->objectName())
                           .arg(w->x())
                           .arg(w->y())
                           .arg(w->width())
                           .arg(w->height())
                           .arg(w->isVisibleTo(&window))
                           .arg(w->font().key());
        if (const auto *l = qobject_cast<const QLabel *>(w))
            line += QStringLiteral(" text=%1 picture=%2").arg(l->text()).arg(!l->pixmap().isNull());
        if (const auto *e = qobject_cast<const QLineEdit *>(w))
            line += QStringLiteral(" text=%1").arg(e->text());
        if (const auto *b = qobject_cast<const QAbstractButton *>(w))
            line += QStringLiteral(" text=%1 checked=%2").arg(b->text()).arg(b->isChecked());
        if (const auto *c = qobject_cast<const QComboBox *>(w))
            line += QStringLiteral(" index=%1").arg(c->currentIndex());
        if (const auto *s = qobject_cast<const QAbstractSpinBox *>(w))
            line += QStringLiteral(" text=%1").arg(s->text());
        lines.append(line);
    }
    return lines;
}

QStringList tabChain(QWidget *window)
{
    QStringList chain;
    for (QWidget *w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            chain.append(QStringLiteral("%1 %2").arg(QLatin1String(w->metaObject()->className()), w->objectName()));
    }
    return chain;
}

// Settings that differ from the template on a late page, a button there, the
// Exp. Input tab and the Global tab: all of them parts built after the paint.
QString unusualFile(const QTemporaryDir &dir)
{
    HexImage image = fixture::templateImage();
    fixture::setBytes(image, 78 + 4, 0, "LATE PAGE");
    fixture::setByte(image, 78 + 4, 12, 5);
    fixture::setBytes(image, 27, 24, "WXYZ");
    fixture::setByte(image, 0, 22, 11);
    fixture::setByte(image, 17, 23, 1);
    const QString path = dir.filePath(QStringLiteral("unusual.hex"));
    fixture::writeFile(path, fixture::joined(image.newLines));
    return path;
}

std::unique_ptr<MainWindow> window(MainWindow::Building building, const QString &file)
{
    dialogs::setRecording(true);
    auto w = std::make_unique<MainWindow>(testPlatform(), building);
    w->startUp(file);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        qWarning("window not exposed");
    return w;
}

} // namespace

class TestStartInTwoSteps : public QObject {
    Q_OBJECT
private slots:
    void init() { dialogs::takeShown(); }

    // Loaded before the rest is built (a file named at start), the settings
    // still reach every page and tab; widgets, texts and Tab order are those
    // of a window built whole.
    void sameWindowAsBuiltWhole()
    {
        QTemporaryDir dir;
        const QString file = unusualFile(dir);
        const auto whole = window(MainWindow::Building::Whole, file);
        const auto twoSteps = window(MainWindow::Building::VisibleFirst, file);
        QTRY_VERIFY(twoSteps->isComplete());
        QVERIFY(dialogs::takeShown().isEmpty());

        QCOMPARE(test::part<ButtonPages>(twoSteps.get())->entry_page_name[4]->text(), QStringLiteral("LATE PAGE"));
        QCOMPARE(test::part<ButtonPages>(twoSteps.get())->label_knop_name[27]->text(), QStringLiteral("WXYZ"));
        const QStringList expected = describe(*whole), got = describe(*twoSteps);
        QCOMPARE(got.size(), expected.size());
        for (qsizetype i = 0; i < got.size(); ++i)
            QCOMPARE(got[i], expected[i]);
        QCOMPARE(tabChain(twoSteps.get()), tabChain(whole.get()));
    }

    // Tab runs through a page into the Normal Press panel, as the layout reads.
    void tabGoesFromAPageToThePanel()
    {
        const auto w = window(MainWindow::Building::VisibleFirst, QString());
        QTRY_VERIFY(w->isComplete());
        w->activateWindow();
        QTest::mouseClick(test::part<ButtonPages>(&*w)->tabBar(), Qt::LeftButton, {}, test::part<ButtonPages>(&*w)->tabBar()->tabRect(2).center());
        QLineEdit *pageName = test::part<ButtonPages>(&*w)->entry_page_name[2];
        QTest::mouseClick(pageName, Qt::LeftButton);
        QTRY_VERIFY(pageName->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), test::part<ButtonPages>(&*w)->combobox_page_kleur[2]);
        // On through the page's footswitch buttons, then out of the page.
        QWidget *page = test::part<ButtonPages>(&*w)->widget(2);
        while (page->isAncestorOf(QApplication::focusWidget()))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(test::part<NormalPressPanel>(&*w)->isAncestorOf(QApplication::focusWidget()));
    }

    // Input that arrives before the rest is built (a click as the window
    // appears) finds the whole window.
    void inputBeforeThePaintBuildsTheRestFirst_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("Exp. Input") << 1;
        QTest::newRow("Global") << 2;
    }
    void inputBeforeThePaintBuildsTheRestFirst()
    {
        QFETCH(int, tab);
        MainWindow w(testPlatform(), MainWindow::Building::VisibleFirst);
        w.startUp();
        QVERIFY(!w.isComplete());
        QTabBar *bar = test::mainNotebook(&w)->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        QVERIFY(w.isComplete());
        QCOMPARE(test::mainNotebook(&w)->currentIndex(), tab);
        QVERIFY(!test::mainNotebook(&w)->currentWidget()->findChildren<QLineEdit *>().isEmpty());
    }
};

QTEST_MAIN(TestStartInTwoSteps)
#include "test_start_in_two_steps.moc"
