#include "profile/settings_editor.h"

#include "app/configuration.h"
#include "device/post_to_thread.h"
#include "profile/profile_state.h"

namespace zorvan {
namespace {

void Report(DeviceSession& session, const ChangeDone& done, ChangeResult result)
{
    if (done)
        PostToThread(&session, [done, result] { done(result); });
}

}  // namespace

std::optional<Edit> SettingsEditor::EditCurrent(const ProfileEdit& edit, bool allowed)
{
    if (!allowed)
        return std::nullopt;
    Edit result = Edit::Refused(QStringLiteral("there is no current profile"));
    const DeviceDescription* device = CurrentDevice();
    if (device == nullptr)
        return result;
    const bool underPid = session_.UnderPid();
    ProfileState& state = Profiles();
    const int levelBefore = state.dpiLevel.load();
    int level = levelBefore;
    // Under the profile lock, so the level changes with the profile it belongs to.
    EditCurrentProfile([&](ProfileRecord& profile) {
        // Each record the edit runs on (the store's too, see EditCurrentProfile) starts from
        // the level as it was.
        level = levelBefore;
        EditTarget target{profile, level, *device, Options(), Config().sensors, Config().defaultKeys, underPid};
        result = edit(target);
        if (result.IsChanged())
            state.dpiLevel.store(level);
    });
    return result;
}

void SettingsEditor::ChangeSetting(const ProfileEdit& edit, ChangeDone done)
{
    Change(edit, session_.SettingsChangeAllowed(), done);
}

void SettingsEditor::ChangeDesktopSetting(const ProfileEdit& edit, ChangeDone done)
{
    Change(edit, session_.DesktopChangeAllowed(), done);
}

void SettingsEditor::Change(const ProfileEdit& edit, bool allowed, const ChangeDone& done)
{
    const std::optional<Edit> result = EditCurrent(edit, allowed);
    const bool made = result && session_.Apply(*result);
    Report(session_, done, made ? ChangeResult::kMade : ChangeResult::kRefused);
}

void SettingsEditor::ChangeLighting(const ProfileEdit& edit, ChangeDone done)
{
    const std::optional<Edit> result = EditCurrent(edit, session_.SettingsChangeAllowed());
    if (!result) {
        Report(session_, done, ChangeResult::kRefused);
        return;
    }
    const bool changed = result->IsChanged();
    session_.ApplyLighting(*result, [done, changed](bool through) {
        if (done)
            done(!changed ? ChangeResult::kRefused : through ? ChangeResult::kMade : ChangeResult::kNotTaken);
    });
}

void SettingsEditor::SelectProfile(int index, ChangeDone done)
{
    if (!session_.SettingsChangeAllowed()) {
        Report(session_, done, ChangeResult::kRefused);
        return;
    }
    session_.SelectProfile(index, [done](bool switched) {
        if (done)
            done(switched ? ChangeResult::kMade : ChangeResult::kNotTaken);
    });
}

void SettingsEditor::Repair(const ProfileEdit& edit)
{
    EditCurrent(edit, true);
}

std::optional<ProfileImport> SettingsEditor::ImportProfile(const QString& path)
{
    if (!session_.DesktopChangeAllowed())
        return std::nullopt;
    std::optional<ProfileImport> imported = zorvan::ImportProfile(path, session_.UnderPid());
    if (imported)
        session_.Post(imported->request);
    return imported;
}

bool SettingsEditor::ExportProfile(const QString& path)
{
    return zorvan::ExportProfile(path);
}

bool SettingsEditor::Post(const ApplyRequest& request)
{
    return session_.Post(request);
}

void SettingsEditor::AfterWrites(DeviceSession::Done done)
{
    session_.AfterWrites(std::move(done));
}

}  // namespace zorvan
