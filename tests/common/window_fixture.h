#pragma once
// Builds the real editor window the way main() does, on the build's copy of
// bin/, with every message box and file dialog answered by the test.
#include "widgets/dialogs.h"
#include "main_window.h"
#include "mapping/settings_map.h"
#include "sheet/bundled_fonts.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <memory>

namespace bq::test {

// The platform as main() sees it from the build folder, with the fonts the
// program brings beside it (on Windows) installed once.
inline Platform testPlatform()
{
    static const int fonts = installBundledFonts(QStringLiteral(BQ_BUILD_DIR));
    Q_UNUSED(fonts);
    return Platform::current(QStringLiteral(BQ_BUILD_DIR));
}

inline std::unique_ptr<MainWindow> startedWindow(const Platform &platform = testPlatform())
{
    dialogs::setRecording(true);
    auto window = std::make_unique<MainWindow>(platform);
    window->startUp();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("window not exposed");
    dialogs::takeShown();
    return window;
}

// A child widget by object name; fails the test when it is missing.
template <typename W> W *child(QWidget *parent, const QString &name)
{
    W *w = parent->findChild<W *>(name);
    if (!w)
        qFatal("no widget named %s", qPrintable(name));
    return w;
}

// A panel or action of the window by its type: each is the window's only
// one of its kind. Fails the test when it is missing.
template <typename T> T *part(const QWidget *window)
{
    T *found = window->findChild<T *>();
    if (!found)
        qFatal("no %s in the window", T::staticMetaObject.className());
    return found;
}

// The notebook of the Buttons, Exp. Input and Global tabs.
inline QTabWidget *mainNotebook(const QWidget *window)
{
    return const_cast<QTabWidget *>(window->findChild<QTabWidget *>(QStringLiteral("main_notebook")));
}

} // namespace bq::test
