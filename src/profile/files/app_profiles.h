#pragma once
// Profiles that follow the application in front: which on-board profile (1..4) becomes active
// when a window of a bound application gets the focus, and the default profile for every other
// window. Kept in the data folder as a small text file that people may edit by hand:
//
//     # comment
//     follow on
//     default 1
//     2 firefox
//     3 Counter-Strike 2
//
// "follow on|off" turns the switching on or off, "default N|none" names the default profile,
// and each other line binds a window class (the rest of the line, matched without regard to
// case against both parts of the window's WM_CLASS) to a profile. The window and zorvanctl
// read and write it with these functions only.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zorvan {

struct AppBinding {
    QString windowClass;
    int profile = 1;  // 1..4
};

struct AppProfiles {
    bool follow = false;
    std::optional<int> defaultProfile;  // 1..4; none: other windows leave the profile as it is
    std::vector<AppBinding> bindings;   // one per window class (compared without regard to case)
};

// "AppProfiles.txt" in the data folder.
QString AppProfilesFile();

// The bindings in `path`. A missing file holds none. Lines that say nothing this format knows
// are left out, each described in `problems` ("line 4: ...") when given.
AppProfiles LoadAppProfiles(const QString& path, QStringList* problems = nullptr);
// Writes `profiles` to `path` as a whole (a reader never sees half a file). False, with the
// system's reason in `error`, when it cannot be written.
bool SaveAppProfiles(const QString& path, const AppProfiles& profiles, QString& error);

// Binds `windowClass` (trimmed) to `profile` (1..4), replacing its earlier binding. False, and
// nothing bound, for a class the file cannot hold: empty, more than one line, or starting with
// '#'.
bool BindApplication(AppProfiles& profiles, const QString& windowClass, int profile);
// Drops the binding of `windowClass`; false when it had none.
bool UnbindApplication(AppProfiles& profiles, const QString& windowClass);

// The profile (1..4) for a window whose WM_CLASS is (`instance`, `windowClass`): its
// application's binding, else the default. Nothing when neither applies.
std::optional<int> ProfileForWindow(const AppProfiles& profiles, const QString& instance, const QString& windowClass);

}  // namespace zorvan
