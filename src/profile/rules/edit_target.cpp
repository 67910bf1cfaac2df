/*
 * Builds an edit context that refers to the device and to the configuration's options, sensor
 * tables and default keys.
 */
#include "profile/rules/edit_target.h"

#include "app/configuration.h"

namespace zorvan {

EditContext ConfiguredEditContext(const DeviceDescription& device, bool underPid)
{
    return {device, Options(), Config().sensors, Config().defaultKeys, underPid};
}

}  // namespace zorvan
