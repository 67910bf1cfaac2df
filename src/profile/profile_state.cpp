/*
 * Owns the process-wide ProfileState and the functions that read or edit it. Each function holds
 * profileLock for its whole body, so threads see whole copies and never half-applied edits. While
 * reports are being kept, edits and DPI levels that come from the mouse are also stored in
 * reportsDuringRead.
 */
#include "profile/profile_state.h"

#include "app/log.h"

#include <algorithm>

namespace zorvan {

int DpiLevelFromMouse(int value, int levels)
{
    // For example, levels 12 still allows only 0..7, and value 5 with levels 5 returns -1.
    const int known = std::min(levels, kDpiLevels);
    if (value >= 0 && value < known)
        return value;
    Log("DPI level %d from the mouse is not one of its %d levels: taken as unknown", value, known);
    return -1;
}

ProfileState& Profiles()
{
    // A function-local static is initialised once, even when several threads make the first call.
    static ProfileState state;
    return state;
}

bool EditCurrentProfile(const std::function<void(ProfileRecord&)>& edit)
{
    ProfileState& state = Profiles();
    std::lock_guard lock(state.profileLock);
    ProfileRecord* current = state.profiles.Current();
    if (current == nullptr)
        return false;
    // The same edit is also made to the stored record when that record belongs to the current
    // index, keeping the two equal.
    if (state.storeRecord && state.storeRecord->first == state.profiles.CurrentIndex())
        edit(state.storeRecord->second);
    edit(*current);
    return true;
}

bool EditCurrentProfileFromMouse(const std::function<void(ProfileRecord&)>& edit)
{
    ProfileState& state = Profiles();
    std::lock_guard lock(state.profileLock);
    // The edit is kept even when there is no current profile, because the push comes before the
    // null check.
    if (state.reportsDuringRead.recording)
        state.reportsDuringRead.edits.push_back(edit);
    ProfileRecord* current = state.profiles.Current();
    if (current == nullptr)
        return false;
    edit(*current);
    return true;
}

void SetDpiLevelFromMouse(int level)
{
    ProfileState& state = Profiles();
    std::lock_guard lock(state.profileLock);
    if (state.reportsDuringRead.recording)
        state.reportsDuringRead.dpiLevel = level;
    // The level is always stored; recording only adds a second copy.
    Profiles().dpiLevel.store(level);
}

void StartKeepingReports()
{
    ProfileState& state = Profiles();
    std::lock_guard lock(state.profileLock);
    // Any earlier recording is discarded before a new one starts.
    state.reportsDuringRead = {};
    state.reportsDuringRead.recording = true;
}

void StopKeepingReports()
{
    ProfileState& state = Profiles();
    std::lock_guard lock(state.profileLock);
    state.reportsDuringRead = {};
}

std::optional<ProfileRecord> CurrentProfileCopy()
{
    ProfileState& state = Profiles();
    std::lock_guard lock(state.profileLock);
    const ProfileRecord* current = state.profiles.Current();
    if (current == nullptr)
        return std::nullopt;
    // The copy is made while the lock is still held.
    return *current;
}

ProfileView CurrentView()
{
    ProfileState& state = Profiles();
    std::lock_guard lock(state.profileLock);
    ProfileView view;
    view.index = state.profiles.CurrentIndex();
    // With no current profile, the view keeps a default profile but still carries the index and
    // the DPI level.
    if (const ProfileRecord* current = state.profiles.Current())
        view.profile = *current;
    view.dpiLevel = state.dpiLevel.load();
    return view;
}

std::optional<ProfileRecord> ProfileCopy(int index)
{
    ProfileState& state = Profiles();
    std::lock_guard lock(state.profileLock);
    const ProfileRecord* record = state.profiles.At(index);
    if (record == nullptr)
        return std::nullopt;
    return *record;
}

std::optional<ModelIds> LoadedStoreModel()
{
    ProfileState& state = Profiles();
    std::lock_guard lock(state.profileLock);
    // Returns nothing until the profiles are loaded, whatever storeModel holds.
    if (!state.profiles.IsLoaded())
        return std::nullopt;
    return state.storeModel;
}

MacroNameTable MacroNamesCopy()
{
    ProfileState& state = Profiles();
    std::lock_guard lock(state.profileLock);
    return state.macroNames;
}

}  // namespace zorvan
