#pragma once
// What one edit of the current profile works on: the record and the current DPI level, which
// the editor takes and keeps together, and what the editing rules need to know besides (the
// model, the options, the sensor tables, the default keys, whether the mouse was found under
// the option PID). The settings editor builds it under the profile lock; an edit never keeps
// a reference past its call. zorvanctl's `apply` tries its edits on a copy with the same
// context before it makes them.
#include "app/app_options.h"
#include "app/device_description.h"
#include "app/sensor_tables.h"
#include "profile/rules/profile_edits.h"
#include "profile/records/profile_record.h"

#include <functional>

namespace zorvan {

// What the editing rules read besides the record and the level.
struct EditContext {
    const DeviceDescription& device;
    const AppOptions& options;
    const SensorTables& sensors;
    const KeyTable& defaultKeys;
    bool underPid = false;
};

// The context the configuration gives for `device`: its options, sensor tables and default keys.
EditContext ConfiguredEditContext(const DeviceDescription& device, bool underPid);

struct EditTarget : EditContext {
    EditTarget(ProfileRecord& record, int& level, const EditContext& context)
        : EditContext(context), profile(record), dpiLevel(level)
    {
    }

    ProfileRecord& profile;
    int& dpiLevel;  // 0-based, -1 while unknown
};

// An edit of the current profile by the editing rules (profile_edits.h).
using ProfileEdit = std::function<Edit(EditTarget&)>;

}  // namespace zorvan
