// Ctrl+P in the window: the sheet of what the window holds, saved as a PDF
// under the name the user picks.
#include "image_fixture.h"
#include "pdf_reading.h"
#include "user_actions.h"
#include "window_fixture.h"

#include <QLineEdit>
#include <QTemporaryDir>

using namespace bq;

class TestSheetAction : public QObject {
    Q_OBJECT
private slots:
    void ctrlPSavesTheSheetOfTheWindow();
};

void TestSheetAction::ctrlPSavesTheSheetOfTheWindow()
{
    QTemporaryDir dir;
    auto window = test::startedWindow();
    auto *entry = test::child<QLineEdit>(window.get(), QStringLiteral("entry_name_np"));
    test::retype(entry, QStringLiteral("Tape"));
    QTest::keyClick(entry, Qt::Key_Return);

    dialogs::setNextFileName(QString()); // cancelled
    QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
    QVERIFY(QDir(dir.path()).isEmpty());

    dialogs::setNextFileName(dir.filePath("board")); // ".pdf" is added
    QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(dialogs::takeShown().size(), 0);
    const QString pdf = dir.filePath("board.pdf");
    QCOMPARE(test::pdfPageCount(pdf), 7); // six button pages, one for the options
    if (const std::optional<QString> sheet = test::pdfText(pdf)) {
        QVERIFY2(sheet->contains(QStringLiteral("IA 1 \"Tape\"")), qPrintable(*sheet));
        QVERIFY(sheet->contains(QStringLiteral("Exp. Input and Global")));
    }
}

QTEST_MAIN(TestSheetAction)
#include "test_sheet_action.moc"
