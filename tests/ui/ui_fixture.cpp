/*
 * Sets up the global state every widget test starts from and offers helpers that drive the
 * emulated device and modal dialogs. The constructor resets scale, pauses, paths and
 * configuration, then loads texts and configuration from the build's bin folder, with the log
 * written into the temporary data folder. StartedEmulatedPort builds on EmulatedPort: it shortens
 * the session's timings, waits for the device count, starts the session and waits for the first
 * profile read. WaitUntil pumps the event loop for those waits.
 */
#include "ui/ui_fixture.h"

#include "app/configuration.h"
#include "app/log.h"
#include "app/paths.h"
#include "profile/io/profile_pauses.h"
#include "skin/display_scale.h"
#include "text/language_texts.h"
#include "ui/zorvan_dlg.h"

#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace zorvan::test {

UiFixture::UiFixture() : messages_(std::make_unique<MessageCollector>())
{
    SetFourK(false);
    SetPictureRatio(1.0);
    Pauses() = ProfilePauses{};  // the mouse's own; a started emulated port shortens them
    // Must be set before the two loads below, which read from Paths().appDir.
    Paths().appDir = BuildAppDir();
    Paths().dataDir = DataDir();
    // Resets global configuration that a previous fixture or test may have changed.
    Config() = Configuration{};
    LoadLanguageTexts(Paths().appDir + QStringLiteral("text.xml"));
    LoadConfiguration(Paths().appDir + QStringLiteral("cfg.ini"), data_.path() + QStringLiteral("/Log.txt"));
}

UiFixture::~UiFixture()
{
    // The destructor body runs before the members are destroyed, so the log is reset before the
    // temporary data folder holding Log.txt is removed.
    ResetLog();
}

QString UiFixture::BuildAppDir()
{
    return QStringLiteral(ZORVAN_BINARY_DIR "/bin/");
}

QString UiFixture::UseSkinCopy()
{
    const QString from = BuildAppDir();
    const QString to = app_.path() + QLatin1Char('/');
    // Copies only files whose path contains /skins/ or that end in .xml or .ini; other files in
    // bin/ are skipped.
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (!file.contains(QStringLiteral("/skins/")) && !file.endsWith(QStringLiteral(".xml")) &&
            !file.endsWith(QStringLiteral(".ini")))
            continue;
        // Keeps the path relative to the source: ".../bin/skins/a.png" becomes to + "skins/a.png".
        const QString target = to + file.mid(from.size());
        // QFile::copy does not create folders, so the target's parent path is made first.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
    Paths().appDir = to;
    return to;
}

std::unique_ptr<LiveDevicePort> EmulatedPort(BackendChoice choice)
{
    // Emulation is forced on whatever the caller passed.
    choice.emulate = true;
    QString error;
    auto port = LiveDevicePort::Create(choice, &error);
    if (!port)
        qWarning("%s", qPrintable(error));
    return port;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Without this timer, WaitForMoreEvents could block indefinitely when no event arrives, and
    // neither done() nor the time-out would be checked again.
    QTimer tick;  // wakes the loop for a condition that no event announces
    tick.start(5);
    while (!done()) {
        // done() is tested before the clock, so a condition met after the deadline still returns
        // true.
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

std::unique_ptr<LiveDevicePort> StartedEmulatedPort(BackendChoice choice)
{
    auto live = EmulatedPort(std::move(choice));
    if (!live)
        return nullptr;
    // The emulated mouse answers within a millisecond: the protocol's pauses would only make the
    // tests wait.
    using namespace std::chrono_literals;
    live->Session().timing.takeOverMs = 1;
    ExchangeTiming& exchanges = live->Session().Link().timing;
    exchanges.pauseBeforeWait = 0ms;
    exchanges.readPiecePause = 0ms;
    exchanges.sendRetryPause = 1ms;
    DiscoveryTiming& search = live->Discovery().timing;
    search.notifyOpenPause = 10ms;
    search.identifyShortPause = 10ms;
    Pauses() = ProfilePauses{0ms, 0ms, 0ms, 0ms, 10ms};
    // Created before Start so a profileRead emitted during start-up is counted.
    QSignalSpy read(live.get(), &DevicePort::profileRead);
    int devices = -1;
    live->CountDevices([&devices](int found) { devices = found; });
    // -1 means no answer yet; a time-out or a count of zero both give null.
    if (!WaitUntil([&] { return devices >= 0; }) || devices <= 0)
        return nullptr;
    live->Start();
    if (!WaitUntil([&] { return read.count() >= 1 && !live->Reading(); }))
        return nullptr;
    return live;
}

bool ShowStartedWindow(CZorvanDlg& window)
{
    window.ShowMainWindow();
    return QTest::qWaitFor([&window] { return window.isVisible(); }, 10000) && QTest::qWaitForWindowExposed(&window);
}

void CloseNextModal(int result, int delayMs)
{
    // Polls every 20 ms after the first delay until a modal dialog is active; done(result) makes
    // its exec() return result.
    QTimer::singleShot(delayMs, [result] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->done(result);
        else
            CloseNextModal(result, 20);
    });
}

}  // namespace zorvan::test
