/*
 * Builds the session test fixture: one process-wide QCoreApplication, a per-test setup of
 * configuration, log echo and language texts over a temporary data folder, and a DeviceStack over
 * an emulated backend whose session signals bump counters. Tests call MakeSession and then
 * Connect. RunUntil polls a condition while turning the event loop, and Pump, Settle, Await and
 * AwaitChange are built on it. TearDown drops the session before it resets messages, log echo,
 * texts and paths. Log lines come from other threads, so they are kept under logMutex_.
 */
#include "session_fixture.h"

#include "app/configuration.h"
#include "profile/records/factory_image.h"
#include "text/language_texts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <memory>

namespace zorvan::test {
namespace {

// Reuses an existing application object or creates one once; argc and argv are static because
// QCoreApplication needs them to stay valid for its whole life.
QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "profile_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *app;
}

}  // namespace

void SessionTest::SetUp()
{
    ProfileTest::SetUp();
    App();
    // Saved here and put back in TearDown, since the last step of SetUp points dataDir at the
    // temporary folder.
    savedPaths_ = Paths();
    messages_.emplace();
    ASSERT_TRUE(LoadConfiguration(DefaultDataDir() + "cfg.ini", dir_.File("Log.txt"), Config()));
    ResetLog();
    SetLogEcho([this](const std::string& line) {
        std::lock_guard lock(logMutex_);
        lines_.push_back(line);
    });
    ASSERT_TRUE(LoadLanguageTexts(DefaultDataDir() + "text.xml"));
    Paths().dataDir = dir_.Path();
}

void SessionTest::TearDown()
{
    DropSession();
    messages_.reset();
    SetLogEcho({});
    Texts().SetAll(LanguageTextTable{});
    Paths() = savedPaths_;
    ProfileTest::TearDown();
}

void SessionTest::DropSession()
{
    stack_.reset();
}

void SessionTest::MakeSession(std::optional<std::pair<int, int>> model)
{
    // Any earlier stack is destroyed first, so a test may call MakeSession again, once per case.
    DropSession();
    BackendChoice choice;
    choice.emulate = true;
    choice.model = model;
    QString error;
    std::unique_ptr<DeviceBackend> backend = CreateDeviceBackend(choice, &BuildFactoryImages, &error);
    ASSERT_TRUE(backend) << error.toStdString();
    stack_ = std::make_unique<DeviceStack>(std::move(backend));
    // Sanitizer builds on a loaded machine: the mouse's answer to the probe may take longer
    // than the 100 ms the search waits.
    stack_->Discovery().timing.probeWait = std::chrono::milliseconds(400);
    DeviceSession& s = stack_->OpenSession();
    QObject::connect(&s, &DeviceSession::readStarted, [this] { ++counts_.readStarted; });
    QObject::connect(&s, &DeviceSession::readFinished, [this] { ++counts_.readFinished; });
    QObject::connect(&s, &DeviceSession::profileRead, [this] { ++counts_.profileRead; });
    QObject::connect(&s, &DeviceSession::deviceChanged, [this] { ++counts_.deviceChanged; });
    QObject::connect(&s, &DeviceSession::powerRead, [this] { ++counts_.power; });
    QObject::connect(&s, &DeviceSession::deviceLost, [this] { ++counts_.deviceLost; });
    QObject::connect(&s, &DeviceSession::progressEnded, [this] { ++counts_.progressEnded; });
    QObject::connect(&s, &DeviceSession::notice,
                     [this](const QString&, const QString& text) { notices_.append(text); });
}

bool SessionTest::Connect()
{
    int pairs = 0;
    // Up to three searches, stopping at the first that finds a device.
    for (int attempt = 0; attempt < 3 && pairs <= 0; ++attempt)
        pairs = Dev().CountDevices();
    if (pairs <= 0)
        return false;
    Dev().Start();
    return RunUntil([this] { return counts_.profileRead > 0 && !Dev().Reading(); });
}

bool SessionTest::RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // Each turn handles events for at most 5 ms and then sleeps 1 ms. The condition is checked
        // before the timeout, so one that already holds returns true even with a zero timeout.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    // Delivers events queued by the step that made the condition true.
    QCoreApplication::processEvents();
    return true;
}

void SessionTest::Pump(int ms)
{
    QElapsedTimer clock;
    clock.start();
    // The extra second lets the elapsed time, not the timeout, end the loop; the result is not
    // needed.
    RunUntil([&] { return clock.elapsed() >= ms; }, ms + 1000);
}

bool SessionTest::Settle(int timeoutMs)
{
    // readFinished at least readStarted means every started read has ended. The worker wait then
    // gets its own timeoutMs, so Settle can take up to twice that.
    const bool idle = RunUntil([this] { return !Dev().Reading() && counts_.readFinished >= counts_.readStarted; },
                               timeoutMs);
    return idle && Dev().Worker().WaitIdle(std::chrono::milliseconds(timeoutMs));
}

std::optional<bool> SessionTest::Await(const std::function<void(DeviceSession::Done)>& start, int timeoutMs)
{
    // Shared so the callback still has somewhere to write if it fires after a time-out; on
    // time-out the result stays empty.
    const auto result = std::make_shared<std::optional<bool>>();
    start([result](bool ok) { *result = ok; });
    RunUntil([&] { return result->has_value(); }, timeoutMs);
    return *result;
}

std::optional<ChangeOutcome> SessionTest::AwaitChange(const std::function<void(ChangeDone)>& start, int timeoutMs)
{
    const auto result = std::make_shared<std::optional<ChangeOutcome>>();
    start([result](const ChangeOutcome& outcome) { *result = outcome; });
    RunUntil([&] { return result->has_value(); }, timeoutMs);
    return *result;
}

bool SessionTest::Shown(const QString& text) const
{
    for (const ShownMessage& m : messages_->Messages()) {
        if (m.text == text)
            return true;
    }
    return false;
}

bool SessionTest::LogHas(const std::string& line) const
{
    return LogCount(line) > 0;
}

int SessionTest::LogCount(const std::string& line) const
{
    std::lock_guard lock(logMutex_);
    // Counts only lines equal to the whole given text.
    return int(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace zorvan::test
