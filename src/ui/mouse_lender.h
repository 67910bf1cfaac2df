#pragma once
// The window owns its mouse while it runs: it holds the mouse's lock, and lends the mouse to a
// zorvanctl command that asks for it. Lending waits for the writes and the read under way, then
// lets go of the mouse as an unplug would (an emulated mouse's state is saved to its file for
// the borrower); when the borrower hangs up, the window takes the lock again and the mouse
// "arrives" again (an emulated mouse first takes its state back from the file), so the window
// reads what the command left and the local store follows.
#include "device/backend_factory.h"
#include "device/mouse_lending.h"
#include "device/mouse_lock.h"

#include <QTimer>

namespace zorvan {

class DeviceSession;

class MouseLender : public QObject {
public:
    // `backend` has been made lendable (`hid`); both and `session` outlive the lender.
    MouseLender(DeviceBackend& backend, LendableHid& hid, DeviceSession& session);

    // The mouse is another program's now (lent, or its lock not yet taken): its emulated
    // mouse's state file is not the window's to write.
    bool Lent() const { return !holding_; }

private:
    // Takes the lock when it is free and gives the mouse back to the window.
    void TryTakeBack();
    void OnLendRequested();
    // Once no write and no read are under way.
    void LetGoWhenIdle();
    void LetGo();

    DeviceBackend& backend_;
    LendableHid& hid_;
    DeviceSession& session_;
    MouseLock lock_;
    // The window as the lock's note names it: its lending socket once it listens.
    MouseHolder me_;
    MouseLendServer server_;
    QTimer takeBack_;
    bool holding_ = false;
    bool lending_ = false;
};

}  // namespace zorvan
