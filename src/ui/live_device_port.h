#pragma once
// The main window's device session: the HID backend (hidraw, or the emulated mouse when
// ZORVAN_EMULATE asks for it), the device table, link, discovery and the DeviceSession that
// ties them together, seen through DevicePort.
#include "device/emulated/state_file_follower.h"
#include "ui/mouse_lender.h"
#include "profile/session/device_stack.h"
#include "ui/device_port.h"

#include <memory>

namespace zorvan {

class LiveDevicePort : public DevicePort {
    Q_OBJECT
public:
    // Null with `error` set when the backend cannot be made (an unreadable state file).
    static std::unique_ptr<LiveDevicePort> Create(const BackendChoice& choice, QString* error);
    ~LiveDevicePort() override;

    void CountDevices(std::function<void(int found)> done) override
    {
        session_->CountDevicesInBackground(std::move(done));
    }
    void Start() override { session_->Start(); }
    std::vector<std::string> DeniedNodes() const override { return stack_.Discovery().DeniedNodes(); }
    bool ReceiverWithoutMouse() const override;
    bool Connected() const override { return session_->Connected(); }
    bool Reading() const override { return session_->Reading(); }
    std::optional<int> FirmwareVersion() const override { return session_->FirmwareVersion(); }
    bool UnderPid() const override { return session_->UnderPid(); }
    const DeviceDescription* CurrentDevice() const override;
    ProfileView View() const override { return editor_->View(); }
    void TellDrvStatus(int shown) override { session_->TellDrvStatus(shown); }
    void Exit() override { session_->Exit(); }
    // The editor's operations; what their outcomes say is shown here, at the window's edge.
    bool MayChange() override { return Allowed(editor_->ChangeRefusal()); }
    bool MayChangeDesktop() override { return Allowed(editor_->DesktopChangeRefusal()); }
    void ChangeSetting(const ProfileEdit& edit, ChangeDone done, const AskUser& ask = {}) override
    {
        editor_->ChangeSetting(edit, Shown(std::move(done)), ask);
    }
    ChangeOutcome RestoreDefaults(const AskUser& ask) override { return Shown(editor_->RestoreDefaults(ask)); }
    void ChangeDesktopSetting(const ProfileEdit& edit, ChangeDone done) override
    {
        editor_->ChangeDesktopSetting(edit, Shown(std::move(done)));
    }
    void ChangeLighting(const ProfileEdit& edit, ChangeDone done) override
    {
        editor_->ChangeLighting(edit, Shown(std::move(done)));
    }
    void SelectProfile(int index, ChangeDone done) override { editor_->SelectProfile(index, Shown(std::move(done))); }
    void RepairProfile(const ProfileEdit& edit) override { editor_->Repair(edit); }
    ProfileImport ImportProfile(const QString& path) override;
    ChangeOutcome ExportProfile(const QString& path) override { return Shown(editor_->ExportProfile(path)); }
    bool Post(const ApplyRequest& request) override { return editor_->Post(request); }
    // Its failure was shown when it happened (notice).
    void AfterWrites(ChangeDone done) override { editor_->AfterWrites(std::move(done)); }
    bool ChangesPending() const override { return session_->ChangesPending(); }
    void WritePending() override { Shown(editor_->WritePending()); }
    void DropPending() override { session_->DropPending(); }
    void BackUpWholeMouse(WholeMouseStep step, SettingsEditor::BackupDone done) override
    {
        editor_->BackUpWholeMouse(false, nullptr, std::move(step), std::move(done));
    }
    ChangeOutcome RestoreWholeMouse(const MouseBackup& backup, bool writeCheck, const std::function<bool()>& confirm,
                                    WholeMouseStep step, SettingsEditor::RestoreDone done) override
    {
        return Shown(editor_->RestoreWholeMouse(backup, writeCheck, confirm, std::move(step), std::move(done)));
    }

    DeviceBackend& Backend() { return stack_.Backend(); }
    DeviceDiscovery& Discovery() { return stack_.Discovery(); }
    DeviceSession& Session() { return *session_; }
    SettingsEditor& Editor() { return *editor_; }

private:
    LiveDevicePort(std::unique_ptr<DeviceBackend> backend, LendableHid& hid);

    // Shows what an outcome says, then hands it on.
    static ChangeOutcome Shown(const ChangeOutcome& outcome);
    static ChangeDone Shown(ChangeDone done);
    // Shows the refusal, if any: true when there is none.
    static bool Allowed(const std::optional<ShownMessage>& refusal);

    DeviceStack stack_;
    // The stack's session and editor, which the port uses throughout.
    DeviceSession* session_;
    SettingsEditor* editor_;
    // With an emulated mouse kept in a state file: what zorvanctl changes of its world.
    std::unique_ptr<StateFileFollower> follower_;
    // The window owns the mouse and lends it to zorvanctl commands.
    MouseLender lender_;
};

}  // namespace zorvan
