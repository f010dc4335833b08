// The bundle as the build lays it out (packaging/macos/stage_runtime.cmake,
// run here on a folder named like a bundle's Contents/MacOS): the window's
// and the transfers' finders, given that folder as the program's, find the
// pictures, the template and avrdude with its configuration, whatever the
// working folder (Finder starts a bundle in /).
#include "platform/platform.h"
#include "transfer/device_transfer.h"
#include "transfer/runtime_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using bq::Platform;

class TestBundleLayout : public QObject {
    Q_OBJECT
private:
    QTemporaryDir tmp;

    // Lays out a bundle; with `withAvrdude`, a stand-in avrdude and its
    // configuration go in too, the avrdude through a link when `linked` (as
    // Homebrew's bin/ holds it). The program's folder, or "" when it failed.
    QString stagedBundle(const QString &name, bool withAvrdude, bool linked)
    {
        const QString programDir = tmp.filePath(name + QStringLiteral(".app/Contents/MacOS"));
        QStringList arguments{QStringLiteral("-DPROGRAM_DIR=") + programDir,
                              QStringLiteral("-DSOURCE_BIN=" BQ_SOURCE_DIR "/bin")};
        if (withAvrdude) {
            const QString avrdude = tmp.filePath(QStringLiteral("homebrew/bin/avrdude"));
            const QString conf = tmp.filePath(QStringLiteral("homebrew/etc/avrdude.conf"));
            if (!QDir().mkpath(QFileInfo(avrdude).path()) || !QDir().mkpath(QFileInfo(conf).path()))
                return {};
            for (const QString &file : {avrdude, conf}) {
                QFile out(file);
                if (!out.open(QIODevice::WriteOnly) || out.write("stand-in\n") < 0)
                    return {};
            }
            const QString named = tmp.filePath(name + QStringLiteral(" link to avrdude"));
            if (linked && !QFile::link(avrdude, named))
                return {};
            arguments << QStringLiteral("-DAVRDUDE=") + (linked ? named : avrdude) << QStringLiteral("-DAVRDUDE_CONF=") + conf;
        }
        arguments << QStringLiteral("-P") << QStringLiteral(BQ_STAGE_SCRIPT);
        QProcess cmake;
        cmake.setProcessChannelMode(QProcess::ForwardedChannels);
        cmake.start(QStringLiteral(BQ_CMAKE), arguments);
        if (!cmake.waitForFinished(60000) || cmake.exitStatus() != QProcess::NormalExit || cmake.exitCode() != 0)
            return {};
        return programDir;
    }

private slots:
    void initTestCase() { QVERIFY(QDir::setCurrent(QStringLiteral("/"))); }

    void finders_data()
    {
        QTest::addColumn<bool>("withAvrdude");
        QTest::addColumn<bool>("linked");
        QTest::newRow("with avrdude") << true << false;
        QTest::newRow("with avrdude through a link") << true << true;
        QTest::newRow("without avrdude") << false << false;
    }
    void finders()
    {
        QFETCH(bool, withAvrdude);
        QFETCH(bool, linked);
        const QString programDir = stagedBundle(QStringLiteral("Brisko Quarnel %1").arg(QTest::currentDataTag()),
                                                withAvrdude, linked);
        QVERIFY(!programDir.isEmpty());

        const QString bin = programDir + QStringLiteral("/bin/");
        QCOMPARE(bq::runtimeFolder(programDir), bin);
        const Platform mac = Platform::macColumn(programDir);
        QCOMPARE(mac.path_bin, bin);
        QCOMPARE(bq::missingFiles(mac.path_bin, mac.ownFiles()), QStringList());
        QVERIFY(QFileInfo(bin + QStringLiteral("default.hex")).isFile());
        QVERIFY(QDir(bin).entryList({QStringLiteral("*.bat")}, QDir::Files).isEmpty());

        const bq::AvrdudeCommand avrdude = bq::DeviceSetup::forThisSystem(programDir).avrdude;
        if (!withAvrdude) {
            QCOMPARE(avrdude.program, QStringLiteral("avrdude"));
            QVERIFY(avrdude.config.isEmpty());
            return;
        }
        const QString avr = programDir + QStringLiteral("/avr/bin/");
        QCOMPARE(mac.path_avr, avr);
        QCOMPARE(avrdude.program, avr + QStringLiteral("avrdude"));
        QCOMPARE(avrdude.config, avr + QStringLiteral("avrdude.conf"));
        QVERIFY(QFileInfo(avrdude.program).isExecutable());
        // The bundle holds the program itself: a link would point out of it
        // on the user's Mac.
        QVERIFY(!QFileInfo(avrdude.program).isSymLink());
    }
};

QTEST_MAIN(TestBundleLayout)
#include "test_bundle_layout.moc"
