/*
 * Keeps the profile set, the local store's record and the reports kept during a read under
 * profileLock, taken for each method's whole body; readers get copies. Page edits reach the
 * current profile and the store's copy of it; mouse reports reach only the current profile and,
 * while recording, are also queued.
 */
#include "profile/session/profile_state.h"

#include "app/log.h"

#include <algorithm>

namespace zorvan {

// -1 stands for unknown: with 4 known levels, 3 is returned and 4 gives -1.
int DpiLevelFromMouse(int value, int levels)
{
    const int known = std::min(levels, kDpiLevels);
    if (value >= 0 && value < known)
        return value;
    Log("DPI level %d from the mouse is not one of its %d levels: taken as unknown", value, known);
    return -1;
}

bool ProfileState::EditCurrent(const std::function<void(ProfileRecord&)>& edit)
{
    std::lock_guard lock(profileLock);
    ProfileRecord* current = profiles.Current();
    if (current == nullptr)
        return false;
    // The store's record is edited only when it holds the current index, so the saved store
    // matches the page.
    if (storeRecord && storeRecord->first == profiles.CurrentIndex())
        edit(storeRecord->second);
    edit(*current);
    return true;
}

bool ProfileState::EditCurrentFromMouse(const std::function<void(ProfileRecord&)>& edit)
{
    std::lock_guard lock(profileLock);
    // The edit is queued before the null check, so it is kept even while no profile is current.
    if (reportsDuringRead.recording)
        reportsDuringRead.edits.push_back(edit);
    ProfileRecord* current = profiles.Current();
    if (current == nullptr)
        return false;
    edit(*current);
    return true;
}

void ProfileState::SetDpiLevelFromMouse(int level)
{
    std::lock_guard lock(profileLock);
    if (reportsDuringRead.recording)
        reportsDuringRead.dpiLevel = level;
    dpiLevel.store(level);
}

void ProfileState::StartKeepingReports()
{
    std::lock_guard lock(profileLock);
    // Resetting first drops whatever an earlier read left.
    reportsDuringRead = {};
    reportsDuringRead.recording = true;
}

void ProfileState::StopKeepingReports()
{
    std::lock_guard lock(profileLock);
    reportsDuringRead = {};
}

std::optional<ProfileRecord> ProfileState::CurrentCopy()
{
    std::lock_guard lock(profileLock);
    const ProfileRecord* current = profiles.Current();
    if (current == nullptr)
        return std::nullopt;
    return *current;
}

ProfileView ProfileState::View()
{
    std::lock_guard lock(profileLock);
    ProfileView view;
    view.index = profiles.CurrentIndex();
    if (const ProfileRecord* current = profiles.Current())
        view.profile = *current;
    view.dpiLevel = dpiLevel.load();
    return view;
}

std::optional<ProfileRecord> ProfileState::Copy(int index)
{
    std::lock_guard lock(profileLock);
    const ProfileRecord* record = profiles.At(index);
    if (record == nullptr)
        return std::nullopt;
    return *record;
}

std::optional<ModelIds> ProfileState::LoadedStoreModel()
{
    std::lock_guard lock(profileLock);
    // nullopt until the profiles are loaded, whatever storeModel holds.
    if (!profiles.IsLoaded())
        return std::nullopt;
    return storeModel;
}

MacroNameTable ProfileState::MacroNamesCopy()
{
    std::lock_guard lock(profileLock);
    return macroNames;
}

}  // namespace zorvan
