// The real modal boxes, answered by clicking their button as a user would:
// they carry the window title and block until answered.
#include "control_bar_files.h"
#include "window_fixture.h"

#include <QMessageBox>
#include <QTimer>

using namespace bq;

class TestMessageBoxes : public QObject {
    Q_OBJECT
private slots:
    void saveAnswersSavedToComputer()
    {
        auto window = test::startedWindow();
        QTemporaryDir tmp;
        QString title, text;
        bool answered = false;
        // Waits for the box to open, reads it and clicks its OK button.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll.stop();
            title = box->windowTitle();
            text = box->text();
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            QVERIFY(ok);
            QTest::mouseClick(ok, Qt::LeftButton);
            answered = true;
        });
        poll.start(20);

        dialogs::setRecording(false);
        dialogs::setNextFileName(tmp.filePath(QStringLiteral("answered")));
        test::click(test::child<QPushButton>(window.get(), QStringLiteral("button_save_to_computer")));
        dialogs::setRecording(true);

        QVERIFY(answered);
        QCOMPARE(title, titel());
        QCOMPARE(text, QStringLiteral("Saved to computer"));
        QVERIFY(QFile::exists(tmp.filePath(QStringLiteral("answered.hex"))));
    }
};

QTEST_MAIN(TestMessageBoxes)
#include "test_message_boxes.moc"
