/*
 * Fills profile records with defaults taken from a device description and the application options.
 * FillDefaults writes every field except magic, id and name, and expects a zeroed record.
 * MakeNewProfile adds the magic, a fresh time-stamp id and the given name. ResetProfileToDefaults
 * rebuilds from zero but keeps the old magic, id and reserved3. The short overloads use the
 * current device, or an empty description when none is loaded.
 */
#include "profile/rules/profile_defaults.h"

#include "app/configuration.h"
#include "macro/time_stamp_id.h"
#include "profile/rules/lighting_effects.h"
#include "text/language_texts.h"

#include <algorithm>
#include <cstring>

namespace zorvan {
namespace {

constexpr int32_t kDefaultWheelLines = 3;
constexpr int32_t kDefaultDoubleClickTime = 550;
constexpr int32_t kDefaultPointerSpeed = 10;

// Every default except magic, id and name, into a zeroed record.
void FillDefaults(ProfileRecord& p, const DeviceDescription& device, const AppOptions& options, const KeyTable& keys)
{
    // The whole key table is copied, so `keys` must have the same layout as p.Key.
    std::memcpy(p.Key, keys, sizeof p.Key);
    p.currentKeySet = 0;
    p.pollingRate = device.ReportRate;
    p.wheelLines = kDefaultWheelLines;
    p.doubleClickTime = kDefaultDoubleClickTime;
    p.pointerSpeed = kDefaultPointerSpeed;
    p.enhancePrecision = options.EnhancePrecision;

    // The record holds eight levels whatever DM says.
    const int levels = std::clamp(device.DpiLevelCount, 0, kDpiLevels);
    for (int i = 0; i < kDpiLevels; ++i) {
        DpiLevelRecord& level = p.dpiLevels[i];
        // Levels past the device's count are marked hidden; their x, y and colour stay at the zero
        // the record starts with.
        level.hidden = i < levels ? 0 : 1;
        if (i < levels) {
            level.x = level.y = device.DpiLevels[size_t(i)];
            level.colour = device.DpiColours[size_t(i)];
        }
    }
    p.sensor = device.Sensor;
    // DpiUiLevels wins when non-zero and is capped at kDpiLevels; for example, 0 and a
    // DpiLevelCount of 10 give kDpiLevels.
    p.dpiLevelCount = std::min(device.DpiUiLevels != 0 ? device.DpiUiLevels : device.DpiLevelCount, kDpiLevels);
    p.lod = device.ShowLOD;
    p.sleepTime = device.SleepTime;
    // A device debounce of 0 falls back to the options' value.
    p.debounce = device.Debounce != 0 ? device.Debounce : options.Debounce;
    p.lightOffMoving = device.SleepTimeCheck;
    // DpiLedMode packs mode, speed and parameter into its three low bytes: 0x050301 gives mode 1,
    // speed 3, parameter 5.
    p.dpiEffectMode = device.DpiLedMode & 0xFF;
    p.dpiEffectSpeed = (device.DpiLedMode >> 8) & 0xFF;
    p.dpiEffectParameter = (device.DpiLedMode >> 16) & 0xFF;

    const auto& led = options.LEDParam;
    p.mainLight.mode = led[0];
    p.mainLight.brightness = led[1];
    p.mainLight.speed = led[2];
    // LEDParam[3] is the lowest colour byte: 0x10, 0x20, 0x30 give 0x302010.
    p.mainLight.colour = int32_t(led[3] | (led[4] << 8) | (led[5] << 16));
    // The logo zone knows fewer modes and speeds than the main zone.
    p.logoLight = p.mainLight;
    // For example, main mode 5 becomes logo mode 1, and speed 8 becomes 5.
    if (p.logoLight.mode > HighestEffect(LightZone::kLogo))
        p.logoLight.mode = 1;
    if (p.logoLight.speed > SpeedSteps(LightZone::kLogo))
        p.logoLight.speed = SpeedSteps(LightZone::kLogo);
}

const DeviceDescription& CurrentOrEmptyDevice()
{
    // The empty description lets callers always get a reference, even before any device is loaded.
    static const DeviceDescription empty;
    const DeviceDescription* device = CurrentDevice();
    return device != nullptr ? *device : empty;
}

std::u16string_view Utf16(const QString& text)
{
    // The view points into `text`'s buffer, so it must not outlive the QString;
    // ResetProfileToDefaults uses it before `name` goes out of scope.
    return {reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())};
}

}  // namespace

ProfileRecord MakeNewProfile(std::u16string_view name, const DeviceDescription& device, const AppOptions& options,
                             const KeyTable& keys)
{
    ProfileRecord p{};
    p.magic = kProfileMagic;
    p.id = NewTimeStampId();
    FillDefaults(p, device, options, keys);
    p.SetName(name);
    return p;
}

ProfileRecord MakeNewProfile(std::u16string_view name)
{
    return MakeNewProfile(name, CurrentOrEmptyDevice(), Options(), Config().defaultKeys);
}

void ResetProfileToDefaults(ProfileRecord& profile)
{
    ProfileRecord p{};
    p.magic = profile.magic;
    p.id = profile.id;
    // reserved3 is carried over byte for byte; every other field is rebuilt from the zeroed
    // record.
    std::memcpy(p.reserved3, profile.reserved3, sizeof p.reserved3);
    FillDefaults(p, CurrentOrEmptyDevice(), Options(), Config().defaultKeys);
    const QString name = GetText("tc_msg14");
    p.SetName(Utf16(name));
    profile = p;
}

}  // namespace zorvan
