#pragma once
// What one edit of the current profile works on: the record and the current DPI level, which
// the editor takes and keeps together, and what the editing rules need to know besides (the
// model, the options, the sensor tables, the default keys, whether the mouse was found under
// the option PID). The settings editor builds it under the profile lock; an edit never keeps
// a reference past its call.
#include "app/app_options.h"
#include "app/device_description.h"
#include "app/sensor_tables.h"
#include "profile/profile_edits.h"
#include "profile/profile_record.h"

#include <functional>

namespace zorvan {

struct EditTarget {
    ProfileRecord& profile;
    int& dpiLevel;  // 0-based, -1 while unknown
    const DeviceDescription& device;
    const AppOptions& options;
    const SensorTables& sensors;
    const KeyTable& defaultKeys;
    bool underPid = false;
};

// An edit of the current profile by the editing rules (profile_edits.h).
using ProfileEdit = std::function<Edit(EditTarget&)>;

}  // namespace zorvan
