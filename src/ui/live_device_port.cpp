/*
 * Builds the window's device stack from a backend choice and forwards the session's signals as
 * DevicePort's own. Create makes the backend first and returns null when that fails. Outcomes and
 * refusals from the editor are shown to the user here before they are handed on.
 */
#include "ui/live_device_port.h"

#include "app/configuration.h"
#include "app/log.h"
#include "profile/records/factory_image.h"

namespace zorvan {

std::unique_ptr<LiveDevicePort> LiveDevicePort::Create(const BackendChoice& choice, QString* error)
{
    std::unique_ptr<DeviceBackend> backend = CreateDeviceBackend(choice, &BuildFactoryImages, error);
    if (!backend)
        return nullptr;
    // The lendable HID is taken before the backend moves into the stack, since the constructor
    // needs both.
    LendableHid& hid = backend->MakeLendable();
    return std::unique_ptr<LiveDevicePort>(new LiveDevicePort(std::move(backend), hid));
}

// Members are initialised in declaration order: stack_ comes first, so session_, editor_ and
// lender_ can draw on it.
LiveDevicePort::LiveDevicePort(std::unique_ptr<DeviceBackend> backend, LendableHid& hid)
    : stack_(std::move(backend)),
      session_(&stack_.OpenSession()),
      editor_(&stack_.Editor()),
      lender_(stack_.Backend(), hid, *session_)
{
    DeviceBackend& b = stack_.Backend();
    // A follower exists only for an emulated mouse that has a state file; otherwise follower_
    // stays null.
    if (MouseFirmware* mouse = b.EmulatedMouse(); mouse && !b.StateFile().isEmpty())
        follower_ = std::make_unique<StateFileFollower>(*mouse, b.StateFile());
    DeviceSession* s = session_;
    connect(s, &DeviceSession::readStarted, this, &DevicePort::readStarted);
    connect(s, &DeviceSession::readFinished, this, &DevicePort::readFinished);
    connect(s, &DeviceSession::profileRead, this, &DevicePort::profileRead);
    connect(s, &DeviceSession::deviceChanged, this, &DevicePort::deviceChanged);
    connect(s, &DeviceSession::powerRead, this, &DevicePort::powerRead);
    connect(s, &DeviceSession::linkRead, this, &DevicePort::linkRead);
    connect(s, &DeviceSession::deviceLost, this, &DevicePort::deviceLost);
    connect(s, &DeviceSession::closeRequested, this, &DevicePort::closeRequested);
    connect(s, &DeviceSession::progress, this, &DevicePort::progress);
    connect(s, &DeviceSession::progressEnded, this, &DevicePort::progressEnded);
    connect(s, &DeviceSession::dpiLevelChanged, this, &DevicePort::dpiLevelChanged);
    connect(s, &DeviceSession::pollingRateChanged, this, &DevicePort::pollingRateChanged);
    connect(s, &DeviceSession::lightingChanged, this, &DevicePort::lightingChanged);
    connect(s, &DeviceSession::dpiLightingChanged, this, &DevicePort::dpiLightingChanged);
    connect(s, &DeviceSession::pendingChanged, this, &DevicePort::pendingChanged);
    // The session's notices are shown as messages instead of being passed on as a signal.
    connect(s, &DeviceSession::notice, this, [](const QString& caption, const QString& text) {
        ShowMessage(caption, text);
    });
    // The end of a search and the end of an identification both tell the window that the search
    // state changed.
    connect(&stack_.Discovery(), &DeviceDiscovery::searchEnded, this, &DevicePort::searchChanged);
    connect(&stack_.Notifier(), &DeviceNotifier::identificationEnded, this, &DevicePort::searchChanged);
}

LiveDevicePort::~LiveDevicePort()
{
    // The follower is dropped first, then the stack closes, and only after both is the state
    // saved.
    follower_.reset();
    stack_.Close();
    QString error;
    // A mouse lent out is the borrower's to save.
    if (!lender_.Lent() && !stack_.Backend().SaveState(&error))
        Log("Emulated mouse state not saved: %s", error.toUtf8().constData());
}

// True when nothing is connected but at least one device table slot is not free.
bool LiveDevicePort::ReceiverWithoutMouse() const
{
    if (Connected())
        return false;
    for (int i = 0; i < kDeviceTableSlots; ++i)
        if (!stack_.Table().Get(i).Free())
            return true;
    return false;
}

ProfileImport LiveDevicePort::ImportProfile(const QString& path)
{
    ProfileImport imported = editor_->ImportProfile(path);
    ShowOutcome(imported.outcome);
    return imported;
}

ChangeOutcome LiveDevicePort::Shown(const ChangeOutcome& outcome)
{
    ShowOutcome(outcome);
    return outcome;
}

ChangeDone LiveDevicePort::Shown(ChangeDone done)
{
    // The wrapper takes ownership of the callback and shows the outcome even when no callback was
    // given.
    return [done = std::move(done)](const ChangeOutcome& outcome) {
        ShowOutcome(outcome);
        if (done)
            done(outcome);
    };
}

bool LiveDevicePort::Allowed(const std::optional<ShownMessage>& refusal)
{
    if (refusal)
        ShowMessage(refusal->caption, refusal->text);
    return !refusal;
}

const DeviceDescription* LiveDevicePort::CurrentDevice() const
{
    // The qualified name calls the namespace-level function; an unqualified call would resolve to
    // this method and recurse.
    return zorvan::CurrentDevice();
}

}  // namespace zorvan
