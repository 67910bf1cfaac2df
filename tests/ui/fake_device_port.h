#pragma once
// A device session the tests steer: the mouse's state is set by the test, and every action
// the window starts is counted. Changes edit `profile` (a real record, by the real editing
// rules the pages hand in) and record the requests they would post.
#include "app/configuration.h"
#include "app/message_box.h"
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
    bool allowChanges = true;    // the settings-change check
    bool allowDesktopChanges = true;  // its desktop form
    bool lightingLocked = false;  // the lighting-lock query
    bool switchWorks = true;      // SelectProfile
    bool writesOk = true;         // AfterWrites
    std::optional<int> firmware = 0x0107;
    bool underPid = false;
    const DeviceDescription* device = nullptr;
    std::optional<ProfileRecord> profile = ProfileRecord{};
    int profileIndex = 0;
    int dpiLevel = 0;
    int repairs = 0;  // RepairProfile calls that changed the profile
    std::vector<int> told;  // TellDrvStatus values
    std::vector<ApplyRequest> posted;
    std::vector<int> selected;  // SelectProfile indices that switched
    int starts = 0, resets = 0, exits = 0;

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
    bool MayChange() override { return allowChanges; }
    bool MayChangeDesktop() override { return allowDesktopChanges; }
    // Counts the defaults restored; the mouse's reset reports its progress at once.
    ChangeOutcome RestoreDefaults(const AskUser& ask) override
    {
        if (!allowChanges || (ask && !ask()))
            return ChangeOutcome::Refused();
        ++resets;
        emit progress(50);
        emit progressEnded();
        return {};
    }
    void Exit() override { ++exits; }

    void ChangeSetting(const ProfileEdit& edit, ChangeDone done = {}, const AskUser& ask = {}) override
    {
        Report(done, Change(edit, allowChanges && (!ask || ask()), false));
    }
    void ChangeDesktopSetting(const ProfileEdit& edit, ChangeDone done = {}) override
    {
        Report(done, Change(edit, allowDesktopChanges, false));
    }
    void ChangeLighting(const ProfileEdit& edit, ChangeDone done = {}) override
    {
        Report(done, Change(edit, allowChanges, true));
    }
    void SelectProfile(int index, ChangeDone done = {}) override
    {
        if (!allowChanges) {
            Report(done, ChangeOutcome::Refused());
            return;
        }
        if (switchWorks)
            selected.push_back(index);
        Report(done, switchWorks ? ChangeOutcome{} : ChangeOutcome::NotTaken());
    }
    void RepairProfile(const ProfileEdit& edit) override
    {
        if (!profile || !device)
            return;
        EditTarget target = Target();
        if (edit(target).IsChanged())
            ++repairs;
    }
    // Profile files: the paths asked for; nothing is read or written.
    std::vector<QString> imports, exports;
    ProfileImport ImportProfile(const QString& path) override
    {
        imports.push_back(path);
        return ProfileImport{ChangeOutcome::Refused(), {}, {}};
    }
    ChangeOutcome ExportProfile(const QString& path) override
    {
        exports.push_back(path);
        return ChangeOutcome::Failed();
    }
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
        QTimer::singleShot(0, this, [this, done] { done(writesOk ? ChangeOutcome{} : ChangeOutcome::Failed()); });
    }
    // With holdWrites the writes end only when the test ends them.
    bool holdWrites = false;
    std::vector<ChangeDone> heldWrites;

private:
    EditTarget Target()
    {
        return EditTarget(*profile, dpiLevel, ConfiguredEditContext(*device, underPid));
    }
    // As the settings editor: the check, the edit, and its request posted with ApplyNow
    // (lighting: unless the mouse's lighting is locked; the profile keeps the change). A refusal
    // is shown as the session shows it.
    ChangeOutcome Change(const ProfileEdit& edit, bool allowed, bool lighting)
    {
        if (!allowed || !profile || !device)
            return ChangeOutcome::Refused();
        EditTarget target = Target();
        const Edit result = edit(target);
        if (!result.IsChanged()) {
            if (!result.message.isEmpty())
                ShowMessage(QStringLiteral("Warning"), result.message);
            return ChangeOutcome::Refused();
        }
        if (Options().ApplyNow == 0)
            return {};
        if (lighting && lightingLocked)
            return ChangeOutcome::NotTaken();
        posted.push_back(result.request);
        return {};
    }
    void Report(const ChangeDone& done, const ChangeOutcome& outcome)
    {
        if (done)
            QTimer::singleShot(0, this, [done, outcome] { done(outcome); });
    }
};

}  // namespace zorvan::test
