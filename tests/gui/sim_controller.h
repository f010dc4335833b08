#pragma once
// The simulated controller (tests/sim/stk500_sim) on a pseudo-terminal, for
// window tests that run the real avrdude, and the EEPROM contents they use.
#include "image_fixture.h"
#include "actions/device_actions.h"
#include "sim_process.h"
#include "transfer/device_transfer.h"
#include "window_fixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace bq::test {

constexpr int kEepromBytes = 4096;
#ifdef Q_OS_WIN
// make test-windows names the avrdude.exe the Windows build ships (BQ_AVRDUDE).
inline const QString kAvrdude = qEnvironmentVariable("BQ_AVRDUDE");
#else
inline const QString kAvrdude = QStringLiteral("/usr/bin/avrdude");
#endif

// The watchdog's limit where a test makes the controller stall: short, yet
// longer than Wine may take to start avrdude.exe on a loaded machine.
#ifdef Q_OS_WIN
constexpr int kStallSeconds = 15;
#else
constexpr int kStallSeconds = 2;
#endif

inline QByteArray hexBytes(const QByteArray &text, int size = kEepromBytes) { return fixture::eepromBytes(text, size); }

inline QByteArray imageBytes(const HexImage &image) { return hexBytes(fixture::joined(image.newLines)); }

// The template image's EEPROM with button 1 named "Zork" and the given firmware bytes.
inline QByteArray controllerEeprom(int major, int minor)
{
    QByteArray bytes = hexBytes(fixture::readFile(QStringLiteral(BQ_SOURCE_DIR "/bin/default.hex")));
    bytes.replace(24, 4, "Zork");
    bytes[51 * 32 + 22] = char(major);
    bytes[52 * 32 + 22] = char(minor);
    return bytes;
}

// The simulated controller, for the length of one test.
class Controller : public SimProcess {
public:
    explicit Controller(const QTemporaryDir &dir) : SimProcess(dir.path()) {}

    // A direct setup that reaches this controller with the real avrdude.
    DeviceSetup setup(const QTemporaryDir &dir) const
    {
        DeviceSetup s;
        s.avrdude.program = kAvrdude;
#ifdef Q_OS_WIN
        s.avrdude.config = QFileInfo(kAvrdude).path() + QStringLiteral("/avrdude.conf");
#endif
        s.avrdude.programmer = {"-c", "arduino", "-P", link, "-b", "115200"};
        s.exchangeFolder = dir.filePath(QStringLiteral("exchange"));
        s.backupFolder = dir.filePath(QStringLiteral("Documents"));
        return s;
    }
};

// A started window whose transfers reach a fresh simulated controller: what
// every device test opens in init() and closes in cleanup().
struct SimulatedBench {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Controller> controller;
    std::unique_ptr<MainWindow> window;
    DeviceTransfer *device = nullptr;

    void openBench()
    {
        dir = std::make_unique<QTemporaryDir>();
        controller = std::make_unique<Controller>(*dir);
        window = startedWindow();
        device = new DeviceTransfer(controller->setup(*dir), window.get());
        test::part<DeviceActions>(window.get())->useDevice(device);
    }
    void closeBench()
    {
        window.reset();
        controller.reset();
        dir.reset();
        dialogs::takeShown();
        dialogs::forgetAnswers();
    }
};

} // namespace bq::test
