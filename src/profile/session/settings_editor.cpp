/*
 * Carries out the settings editor's operations on the device session. Each change runs a refusal
 * check, may ask the user, edits the current profile under the profile lock with the DPI level
 * kept beside it, and hands the resulting Edit to the session to apply. Outcomes reach the
 * caller's ChangeDone either through Report, posted to the session's thread, or from the session's
 * own completion callbacks. In both cases done runs after the call has returned, even for a
 * refusal known at once. Whole-mouse backup and restore run as session jobs that keep their inputs
 * and results in a shared Job, which both the work and the completion lambdas hold.
 */
#include "profile/session/settings_editor.h"

#include "app/configuration.h"
#include "device/post_to_thread.h"
#include "profile/rules/profile_document.h"
#include "profile/session/profile_state.h"

#include <memory>
#include <utility>

namespace zorvan {
namespace {

// Posts `done` with the outcome to the session's thread rather than calling it in place, so a
// caller never sees its callback run inside the call it made; an empty `done` is simply skipped.
void Report(DeviceSession& session, const ChangeDone& done, const ChangeOutcome& outcome)
{
    if (done)
        PostToThread(&session, [done, outcome] { done(outcome); });
}

}  // namespace

Edit SettingsEditor::EditCurrent(const ProfileEdit& edit)
{
    // The refusal stays the result when there is no device or when state.EditCurrent runs nothing
    // because there is no current profile.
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
        // The lambda may run twice (on the store's record, then on the current profile), and each
        // run overwrites `result`, so the value returned is that of the last run.
        result = edit(target);
        // A refused or unchanged edit leaves the shared level alone, even if it moved `level`. For
        // example, from level 2 an edit that sets 4 and changes the profile stores 4.
        if (result.IsChanged())
            state.dpiLevel.store(level);
    });
    return result;
}

// The order matters: a check's refusal is returned before `ask` could show anything; no `ask`
// means go on; a declined `ask` is a refusal without a message; and an agreed one is checked once
// more.
std::optional<ChangeOutcome> SettingsEditor::Refusal(std::optional<ShownMessage> refusal, const AskUser& ask)
{
    if (refusal)
        return ChangeOutcome::Refused(std::move(refusal));
    if (!ask)
        return std::nullopt;
    if (!ask())
        return ChangeOutcome::Refused();
    // The mouse was asked before the user: only a read started meanwhile refuses.
    if (std::optional<ShownMessage> meanwhile = session_.DesktopChangeRefusal())
        return ChangeOutcome::Refused(std::move(meanwhile));
    return std::nullopt;
}

void SettingsEditor::ChangeSetting(const ProfileEdit& edit, ChangeDone done, const AskUser& ask)
{
    // The settings check is taken before `ask` runs, so the user is only asked about a change the
    // mouse would allow.
    Change(edit, session_.SettingsChangeRefusal(), ask, done);
}

void SettingsEditor::ChangeDesktopSetting(const ProfileEdit& edit, ChangeDone done)
{
    Change(edit, session_.DesktopChangeRefusal(), {}, done);
}

void SettingsEditor::Change(const ProfileEdit& edit, std::optional<ShownMessage> refusal, const AskUser& ask,
                            const ChangeDone& done)
{
    // A refusal or a declined question is still reported through `done`, so every call ends in
    // exactly one outcome.
    if (std::optional<ChangeOutcome> refused = Refusal(std::move(refusal), ask)) {
        Report(session_, done, *refused);
        return;
    }
    // The Edit goes to Apply whether or not it changed anything; Apply's outcome is what `done`
    // receives.
    Report(session_, done, session_.Apply(EditCurrent(edit)));
}

void SettingsEditor::ChangeLighting(const ProfileEdit& edit, ChangeDone done)
{
    if (std::optional<ShownMessage> refusal = session_.SettingsChangeRefusal()) {
        Report(session_, done, ChangeOutcome::Refused(std::move(refusal)));
        return;
    }
    // `done` goes to ApplyLighting instead of Report, so the outcome arrives only once the session
    // knows whether the lighting may be written.
    session_.ApplyLighting(EditCurrent(edit), std::move(done));
}

void SettingsEditor::ChangeToDocument(const DocumentChange& change, bool readBack, ChangeDone done)
{
    const ProfileEdit edit = ReadBackEdit(change, readBack);
    // The change's own lighting flag picks the path: lighting goes through the lighting-lock wait,
    // anything else through the settings check without a question.
    if (change.lighting)
        ChangeLighting(edit, std::move(done));
    else
        ChangeSetting(edit, std::move(done));
}

void SettingsEditor::SelectProfile(int index, ChangeDone done)
{
    if (std::optional<ShownMessage> refusal = session_.SettingsChangeRefusal()) {
        Report(session_, done, ChangeOutcome::Refused(std::move(refusal)));
        return;
    }
    // The session calls back later itself, so `done` is called here directly; a switch that did
    // not happen is NotTaken, not a refusal.
    session_.SelectProfile(index, [done](bool switched) {
        if (done)
            done(switched ? ChangeOutcome{} : ChangeOutcome::NotTaken());
    });
}

void SettingsEditor::Repair(const ProfileEdit& edit)
{
    // No check, no request, and the Edit is dropped; the DPI level still follows an edit that
    // changed the profile.
    EditCurrent(edit);
}

ProfileImport SettingsEditor::ImportProfile(const QString& path)
{
    if (std::optional<ShownMessage> refusal = session_.DesktopChangeRefusal())
        return ProfileImport{ChangeOutcome::Refused(std::move(refusal)), {}, {}};
    ProfileImport imported = zorvan::ImportProfile(session_.State(), path, session_.UnderPid());
    // Only an import that succeeded is posted, and it is posted whatever ApplyNow says; the
    // returned value carries the refusal otherwise.
    if (imported)
        session_.Post(imported.request);
    return imported;
}

ChangeOutcome SettingsEditor::ExportProfile(const QString& path)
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
    // Without a flag from the caller, one that stays false is made, so the job runs to its end.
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

ChangeOutcome SettingsEditor::RestoreWholeMouse(const MouseBackup& backup, bool writeCheck,
                                                const std::function<bool()>& confirm, WholeMouseStep step,
                                                RestoreDone done)
{
    if (std::optional<ShownMessage> refusal = session_.SettingsChangeRefusal())
        return ChangeOutcome::Refused(std::move(refusal));
    if (confirm && !confirm())
        return ChangeOutcome::Refused();
    struct Job {
        MouseBackup backup;
        RestoreOptions options;
        QString error;
    };
    // UnderPid is taken now, at the request, not when the job runs.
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
    // An empty outcome means the job was started; its result comes later through `done`.
    return {};
}

ChangeOutcome SettingsEditor::RestoreDefaults(const AskUser& ask)
{
    if (std::optional<ChangeOutcome> refused = Refusal(session_.RestoreDefaultsRefusal(), ask))
        return *refused;
    // The local profile is reset before the mouse is told to reset, so the pages already show the
    // defaults while the write runs.
    session_.ResetProfileToDefaults();
    session_.WriteDefaultsToMouse();
    return {};
}

bool SettingsEditor::Post(const ApplyRequest& request)
{
    return session_.Post(request);
}

void SettingsEditor::AfterWrites(ChangeDone done)
{
    session_.AfterWrites(std::move(done));
}

}  // namespace zorvan
