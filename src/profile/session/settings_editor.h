#pragma once
// The one path by which the window's pages and zorvanctl change the mouse's settings: the
// settings-change check, the edit of the current profile under its lock, then the apply
// request posted when ApplyNow is set (lighting: once the mouse has said that its lighting
// is not locked). The desktop's pointer settings, which the profile carries too, take the same
// path with a check that needs no mouse. Also the on-board profile switch, restore defaults,
// profile files (import and export), the whole-mouse backup and restore, a request posted as it
// is, and a wait for the apply worker's writes.
//
// Every operation ends in a ChangeOutcome that says why when it was not made; the caller shows
// it (the window) or prints it (zorvanctl): nothing here shows a message. Results of the mouse
// come through a completion callback, later, on the session's thread: the user-interface thread
// never waits. zorvanctl waits for the callbacks in its own event loop.
#include "profile/records/apply_request.h"
#include "profile/session/change_outcome.h"
#include "profile/session/device_session.h"
#include "profile/rules/edit_target.h"
#include "profile/io/mouse_backup.h"
#include "profile/session/profile_state.h"
#include "profile/files/profile_transfer.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace zorvan {

struct DocumentChange;

// The user's answer between the settings-change check and the edit: a confirmation, or a dialog
// that completes the change (the details of a key's function). False drops the change. The
// mouse is not asked again afterwards; only a profile read that started while the user answered
// still refuses the change (tc_adv_str15), as its end would replace the profile.
using AskUser = std::function<bool()>;

class SettingsEditor {
public:
    explicit SettingsEditor(DeviceSession& session) : session_(session) {}

    // What the pages and zorvanctl show of the profile state.
    ProfileView View() const { return session_.State().View(); }

    // May a control move now? Nothing, or the refusal of the settings-change check, for a control
    // that must not move when its change would be refused; the change, made later, is checked
    // again.
    std::optional<ShownMessage> ChangeRefusal() { return session_.SettingsChangeRefusal(); }
    // The same for a desktop pointer setting (the check that needs no mouse).
    std::optional<ShownMessage> DesktopChangeRefusal() const { return session_.DesktopChangeRefusal(); }

    // A setting of the current profile; `ask`, when given, runs once the check allowed it.
    void ChangeSetting(const ProfileEdit& edit, ChangeDone done = {}, const AskUser& ask = {});
    // A desktop pointer setting the current profile carries (SetPointerSettings): as
    // ChangeSetting, with the desktop's check, which needs no mouse.
    void ChangeDesktopSetting(const ProfileEdit& edit, ChangeDone done = {});
    // A lighting setting: the request is posted only while the mouse's lighting is not locked
    // (tc_adv_str29 otherwise).
    void ChangeLighting(const ProfileEdit& edit, ChangeDone done = {});
    // One change of a profile document (PlanDocument): as ChangeLighting or ChangeSetting, as the
    // change says; with `readBack`, what its request wrote is read back and compared.
    void ChangeToDocument(const DocumentChange& change, bool readBack, ChangeDone done);
    // Makes on-board profile `index` (0..3) active on the mouse, after the requests posted
    // before it are written; the profile read it starts follows (DeviceSession::Reading()).
    void SelectProfile(int index, ChangeDone done = {});
    // A correction the program makes by itself (a key without a name back to its default):
    // `edit` on the current profile, without the settings-change check and without a request.
    void Repair(const ProfileEdit& edit);
    // A profile file (ImportProfile) becomes the current profile and is written to the mouse
    // whatever ApplyNow says; refused (with the reason) while a profile read runs or when the
    // file is refused. The profile changes as a whole, so the check is the one that needs no
    // mouse: the import waits in the apply worker's queue until the mouse answers.
    ProfileImport ImportProfile(const QString& path);
    // The current profile with its macros to a profile file (ExportProfile).
    ChangeOutcome ExportProfile(const QString& path);
    // A backup of the whole mouse (ReadWholeMouse) as a whole-mouse job. With `fromLastRead`, the
    // active profile is decoded from the bytes of the last whole read when nothing changed the
    // mouse since (zorvanctl, whose take-over has just read it); the window, whose read may be
    // hours old, reads it again. `done` gets the backup later, or nothing with what went wrong.
    // `abort`, when given, ends it at its next read.
    using BackupDone = std::function<void(const std::optional<MouseBackup>& backup, const QString& error)>;
    void BackUpWholeMouse(bool fromLastRead, std::shared_ptr<const std::atomic<bool>> abort, WholeMouseStep step,
                          BackupDone done);
    // A whole-mouse restore: once the settings-change check allows it and `confirm` (when given)
    // agrees, the four profiles of `backup` (which fits the current model) are written as a
    // whole-mouse job (the power settings stay as they are under the option PID) and the local
    // copies take them. Refused (with the check's reason) or declined: nothing was asked of the
    // mouse. Otherwise `done` gets the result later, with what went wrong on failure; the mouse's
    // active profile is then for the caller to read again.
    using RestoreDone = std::function<void(bool ok, const QString& error)>;
    ChangeOutcome RestoreWholeMouse(const MouseBackup& backup, bool writeCheck, const std::function<bool()>& confirm,
                           WholeMouseStep step, RestoreDone done);
    // Restore defaults: once a mouse is connected (or the option GoWithNoDev is set), no profile
    // read runs, the settings-change check allows it and `ask` (when given) agrees, profile 1 is
    // back to its defaults as the current profile with the model's DEFLEVEL, and the mouse is told
    // to reset itself (a request with progress: DeviceSession::progress). Refused with the
    // reason, or declined.
    ChangeOutcome RestoreDefaults(const AskUser& ask = {});
    // Posts `request` whatever ApplyNow says.
    bool Post(const ApplyRequest& request);
    // `done` once the apply worker has written every request posted so far: how the last one
    // ended.
    void AfterWrites(ChangeDone done);
    // With ApplyNow 0, the changes kept in the current profile written as one request
    // (DeviceSession::WritePending).
    ChangeOutcome WritePending() { return session_.WritePending(); }

private:
    // `edit` on the current profile and the current DPI level, which keeps what the edit made of
    // it when the profile changed.
    Edit EditCurrent(const ProfileEdit& edit);
    // The check's `refusal`, then `ask`, then whether it may still go on: nothing when it may.
    std::optional<ChangeOutcome> Refusal(std::optional<ShownMessage> refusal, const AskUser& ask);
    // The check, EditCurrent, then its request posted (ApplyNow).
    void Change(const ProfileEdit& edit, std::optional<ShownMessage> refusal, const AskUser& ask,
                const ChangeDone& done);

    DeviceSession& session_;
};

}  // namespace zorvan
