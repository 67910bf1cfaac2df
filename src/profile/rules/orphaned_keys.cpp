/*
 * Scans all key sets and keys, and returns a macro-class key whose macro id the library lacks to
 * the device default for that same set and key.
 */
#include "profile/rules/orphaned_keys.h"

#include "app/function_catalogue.h"

namespace zorvan {

bool ResetOrphanedKeys(ProfileRecord& record, const DeviceDescription& device, const MacroLibrary& library)
{
    bool reset = false;
    for (int set = 0; set < kKeySets; ++set) {
        for (int key = 0; key < kKeysPerSet; ++key) {
            KeyAssignment& assignment = record.Key[set][key];
            // Only the low 24 bits of dwMacroID are looked up; keys of any other class are never
            // touched.
            if (assignment.Major() != kClassMacro || library.Contains(assignment.dwMacroID & 0xFFFFFF))
                continue;
            assignment = device.KeyTables[set][key];
            reset = true;
        }
    }
    return reset;
}

}  // namespace zorvan
