/*
 * Carries out the settings editor's operations on the device session, with yes/no checks and a
 * three-way ChangeResult. Each check yields a bool, EditCurrent runs the edit only when it was
 * allowed, and the outcome reaches ChangeDone as kMade, kRefused or kNotTaken. Callbacks are
 * either posted to the session's thread by Report or called from the session's own completions, so
 * they run after the call returns. Whole-mouse jobs keep their inputs and results in a shared Job
 * that both the work and the completion lambdas hold.
 */
#include "profile/settings_editor.h"

#include "app/configuration.h"
#include "device/post_to_thread.h"
#include "profile/profile_state.h"

#include <memory>
#include <utility>

namespace zorvan {
namespace {

// Posts `done` to the session's thread with the result; an empty `done` is skipped.
void Report(DeviceSession& session, const ChangeDone& done, ChangeResult result)
{
    if (done)
        PostToThread(&session, [done, result] { done(result); });
}

}  // namespace

// Returns nothing when the check refused, and a refused Edit when there is no device or no current
// profile; Change handles both.
std::optional<Edit> SettingsEditor::EditCurrent(const ProfileEdit& edit, bool allowed)
{
    if (!allowed)
        return std::nullopt;
    Edit result = Edit::Refused(QStringLiteral("there is no current profile"));
    const DeviceDescription* device = CurrentDevice();
    if (device == nullptr)
        return result;
    const bool underPid = session_.UnderPid();
    ProfileState& state = session_.State();
    const int levelBefore = state.dpiLevel.load();
    int level = levelBefore;
    // Under the profile lock, so the level changes with the profile it belongs to.
    state.EditCurrent([&](ProfileRecord& profile) {
        // Each record the edit runs on (the store's too, see ProfileState::EditCurrent) starts from
        // the level as it was.
        level = levelBefore;
        EditTarget target(profile, level, ConfiguredEditContext(*device, underPid));
        result = edit(target);
        if (result.IsChanged())
            state.dpiLevel.store(level);
    });
    return result;
}

// Without `ask`, or when already refused, the check's answer stands. Otherwise the desktop
// re-check runs only if the user agreed, because `&&` stops on a decline.
bool SettingsEditor::Allowed(bool allowed, const AskUser& ask)
{
    if (!allowed || !ask)
        return allowed;
    // The mouse was asked before the user: only a read started meanwhile refuses.
    return ask() && session_.DesktopChangeAllowed();
}

void SettingsEditor::ChangeSetting(const ProfileEdit& edit, ChangeDone done, const AskUser& ask)
{
    Change(edit, Allowed(session_.SettingsChangeAllowed(), ask), done);
}

void SettingsEditor::ChangeDesktopSetting(const ProfileEdit& edit, ChangeDone done)
{
    Change(edit, session_.DesktopChangeAllowed(), done);
}

void SettingsEditor::Change(const ProfileEdit& edit, bool allowed, const ChangeDone& done)
{
    const std::optional<Edit> result = EditCurrent(edit, allowed);
    // A missing Edit skips Apply; otherwise Apply's return alone decides kMade, including for an
    // Edit that was refused for lack of a profile.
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
        // For example, an unchanged edit gives kRefused even when the request went through; a
        // changed one gives kMade if the lighting was written and kNotTaken if it was locked.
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
        // A switch that did not happen is kNotTaken, while the check's refusal before it is
        // kRefused.
        if (done)
            done(switched ? ChangeResult::kMade : ChangeResult::kNotTaken);
    });
}

void SettingsEditor::Repair(const ProfileEdit& edit)
{
    // `true` skips the settings check, and no request is made from the result.
    EditCurrent(edit, true);
}

std::optional<ProfileImport> SettingsEditor::ImportProfile(const QString& path)
{
    // Nothing is returned both when the check refuses and when ImportProfile refuses the file;
    // only a successful import is posted.
    if (!session_.DesktopChangeAllowed())
        return std::nullopt;
    std::optional<ProfileImport> imported = zorvan::ImportProfile(session_.State(), path, session_.UnderPid());
    if (imported)
        session_.Post(imported->request);
    return imported;
}

bool SettingsEditor::ExportProfile(const QString& path)
{
    return zorvan::ExportProfile(session_.State(), path);
}

void SettingsEditor::BackUpWholeMouse(bool fromLastRead, std::shared_ptr<const std::atomic<bool>> abort,
                                      WholeMouseStep step, BackupDone done)
{
    struct Job {
        std::optional<ProfileBytes> activeRead;
        std::optional<MouseBackup> backup;
        QString error;
    };
    // Copied now: the job makes the session forget them.
    const auto job = std::make_shared<Job>(Job{fromLastRead ? session_.LastReadBytes() : std::nullopt, {}, {}});
    // Without a flag from the caller, one that stays false is made, so the read runs to its end.
    if (!abort)
        abort = std::make_shared<const std::atomic<bool>>(false);
    session_.RunWholeMouseJob(
        [job, abort, &state = session_.State(), &link = session_.Link(), step = std::move(step)] {
            job->backup = ReadWholeMouse(state, link, *abort, step, job->error,
                                         job->activeRead ? &*job->activeRead : nullptr);
            return job->backup.has_value();
        },
        [job, done = std::move(done)](bool) {
            if (done)
                done(job->backup, job->error);
        });
}

bool SettingsEditor::RestoreWholeMouse(const MouseBackup& backup, bool writeCheck, const std::function<bool()>& confirm,
                                       WholeMouseStep step, RestoreDone done)
{
    // `confirm` runs only after the check allows it; false means nothing was asked of the mouse.
    if (!session_.SettingsChangeAllowed() || (confirm && !confirm()))
        return false;
    struct Job {
        MouseBackup backup;
        RestoreOptions options;
        QString error;
    };
    const auto job = std::make_shared<Job>(Job{backup, RestoreOptions{session_.UnderPid(), writeCheck}, {}});
    session_.RunWholeMouseJob(
        [job, &link = session_.Link(), step = std::move(step)] {
            return WriteWholeMouse(link, job->backup, job->options, step, job->error);
        },
        [job, &state = session_.State(), done = std::move(done)](bool ok) {
            // The local copies follow the mouse.
            if (ok)
                TakeBackupIntoLocalProfiles(state, job->backup);
            if (done)
                done(ok, job->error);
        });
    // True means the job was started; its result comes later through `done`.
    return true;
}

bool SettingsEditor::RestoreDefaults(const AskUser& ask)
{
    if (!Allowed(session_.RestoreDefaultsAllowed(), ask))
        return false;
    // The local profile is reset first, then the mouse is told to reset.
    session_.ResetProfileToDefaults();
    session_.WriteDefaultsToMouse();
    return true;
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
