#pragma once
// A device session the tests steer, for the window's own behaviour (start-up, the device search,
// the tray, exit): what the window reads of the mouse is set by the test, and what it asks of
// the session is counted. It has no settings editor: the changes a page asks for are refused.
// Tests that change settings run the real session over the emulated mouse (page_fixture.h,
// StartedEmulatedPort).
#include "ui/device_port.h"

#include <QTimer>

#include <vector>

namespace zorvan::test {

class FakeDevicePort : public DevicePort {
    Q_OBJECT
public:
    int devices = 1;
    int countDelayMs = -1;  // at least 0: the count arrives that much later, as the live search's does
    std::vector<std::string> denied;  // device nodes the user may not open
    bool receiverOnly = false;
    bool connected = true;
    bool reading = false;
    std::optional<int> firmware = 0x0107;
    bool underPid = false;
    const DeviceDescription* device = nullptr;
    std::optional<ProfileRecord> profile = ProfileRecord{};
    int profileIndex = 0;
    int dpiLevel = 0;
    std::vector<int> told;  // TellDrvStatus values
    std::vector<ApplyRequest> posted;
    int starts = 0, exits = 0;

    void CountDevices(std::function<void(int found)> done) override
    {
        if (countDelayMs < 0)
            done(devices);
        else
            QTimer::singleShot(countDelayMs, this, [this, done] { done(devices); });
    }
    void Start() override { ++starts; }
    std::vector<std::string> DeniedNodes() const override { return denied; }
    bool ReceiverWithoutMouse() const override { return receiverOnly; }
    bool Connected() const override { return connected; }
    bool Reading() const override { return reading; }
    std::optional<int> FirmwareVersion() const override { return firmware; }
    bool UnderPid() const override { return underPid; }
    const DeviceDescription* CurrentDevice() const override { return device; }
    ProfileView View() const override { return {profile ? profileIndex : -1, profile, dpiLevel}; }
    void TellDrvStatus(int shown) override { told.push_back(shown); }
    void Exit() override { ++exits; }

    bool MayChange() override { return false; }
    bool MayChangeDesktop() override { return false; }
    void ChangeSetting(const ProfileEdit&, ChangeDone done = {}, const AskUser& = {}) override { Refuse(done); }
    void ChangeDesktopSetting(const ProfileEdit&, ChangeDone done = {}) override { Refuse(done); }
    void ChangeLighting(const ProfileEdit&, ChangeDone done = {}) override { Refuse(done); }
    void SelectProfile(int, ChangeDone done = {}) override { Refuse(done); }
    void RepairProfile(const ProfileEdit&) override {}
    ProfileImport ImportProfile(const QString&) override { return ProfileImport{ChangeOutcome::Refused(), {}, {}}; }
    ChangeOutcome ExportProfile(const QString&) override { return ChangeOutcome::Failed(); }
    ChangeOutcome RestoreDefaults(const AskUser&) override { return ChangeOutcome::Refused(); }

    // The requests the window posts by itself (the keys after a macro change).
    bool Post(const ApplyRequest& request) override
    {
        posted.push_back(request);
        return true;
    }
    void AfterWrites(ChangeDone done) override
    {
        if (holdWrites) {
            heldWrites.push_back(std::move(done));
            return;
        }
        QTimer::singleShot(0, this, [done] { done(ChangeOutcome{}); });
    }
    // With holdWrites the writes end only when the test ends them.
    bool holdWrites = false;
    std::vector<ChangeDone> heldWrites;

private:
    void Refuse(const ChangeDone& done)
    {
        if (done)
            QTimer::singleShot(0, this, [done] { done(ChangeOutcome::Refused()); });
    }
};

}  // namespace zorvan::test
