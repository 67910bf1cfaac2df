#pragma once
// Export and import of one profile with the macros its macro keys use (".qxa", 10444 bytes:
// the record, then up to ten 834-byte macro records). The file dialogs are the caller's; these
// take the chosen path. What the user must see comes back in the outcome, for the caller to show.
#include "profile/records/apply_request.h"
#include "profile/session/change_outcome.h"
#include "profile/session/profile_state.h"

#include <QString>
#include <QStringList>


namespace zorvan {

constexpr qsizetype kProfileExportSize = 10444;
constexpr int kProfileExportMacros = 10;

// Writes the current profile of `state` (with the current DPI level in its saved-level field) and the
// library macros its macro keys use to `filePath`, each macro once (keys sharing a macro share
// its record), at most ten. Failed with "Create profile failed." when the file cannot be
// written; refused, with nothing to tell, without a current profile.
ChangeOutcome ExportProfile(ProfileState& state, const QString& filePath);

// How an import ended and, when made, what it asks of its caller.
struct ProfileImport {
    ChangeOutcome outcome;  // refused with its reason; made with the changes as a warning
    ApplyRequest request;   // post it (whatever ApplyNow says): it writes the profile to the mouse
    QStringList changes;    // what was changed to fit the mouse

    explicit operator bool() const { return outcome.Made(); }
};

// Reads `filePath` and makes it the current profile of `state` (keeping the current profile's id), after
// merging its macros into the library (same id → the library macro is overwritten; otherwise
// added with a new id) and fitting it to the current model (FitImportToModel; the changes are
// told in one "Warning" message). `underPid`: the mouse was found under the option PID, so its
// power settings are not written. Refused with the reason (nothing changes) for an unreadable
// file, for a record that is not a profile, when the profile cannot be fitted or its macros do
// not fit into the library; refused with nothing to tell without a current profile. The
// settings editor runs it (no import while a profile read runs) and posts the request.
ProfileImport ImportProfile(ProfileState& state, const QString& filePath, bool underPid = false);

}  // namespace zorvan
