/*
 * Lets the window hold the mouse's lock while a zorvanctl command can borrow the mouse through a
 * lend socket. At construction the window either takes the lock or lends the HID at once and polls
 * every kTakeBackRetryMs until the lock is free. A lend request waits until the session has no
 * writes and no read under way, saves an emulated mouse's state, and releases the lock. When the
 * borrower gives the mouse back, the lock is retaken and an emulated mouse reloads its state from
 * file. holding_ says whether the window has the lock; lending_ blocks take-back while a handover
 * is pending.
 */
#include "ui/mouse_lender.h"

#include "app/log.h"
#include "device/emulated/firmware_state.h"
#include "device/emulated/mouse_firmware.h"
#include "profile/session/device_session.h"

#include <QCoreApplication>

namespace zorvan {
namespace {

// How often the window tries again for a lock another program holds.
constexpr int kTakeBackRetryMs = 100;

}  // namespace

MouseLender::MouseLender(DeviceBackend& backend, LendableHid& hid, DeviceSession& session)
    : backend_(backend),
      hid_(hid),
      session_(session),
      lock_(backend.Emulator() != nullptr, backend.StateFile()),
      me_{QCoreApplication::applicationPid(), QStringLiteral("zorvan"), {}}
{
    // The timer repeats, and TryTakeBack restarts it after each failed attempt, so retries run
    // every 100 ms until the lock is taken.
    takeBack_.setInterval(kTakeBackRetryMs);
    connect(&takeBack_, &QTimer::timeout, this, &MouseLender::TryTakeBack);
    connect(&server_, &MouseLendServer::lendRequested, this, &MouseLender::OnLendRequested);
    connect(&server_, &MouseLendServer::returned, this, [this] {
        Log("Mouse given back");
        TryTakeBack();
    });
    // When no lock is needed, the window simply holds the mouse: no socket is listened on and no
    // retry timer runs.
    if (!lock_.Needed()) {
        holding_ = true;
        return;
    }
    // lendSocket is filled only when listening works, so the lock's note names a socket only when
    // a borrower can reach it.
    if (server_.Listen(lock_.LendSocketPath()))
        me_.lendSocket = lock_.LendSocketPath();
    else
        Log("Mouse lending: cannot listen at %s; zorvanctl waits for the window's end",
            lock_.LendSocketPath().toUtf8().constData());
    if (lock_.TryAcquire(me_)) {
        holding_ = true;
        return;
    }
    // A zorvanctl command has the mouse: the window finds it once the command is done.
    if (const std::optional<MouseHolder> holder = lock_.Holder())
        Log("Mouse held by %s (process %lld): waiting", holder->program.toUtf8().constData(),
            static_cast<long long>(holder->pid));
    // The HID is lent while the lock is elsewhere, so the window does not touch the mouse until
    // TryTakeBack succeeds.
    hid_.Lend();
    takeBack_.start();
}

void MouseLender::TryTakeBack()
{
    // A pending handover must not be undone by a retry or a return notice arriving first.
    if (holding_ || lending_)
        return;
    if (!lock_.TryAcquire(me_)) {
        takeBack_.start();
        return;
    }
    takeBack_.stop();
    holding_ = true;
    if (MouseFirmware* mouse = backend_.EmulatedMouse()) {
        QString error;
        const std::optional<FirmwareState> state = LoadFirmwareStateFile(backend_.StateFile(), &error);
        const FirmwareState now = mouse->State();
        // A reloaded state is used only when it is for the same CID and MID as the running
        // emulated mouse; a state for another model is ignored without a log, and only a failed
        // load is logged.
        if (state && state->cid == now.cid && state->mid == now.mid)
            mouse->Restore(*state);
        else if (!state)
            Log("Emulated mouse state not reloaded: %s", error.toUtf8().constData());
    }
    Log("Mouse taken back");
    hid_.GiveBack();
}

void MouseLender::OnLendRequested()
{
    // Without the lock the window has nothing to hand over, so it stops retrying and answers at
    // once, which leaves the lock free for the borrower.
    if (!holding_) {
        // Not the window's now: the next borrower may take it straight away.
        takeBack_.stop();
        server_.Lent();
        return;
    }
    // lending_ keeps TryTakeBack from grabbing the lock back before LetGo runs.
    lending_ = true;
    LetGoWhenIdle();
}

void MouseLender::LetGoWhenIdle()
{
    session_.AfterWrites([this](const ChangeOutcome&) {
        // A read still running after the writes finish delays the handover by 100 ms and starts
        // again from AfterWrites, so writes queued in the meantime also finish first.
        if (session_.Reading()) {
            QTimer::singleShot(kTakeBackRetryMs, this, &MouseLender::LetGoWhenIdle);
            return;
        }
        LetGo();
    });
}

void MouseLender::LetGo()
{
    QString error;
    // If the emulated state cannot be saved, the window keeps the lock and the HID, clears
    // lending_, and refuses the borrower.
    if (!backend_.SaveState(&error)) {
        Log("Emulated mouse state not saved: %s", error.toUtf8().constData());
        lending_ = false;
        server_.Refuse(QStringLiteral("the emulated mouse could not be saved: %1").arg(error));
        return;
    }
    // The HID is lent before the lock is released, and the server is told last, so the borrower
    // never finds a free lock while the window still uses the mouse.
    hid_.Lend();
    lock_.Release();
    holding_ = false;
    lending_ = false;
    Log("Mouse lent");
    server_.Lent();
}

}  // namespace zorvan
