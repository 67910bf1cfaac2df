/*
 * Opens the mouse for one command. First it checks the emulation options; then it takes the
 * mouse's lock, borrowing the mouse over the window's lend socket when the running window holds
 * it; then it creates the device backend and wraps lock, loan and backend in a MouseAccess.
 * Connect searches for the mouse and hands the chosen slot's handles to the link. The destructor
 * closes the stack and adds the emulated mouse's request count to a per-run total, which
 * NoteEmulatorRequests writes out. The file also reads and prints ranges of profile memory.
 */
#include "cli/mouse_access.h"

#include "app/configuration.h"
#include "device/eeprom_map.h"
#include "device/mouse_lending.h"
#include "profile/records/factory_image.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QFile>
#include <QThread>
#include <QTimer>

namespace zorvan::cli {
namespace {

// Requests the emulated mice of this run received, counted when each goes.
int emulatorRequests = 0;

// How long a command waits for another command that has the mouse, and for the window to let
// go of it (it first finishes the write or read under way).
constexpr int kOtherCommandWaitMs = 5000;
// The window may first finish a write or read under way, so a loan is given up to 30 s.
constexpr int kLendWaitMs = 30000;
// Wait between attempts to take the lock.
constexpr int kLockRetryMs = 50;

QString HolderText(const MouseHolder& holder)
{
    // Gives e.g. "zorvan (process 1234)" for failure messages.
    return QStringLiteral("%1 (process %2)").arg(holder.program).arg(holder.pid);
}

// Takes the mouse's lock, borrowing the mouse from the window that holds it; the loan in
// `loan`. A command that borrowed the mouse names the window in its own note, so the commands
// that come meanwhile queue at the window and have the mouse in turn. kOk, or the failure
// printed.
int TakeMouse(CliContext& ctx, MouseLock& lock, std::unique_ptr<QLocalSocket>& loan)
{
    // The command's own note in the lock, with no lend socket until it has borrowed one.
    MouseHolder me{QCoreApplication::applicationPid(), QStringLiteral("zorvanctl"), {}};
    QElapsedTimer clock;
    clock.start();
    bool asked = false;
    std::optional<MouseHolder> holder;
    while (!lock.TryAcquire(me)) {
        holder = lock.Holder();
        // The window is asked at most once per TakeMouse.
        if (holder && !holder->lendSocket.isEmpty() && !asked) {
            asked = true;
            QString why;
            // After a loan the window lets go of the lock, so the loop keeps trying to acquire it.
            // It restarts the clock so the 5 s count starts from the loan. It names the window's
            // socket in its own note so that later commands borrow from the window too.
            loan = BorrowMouse(holder->lendSocket, kLendWaitMs, &why);
            if (loan) {
                me.lendSocket = holder->lendSocket;
                clock.restart();
                continue;
            }
            // A command that borrowed from a window since gone ends all the same: wait for it.
            if (holder->program != QStringLiteral("zorvan"))
                continue;
            return ctx.Fail(
                QStringLiteral("the mouse is in use by %1, which did not lend it: %2").arg(HolderText(*holder), why));
        }
        // Measured from the start, or from the loan; the holder is named when the lock could tell
        // who it is.
        if (clock.elapsed() > kOtherCommandWaitMs)
            return ctx.Fail(QStringLiteral("the mouse is in use by %1; try again when it has finished")
                                .arg(holder ? HolderText(*holder) : QStringLiteral("another program")));
        // The thread sleeps without running the event loop.
        QThread::msleep(kLockRetryMs);
    }
    return kOk;
}

}  // namespace

std::unique_ptr<MouseAccess> MouseAccess::Open(CliContext& ctx, int& exitCode)
{
    // Both emulation options are refused as usage errors before the lock is touched.
    if (ctx.model && !ctx.emulate) {
        exitCode = ctx.UsageError(QStringLiteral("--model chooses the emulated mouse's model; it needs --emulate"));
        return nullptr;
    }
    if (ctx.secondProductId && !ctx.emulate) {
        exitCode = ctx.UsageError(QStringLiteral("--pid2 chooses the emulated mouse's product id; it needs --emulate"));
        return nullptr;
    }
    auto lock = std::make_unique<MouseLock>(ctx.emulate, ctx.emulateFile);
    std::unique_ptr<QLocalSocket> loan;
    // On failure TakeMouse has already printed the message; only its exit code is passed on.
    if (exitCode = TakeMouse(ctx, *lock, loan); exitCode != kOk)
        return nullptr;
    BackendChoice choice;
    choice.emulate = ctx.emulate;
    choice.stateFile = ctx.emulateFile;
    choice.model = ctx.model;
    choice.secondProductId = ctx.secondProductId;
    QString error;
    std::unique_ptr<DeviceBackend> backend = CreateDeviceBackend(choice, &BuildFactoryImages, &error);
    if (!backend) {
        exitCode = ctx.Fail(QStringLiteral("cannot start the emulated mouse: %1").arg(error));
        return nullptr;
    }
    exitCode = kOk;
    // The constructor is private, so the object is made with new and handed over in a unique_ptr.
    return std::unique_ptr<MouseAccess>(new MouseAccess(ctx, std::move(lock), std::move(loan), std::move(backend)));
}

MouseAccess::MouseAccess(CliContext& ctx, std::unique_ptr<MouseLock> lock, std::unique_ptr<QLocalSocket> loan,
                         std::unique_ptr<DeviceBackend> backend)
    : ctx_(ctx), loan_(std::move(loan)), lock_(std::move(lock)), stack_(std::move(backend))
{
    using namespace std::chrono_literals;
    // Shorter discovery pauses than the defaults: 10 ms after opening the notify interface, a 30
    // ms probe wait, and a 20 ms pause while identifying.
    DiscoveryTiming& timing = stack_.Discovery().timing;
    timing.notifyOpenPause = 10ms;
    timing.probeWait = 30ms;
    timing.identifyShortPause = 20ms;
}

MouseAccess::~MouseAccess()
{
    // The stack is closed before the count is read, so requests sent while closing are counted
    // too.
    stack_.Close();
    if (MouseFirmware* mouse = Backend().EmulatedMouse())
        emulatorRequests += mouse->RequestCount();
}

const DeviceDescription* MouseAccess::EmulatedModel()
{
    const MouseFirmware* mouse = Backend().EmulatedMouse();
    if (mouse == nullptr)
        return nullptr;
    const FirmwareState state = mouse->State();
    const DeviceDescription* device = FindDeviceByIds(state.cid, state.mid);
    // nullptr for a real mouse, for ids that cfg.ini does not describe, and for a description that
    // holds no model.
    return device != nullptr && device->HoldsModel() ? device : nullptr;
}

QString MouseAccess::NoMouseHint()
{
    // The hints are checked in order: missing permission first, then an undescribed emulated
    // model, then an unlinked mouse or one still identifying, and finally no receiver at all.
    if (const int denied = Discovery().DeniedCount(); denied > 0)
        return QStringLiteral("%1 interface(s) of the mouse could not be opened for lack of permission; "
                              "install the udev rule that grants access to /dev/hidraw*")
            .arg(denied);
    if (const MouseFirmware* mouse = Backend().EmulatedMouse()) {
        const FirmwareState state = mouse->State();
        if (EmulatedModel() == nullptr)
            return QStringLiteral("the emulated mouse reports model %1:%2, which cfg.ini does not describe")
                .arg(state.cid, 2, 16, QLatin1Char('0'))
                .arg(state.mid, 2, 16, QLatin1Char('0'));
        if (Discovery().RunningIdentifications() > 0 || !state.linked)
            return QStringLiteral("the receiver is there but its mouse does not answer (switch the mouse on: "
                                  "zorvanctl --emulate=FILE emulator link on)");
        return QStringLiteral("the emulated mouse did not answer");
    }
    if (Discovery().RunningIdentifications() > 0)
        return QStringLiteral("the receiver is there but its mouse does not answer (switch the mouse on)");
    return QStringLiteral("plug the mouse's receiver or cable in and switch the mouse on");
}

void MouseAccess::Search(int timeoutMs)
{
    // When the first scan finds nothing, one careful search runs and the scan is repeated once.
    int pairs = Discovery().FindDev();
    if (pairs <= 0) {
        CarefulSearch();
        pairs = Discovery().FindDev();
    }
    if (pairs <= 0)
        return;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Quits when the last running identification ends; the timer ends the wait after timeoutMs in
    // any case.
    QObject::connect(&Notifier(), &DeviceNotifier::identificationEnded, &loop, [&] {
        if (Discovery().RunningIdentifications() == 0)
            loop.quit();
    });
    deadline.start(timeoutMs);
    // The loop runs only while some identification is still going; otherwise Search returns at
    // once.
    if (Discovery().RunningIdentifications() > 0)
        loop.exec();
}

bool MouseAccess::Connect()
{
    Search();
    // A negative index means no usable mouse was found.
    const int current = Table().CurrentIndex();
    if (current < 0) {
        ctx_.Fail(QStringLiteral("no supported mouse found: %1").arg(NoMouseHint()));
        return false;
    }
    const DeviceSlot slot = Table().Get(current);
    // The link talks through the command and notify handles of the chosen slot.
    Link().SetHandles(slot.hCmd, slot.hNotify);
    return true;
}

bool MouseAccess::SaveState()
{
    QString error;
    if (Backend().SaveState(&error))
        return true;
    // A failed save still prints the cause, naming the emulation file.
    ctx_.Fail(QStringLiteral("cannot save the emulated mouse to %1: %2").arg(ctx_.emulateFile, error));
    return false;
}

void NoteEmulatorRequests()
{
    // The count is written only when this variable names a file; the file is replaced, not
    // appended to.
    const QString path = qEnvironmentVariable("ZORVANCTL_EMULATOR_REQUESTS");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray::number(emulatorRequests) + '\n');
}

int ParseMemoryRange(CliContext& ctx, const QStringList& args, int first, int& address, int& length)
{
    // With no arguments the range is the whole profile, from address 0 for kProfileSize bytes.
    address = 0;
    length = eeprom::kProfileSize;
    const int given = int(args.size()) - first;
    if (given == 0)
        return kOk;
    // Exactly two numbers are required; one or three arguments are a usage error.
    const auto a = given == 2 ? ParseNumber(args[first]) : std::nullopt;
    const auto n = given == 2 ? ParseNumber(args[first + 1]) : std::nullopt;
    // The end is checked too: the address plus the length may reach kProfileSize but not go past
    // it.
    if (!a || !n || *a < 0 || *n < 1 || *a + *n > eeprom::kProfileSize)
        return ctx.UsageError(QStringLiteral("ADDR LEN must name bytes within one profile (0x0000..0x%1)")
                                  .arg(eeprom::kProfileSize - 1, 4, 16, QLatin1Char('0')));
    address = int(*a);
    length = int(*n);
    return kOk;
}

void PrintMemory(const CliContext& ctx, int profile, int address, const std::vector<uint8_t>& bytes)
{
    if (ctx.json) {
        QJsonArray data;
        for (const uint8_t b : bytes)
            data.append(int(b));
        // JSON gives the bytes as numbers along with the profile, the start address and the
        // length.
        ctx.PrintJson(QJsonObject{{QStringLiteral("profile"), profile},
                                  {QStringLiteral("address"), address},
                                  {QStringLiteral("length"), int(bytes.size())},
                                  {QStringLiteral("data"), data}});
        return;
    }
    // Text shows 16 bytes per line after a four-digit hex address: 20 bytes from 0x20 print as a
    // line at 0020 with 16 bytes and one at 0030 with 4.
    for (size_t line = 0; line < bytes.size(); line += 16) {
        QString text = QStringLiteral("%1:").arg(address + int(line), 4, 16, QLatin1Char('0'));
        for (size_t i = line; i < std::min(line + 16, bytes.size()); ++i)
            text += QStringLiteral(" %1").arg(bytes[i], 2, 16, QLatin1Char('0'));
        ctx.Print(text);
    }
}

}  // namespace zorvan::cli
