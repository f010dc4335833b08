#pragma once
// Loading and saving through the control bar, with the file dialog answered.
#include "image_fixture.h"
#include "user_actions.h"
#include "window_fixture.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

namespace bq::test {

// Loads through "load from computer"; true when it went without a message.
inline bool loadThroughControlBar(MainWindow &window, const QTemporaryDir &tmp, const HexImage &image)
{
    const QString path = tmp.filePath(QStringLiteral("in.hex"));
    if (!fixture::writeFile(path, fixture::joined(image.newLines)))
        return false;
    dialogs::setNextFileName(path);
    click(child<QPushButton>(&window, QStringLiteral("button_load_from_computer")));
    return dialogs::takeShown().isEmpty();
}

// Saves through "save to computer" and reads the file back; a failed save
// fails the test and gives the template, so the checks can still read it.
inline HexImage saveThroughControlBar(MainWindow &window, const QTemporaryDir &tmp)
{
    const QString path = tmp.filePath(QStringLiteral("out.hex"));
    QFile::remove(path);
    dialogs::setNextFileName(path);
    click(child<QPushButton>(&window, QStringLiteral("button_save_to_computer")));
    const QList<dialogs::Shown> shown = dialogs::takeShown();
    HexImage saved;
    saved.newLines = fixture::splitLines(fixture::readFile(path));
    if (shown.size() != 1 || shown[0].text != QLatin1String("Saved to computer") || saved.newLines.empty()) {
        QTest::qFail("the save did not succeed", __FILE__, __LINE__);
        return fixture::templateImage();
    }
    return saved;
}

} // namespace bq::test
