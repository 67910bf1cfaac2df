/*
 * Checks and makes single edits to a ProfileRecord: key functions, DPI levels and values, polling
 * rate, lift-off distance, on/off switches, debounce, pointer settings, the three lighting zones
 * and the sleep settings. The setters check the device description's flags and the value's range
 * first and return Edit::Refused with a message, sometimes empty, before writing anything. Only
 * then do they write the fields and return Edit::Changed with apply flags and an index naming what
 * changed. Key functions go through AssignKey, which keeps a left click on another key and takes
 * the key's matrix from the defaults. The current DPI level is not in the record, so the setters
 * that change it take it by reference.
 */
#include "profile/rules/profile_edits.h"

#include "app/log.h"
#include "profile/rules/function_name.h"
#include "profile/rules/key_menu.h"
#include "profile/rules/lighting_effects.h"
#include "text/language_texts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace zorvan {
namespace {

// Limits for the checks below: the fire limits are used by FireParameter, the pointer limits by
// SetPointerSettings and the double-click limits are in milliseconds.
constexpr int kFireCountMax = 3;
constexpr int kFireIntervalMin = 10;
constexpr int kFireIntervalMax = 255;
constexpr int kPointerSpeedMin = 1;
constexpr int kPointerSpeedMax = 20;
constexpr int kWheelLinesMin = 1;
constexpr int kWheelLinesMax = 10;
constexpr int kDoubleClickMin = 200;
constexpr int kDoubleClickMax = 900;

// The refusal for a setting whose flag in the device description is zero; `what` is placed into
// the message.
Edit Unavailable(const char* what)
{
    return Edit::Refused(QStringLiteral("this model has no %1 setting").arg(QLatin1String(what)));
}

// The lighting page greys the power settings out for a mouse found under PID.
Edit LockedUnderPid(const char* what)
{
    // Used only by the sleep and light-off-while-moving setters, after their flag check passes.
    return Edit::Refused(QStringLiteral("the %1 setting is locked while the mouse is connected under product id PID")
                             .arg(QLatin1String(what)));
}

// The refusal that states the accepted range. Level callers pass the 1-based bounds 1..LevelCount,
// while the index they check is 0-based.
Edit OutOfRange(const char* what, int low, int high)
{
    return Edit::Refused(QStringLiteral("%1 must be %2..%3 on this model").arg(QLatin1String(what)).arg(low).arg(high));
}

// Inclusive at both ends.
bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

// The number of DPI levels the model allows, held to 1..kDpiLevels whatever its device section
// says.
int MaxLevels(const DeviceDescription& device)
{
    return std::clamp(device.DpiLevelCount, 1, kDpiLevels);
}

// True when some key of the active key set other than `key` is a left click. AssignKey uses it so
// the last left click cannot be reassigned.
bool OtherLeftClick(const ProfileRecord& profile, int key)
{
    const int set = profile.KeySetIndex();
    for (int k = 0; k < kKeysPerSet; ++k) {
        if (k != key && profile.Key[set][k].dwFunID == kFunLeftClick)
            return true;
    }
    return false;
}

bool DpiShown(const DeviceDescription& device)
{
    return device.ShowDpi != 0;
}

}  // namespace

// Packs the burst count into the low byte and the interval times 256 above it. Count 2 with
// interval 50 gives 2 + 12800 = 12802. An interval outside 10..255 is clamped, not refused, so 5
// becomes 10. Only a count outside 0..3 gives nothing.
std::optional<uint32_t> FireParameter(int count, int interval)
{
    if (!InRange(count, 0, kFireCountMax))
        return std::nullopt;
    const int i = std::clamp(interval, kFireIntervalMin, kFireIntervalMax);
    return uint32_t(count) + 256u * uint32_t(i);
}

// Builds a KeyAssignment from a menu code and its details, then hands it to AssignKey. The order
// of tests matters: macro and combo go by class, fire by code whatever the class, then snipe, then
// extra keys by class. Any other code is stored as it is.
Edit PickFunction(ProfileRecord& profile, int key, uint32_t code, const PickDetails& details,
                  const DeviceDescription& device, const KeyTable& defaults)
{
    if (!profile.IsValid())
        return Edit::Refused({});
    KeyAssignment record{};
    const uint32_t functionClass = FunClass(code);
    if (functionClass == kClassMacro) {
        // A zero macro id is refused with an empty message.
        if (details.macroId == 0)
            return Edit::Refused({});
        record.dwFunID = kFunMacro;
        record.dwMacroID = details.macroId;
    } else if (functionClass == kClassCombo) {
        // An all-zero combo is refused. A nonzero first byte selects kFunCombo; otherwise the
        // combo is stored as kFunComboKeysOnly.
        if (details.combo == std::array<uint8_t, 4>{})
            return Edit::Refused({});
        std::memcpy(record.stCombo, details.combo.data(), sizeof record.stCombo);
        record.dwFunID = details.combo[0] != 0 ? kFunCombo : kFunComboKeysOnly;
    } else if (FunCode(code) == FunCode(kFunFire)) {  // whatever the class
        const auto parameter = FireParameter(details.fireCount, details.fireInterval);
        if (!parameter)
            return Edit::Refused({});
        record.dwFunID = kFunFire;
        record.dwParameter = *parameter;
    } else if (IsSnipePick(code)) {
        record.dwFunID = kFunSnipe;
        record.dwParameter = uint32_t(SnipePickPosition(code));
    } else if (functionClass == kClassExtra) {
        const uint32_t index = FunCode(code);
        // The index is checked against kExtraKeys before device.ExKeys is read. An entry of 0
        // means the model has no such extra key.
        if (index >= uint32_t(kExtraKeys) || device.ExKeys[index] == 0)
            return Edit::Refused(QStringLiteral("Wrong Ex Key Index"));
        record.dwFunID = kFunExtra + index;
        record.dwParameter = uint32_t(device.ExKeys[index]);
    } else {
        record.dwFunID = code;
    }
    return AssignKey(profile, key, record, defaults);
}

// A key is editable when it lies within both the model's key count and kKeysPerSet and its KeyMask
// bit is clear. For example, KeyMask 0b100 locks key 2.
bool KeyEditable(int key, const DeviceDescription& device, const AppOptions& options)
{
    return InRange(key, 0, std::min(device.KeyCount, kKeysPerSet) - 1) && (options.KeyMask & (1 << key)) == 0;
}

bool FunctionOffered(uint32_t code, const DeviceDescription& device, const AppOptions& options,
                     const SensorTables& sensors)
{
    // The whole key menu is built on every call.
    const std::vector<KeyMenuEntry> entries = KeyMenuEntries(device, options, sensors);
    // Group rows are skipped, so a code that appears only on a heading row counts as not offered.
    return std::any_of(entries.begin(), entries.end(),
                       [code](const KeyMenuEntry& e) { return !e.groupRow && e.code == code; });
}

// `record` is taken by value because its matrix is overwritten below. Out-of-range keys and
// invalid profiles are refused with an empty message.
Edit AssignKey(ProfileRecord& profile, int key, KeyAssignment record, const KeyTable& defaults)
{
    if (!profile.IsValid() || !InRange(key, 0, kKeysPerSet - 1))
        return Edit::Refused({});
    // The mouse always keeps at least one left button.
    if (record.dwFunID != kFunLeftClick && !OtherLeftClick(profile, key))
        return Edit::Refused(GetText("tc_msg1"));
    // The matrix always comes from default set 0 for this key, whatever the caller put there.
    record.matrix = defaults[0][key].matrix;

    const int set = profile.KeySetIndex();
    // A key-set switch is written into every set, so the same key switches back from whichever set
    // is active.
    if (record.dwFunID == kFunKeySetSwitch) {
        for (int s = 0; s < kKeySets; ++s)
            profile.Key[s][key] = record;
    } else {
        // Leaving a switch: if the key was a switch in any set, every set first gets its default
        // for this key back, and then the active set gets the new record. Without this, the other
        // sets would keep the switch.
        bool switchKey = false;
        for (int s = 0; s < kKeySets; ++s)
            switchKey = switchKey || profile.Key[s][key].dwFunID == kFunKeySetSwitch;
        if (switchKey) {
            for (int s = 0; s < kKeySets; ++s)
                profile.Key[s][key] = defaults[s][key];
        }
        profile.Key[set][key] = record;
        uint32_t combo = 0;
        std::memcpy(&combo, record.stCombo, sizeof combo);
        Log("pFile->Key[%d][%d]: dwFunID=0x%x, dwMacroID=0x%08x, dwParameter=0x%08x, stCombo=0x%08x", set, key,
            record.dwFunID, record.dwMacroID, record.dwParameter, combo);
    }
    // The change names the keys block and the index of this key.
    return Edit::Changed(apply::kKeys, uint32_t(key));
}

// Puts the default back on each key of the active set whose function has no name. Changed(0, 0)
// carries no apply flags. The result is Refused with an empty message when no key needed it.
Edit RepairUnnamedKeys(ProfileRecord& profile, const DeviceDescription& device, const AppOptions& options,
                       const SensorTables& sensors, const KeyTable& defaults)
{
    if (!profile.IsValid())
        return Edit::Refused({});
    const int set = profile.KeySetIndex();
    bool repaired = false;
    for (int k = 0; k < std::clamp(device.KeyCount, 0, kKeysPerSet); ++k) {
        if (FunctionName(profile.Key[set][k], device, options, sensors).isEmpty()) {
            profile.Key[set][k] = defaults[set][k];
            repaired = true;
        }
    }
    return repaired ? Edit::Changed(0, 0) : Edit::Refused({});
}

// Finds the table value closest to `value`. The count is held to the table's capacity, so a bad
// Count cannot read past Values. With 400, 800 and 1600 and a request of 1200, both 800 and 1600
// are 400 away and 800 is kept. An empty table gives nothing.
std::optional<int> NearestDpi(const SensorDpiTable& table, int value)
{
    const int count = std::clamp(table.Count, 0, kSensorValues);
    std::optional<int> best;
    int64_t bestDistance = 0;
    for (int i = 0; i < count; ++i) {
        const int v = table.Values[size_t(i)];
        // In 64 bits: a value from an imported file can be anything an int holds.
        const int64_t distance = std::llabs(int64_t(v) - value);
        // Strictly smaller only: on a tie the lower position stays.
        if (!best || distance < bestDistance) {
            best = v;
            bestDistance = distance;
        }
        // An exact match cannot be beaten, so the search ends there.
        if (distance == 0)
            break;
    }
    return best;
}

// `level` is 0-based. X, and Y or X again, must both be values in the sensor's table. A refusal
// names the nearest value the sensor offers.
Edit SetDpiValue(ProfileRecord& profile, int level, int x, std::optional<int> y, const DeviceDescription& device,
                 const SensorTables& sensors)
{
    if (!DpiShown(device))
        return Unavailable("DPI");
    if (!InRange(level, 0, profile.LevelCount() - 1))
        return OutOfRange("the DPI level", 1, profile.LevelCount());
    // A separate Y while X/Y is joined is refused rather than silently dropped.
    if (y && profile.xySeparate == 0)
        return Edit::Refused(QStringLiteral("a separate Y value needs separate X/Y turned on"));
    for (const int value : {x, y.value_or(x)}) {
        if (sensors.DpiIndex(device.Sensor, value) < 0) {
            const SensorDpiTable* table = sensors.Find(device.Sensor);
            const auto nearest = table ? NearestDpi(*table, value) : std::nullopt;
            if (!nearest)
                return Edit::Refused(QStringLiteral("the sensor of this model has no DPI table"));
            return Edit::Refused(QStringLiteral("the sensor does not offer %1 DPI; the nearest value it offers is %2")
                                     .arg(value)
                                     .arg(*nearest));
        }
    }
    DpiLevelRecord& record = profile.dpiLevels[level];
    record.x = x;
    // When X/Y is joined, Y follows X. When it is separate and no Y is given, Y keeps its value.
    if (profile.xySeparate == 0)
        record.y = x;
    else if (y)
        record.y = *y;
    return Edit::Changed(apply::kDpiLevels, uint32_t(level));
}

// With syncChangeDpiLevel, the current level is reset to 0 and the change also carries the
// current-level flag so that it is written as well. Levels above the new count are left as they
// are.
Edit SetLevelCount(ProfileRecord& profile, int count, const DeviceDescription& device, bool syncChangeDpiLevel,
                   int& currentDpiLevel)
{
    if (!DpiShown(device))
        return Unavailable("DPI");
    if (!InRange(count, 1, MaxLevels(device)))
        return OutOfRange("the number of DPI levels", 1, MaxLevels(device));
    profile.dpiLevelCount = count;
    if (!syncChangeDpiLevel)
        return Edit::Changed(apply::kDpiLevelCount, 0);
    currentDpiLevel = 0;
    return Edit::Changed(apply::kDpiLevelCount | apply::kCurrentDpiLevel, 0);
}

// Turning separate X/Y on or off copies X into Y on every level, and all levels are marked changed
// through apply::kAll.
Edit SetXYSeparate(ProfileRecord& profile, bool on, const DeviceDescription& device)
{
    if (!DpiShown(device) || device.ShowXY == 0)
        return Unavailable("separate X/Y DPI");
    profile.xySeparate = on ? 1 : 0;
    for (DpiLevelRecord& level : profile.dpiLevels)
        level.y = level.x;
    return Edit::Changed(apply::kDpiLevels, apply::kAll);
}

Edit SetDpiColour(ProfileRecord& profile, int level, int32_t colour, const DeviceDescription& device)
{
    // Refused when the model shows no level colours or marks them read-only.
    if (!DpiShown(device) || device.ShowDpiColor == 0 || device.DpiColorReadOnly != 0)
        return Unavailable("DPI level colour");
    if (!InRange(level, 0, profile.LevelCount() - 1))
        return OutOfRange("the DPI level", 1, profile.LevelCount());
    // The top byte is masked off, keeping 24-bit RGB.
    profile.dpiLevels[level].colour = colour & 0xFFFFFF;
    return Edit::Changed(apply::kDpiColours, uint32_t(level));
}

// Writes only the caller's currentDpiLevel; the profile is read, not changed.
Edit SetCurrentLevel(const ProfileRecord& profile, int level, const DeviceDescription& device, int& currentDpiLevel)
{
    if (!DpiShown(device) || device.SetDpiByClick == 0)
        return Edit::Refused(QStringLiteral("this model's current DPI level is chosen with the mouse's DPI button "
                                            "(its device section does not set SetDPIByClick)"));
    if (!InRange(level, 0, profile.LevelCount() - 1))
        return OutOfRange("the DPI level", 1, profile.LevelCount());
    currentDpiLevel = level;
    return Edit::Changed(apply::kCurrentDpiLevel, 0);
}

Edit SetPollingRate(ProfileRecord& profile, int hz, const DeviceDescription& device)
{
    if (device.ShowUsbRate == 0)
        return Unavailable("polling rate");
    // Each accepted frequency maps to the model's rate constant; any other value is refused.
    static constexpr std::array<std::pair<int, int32_t>, 4> kRates = {
        {{125, kRate125}, {250, kRate250}, {500, kRate500}, {1000, kRate1000}}};
    for (const auto& [rate, value] : kRates) {
        if (rate == hz) {
            profile.pollingRate = value;
            return Edit::Changed(apply::kPollingRate, 0);
        }
    }
    return Edit::Refused(QStringLiteral("the polling rate must be 125, 250, 500 or 1000"));
}

Edit SetLod(ProfileRecord& profile, int mm, const DeviceDescription& device)
{
    if (device.ShowLOD == 0)
        return Unavailable("lift-off distance");
    if (mm != 1 && mm != 2)
        return Edit::Refused(QStringLiteral("the lift-off distance must be 1 or 2 (mm)"));
    profile.lod = mm;
    return Edit::Changed(apply::kLod, 0);
}

Edit SetRipple(ProfileRecord& profile, bool on, const DeviceDescription& device)
{
    if (device.ShowRipple == 0)
        return Unavailable("ripple control");
    profile.ripple = on ? 1 : 0;
    return Edit::Changed(apply::kRipple, 0);
}

Edit SetAngleSnapping(ProfileRecord& profile, bool on, const DeviceDescription& device)
{
    if (device.ShowFixLine == 0)
        return Unavailable("angle snapping");
    profile.angleSnapping = on ? 1 : 0;
    return Edit::Changed(apply::kAngleSnapping, 0);
}

Edit SetDebounce(ProfileRecord& profile, int ms, const DeviceDescription& device, const AppOptions& options)
{
    if (device.ShowDebounce == 0)
        return Unavailable("debounce");
    // DebounceRange packs the low bound in its low byte and the high bound in the next byte, so
    // 0x0A02 means 2..10 ms.
    const int low = options.DebounceRange & 0xFF;
    const int high = (options.DebounceRange >> 8) & 0xFF;
    if (!InRange(ms, low, high))
        return OutOfRange("the debounce time (ms)", low, high);
    profile.debounce = ms;
    return Edit::Changed(apply::kDebounce, 0);
}

// All three ranges are checked before any field is written, so one refused value leaves every
// field unchanged. An absent value keeps the current one, and kWheelOneScreen is accepted beside
// 1..10 lines.
Edit SetPointerSettings(ProfileRecord& profile, const PointerChange& change)
{
    if (change.pointerSpeed && !InRange(*change.pointerSpeed, kPointerSpeedMin, kPointerSpeedMax))
        return OutOfRange("the pointer speed", kPointerSpeedMin, kPointerSpeedMax);
    if (change.wheelLines && *change.wheelLines != kWheelOneScreen &&
        !InRange(*change.wheelLines, kWheelLinesMin, kWheelLinesMax))
        return OutOfRange("the wheel scroll lines", kWheelLinesMin, kWheelLinesMax);
    if (change.doubleClickTime && !InRange(*change.doubleClickTime, kDoubleClickMin, kDoubleClickMax))
        return OutOfRange("the double-click time (ms)", kDoubleClickMin, kDoubleClickMax);
    profile.pointerSpeed = change.pointerSpeed.value_or(profile.pointerSpeed);
    profile.wheelLines = change.wheelLines.value_or(profile.wheelLines);
    profile.doubleClickTime = change.doubleClickTime.value_or(profile.doubleClickTime);
    if (change.enhancePrecision)
        profile.enhancePrecision = *change.enhancePrecision ? 1 : 0;
    return Edit::Changed(apply::kSystemPointer, 0);
}

Edit SetMainLight(ProfileRecord& profile, const LightChange& change, const DeviceDescription& device,
                  const AppOptions& options)
{
    if (device.ShowMainEffect == 0)
        return Unavailable("main lighting");
    if (change.parameter)
        return Edit::Refused(QStringLiteral("only the DPI lighting has a parameter"));
    // Without a new mode, the speed, brightness and colour are checked against the effect already
    // set.
    const int mode = change.mode.value_or(profile.mainLight.mode);
    // Main effects are checked through EffectOffered and the controls come from the options,
    // unlike the logo and DPI zones, which use fixed controls.
    if (change.mode && !EffectOffered(LightZone::kMain, mode, device))
        return Edit::Refused(QStringLiteral("this model does not offer main lighting effect %1").arg(mode));
    const LedEffectOption& effect = options.LedEffect(mode);
    const EffectControls controls = ControlsOf(LightZone::kMain, mode, options);
    if (change.speed && (!controls.speed || !InRange(*change.speed, 1, SpeedSteps(LightZone::kMain))))
        return !controls.speed ? Edit::Refused(QStringLiteral("main lighting effect %1 has no speed").arg(mode))
                                  : OutOfRange("the speed", 1, SpeedSteps(LightZone::kMain));
    if (change.brightness && (!controls.brightness || !InRange(*change.brightness, 1, kBrightnessSteps)))
        return !controls.brightness
                   ? Edit::Refused(QStringLiteral("main lighting effect %1 has no brightness").arg(mode))
                   : OutOfRange("the brightness", 1, kBrightnessSteps);
    if (change.colour && !controls.colour)
        return Edit::Refused(QStringLiteral("main lighting effect %1 has no colour").arg(mode));

    LightingBlock& main = profile.mainLight;
    // A new mode resets speed and brightness to the effect's LevelA and LevelB before the change's
    // own values are laid on. So a change that gives both a mode and a speed ends with the given
    // speed.
    if (change.mode) {
        // A new effect starts from its own speed and brightness; the colour stays.
        main.mode = mode;
        main.speed = effect.LevelA;
        main.brightness = effect.LevelB;
    }
    main.speed = change.speed.value_or(main.speed);
    main.brightness = change.brightness.value_or(main.brightness);
    if (change.colour)
        main.colour = *change.colour & 0xFFFFFF;
    return Edit::Changed(apply::kLighting, apply::kLightMain);
}

Edit SetLogoLight(ProfileRecord& profile, const LightChange& change, const DeviceDescription& device)
{
    if (device.ShowLogoEffect == 0)
        return Unavailable("logo lighting");
    if (change.parameter)
        return Edit::Refused(QStringLiteral("only the DPI lighting has a parameter"));
    const int mode = change.mode.value_or(profile.logoLight.mode);
    // The logo mode is range-checked even when only the speed, brightness or colour changes, and
    // it is written back below.
    if (!InRange(mode, 0, HighestEffect(LightZone::kLogo)))
        return OutOfRange("the logo lighting effect", 0, HighestEffect(LightZone::kLogo));
    const EffectControls controls = FixedControlsOf(LightZone::kLogo, mode);
    if (change.speed && (!controls.speed || !InRange(*change.speed, 1, SpeedSteps(LightZone::kLogo))))
        return !controls.speed ? Edit::Refused(QStringLiteral("logo lighting effect %1 has no speed").arg(mode))
                               : OutOfRange("the logo speed", 1, SpeedSteps(LightZone::kLogo));
    if (change.brightness && (!controls.brightness || !InRange(*change.brightness, 1, kBrightnessSteps)))
        return !controls.brightness
                   ? Edit::Refused(QStringLiteral("logo lighting effect %1 has no brightness").arg(mode))
                   : OutOfRange("the brightness", 1, kBrightnessSteps);
    if (change.colour && !controls.colour)
        return Edit::Refused(QStringLiteral("logo lighting effect %1 has no colour").arg(mode));

    LightingBlock& logo = profile.logoLight;
    logo.mode = mode;
    logo.speed = change.speed.value_or(logo.speed);
    logo.brightness = change.brightness.value_or(logo.brightness);
    if (change.colour)
        logo.colour = *change.colour & 0xFFFFFF;
    return Edit::Changed(apply::kLighting, apply::kLightLogo);
}

Edit SetDpiLight(ProfileRecord& profile, const LightChange& change, const DeviceDescription& device)
{
    if (!DpiShown(device) || device.ShowDpiLED == 0)
        return Unavailable("DPI lighting");
    // The DPI zone takes only mode, speed and parameter; brightness or colour is refused.
    if (change.brightness || change.colour)
        return Edit::Refused(QStringLiteral("the DPI lighting has a speed (effect 1) and a parameter (effect 2) only"));
    const int mode = change.mode.value_or(profile.dpiEffectMode);
    if (!InRange(mode, 0, HighestEffect(LightZone::kDpi)))
        return OutOfRange("the DPI lighting effect", 0, HighestEffect(LightZone::kDpi));
    // Each slider shows its thumb only in its own effect.
    const EffectControls controls = FixedControlsOf(LightZone::kDpi, mode);
    if (change.speed && (!controls.speed || !InRange(*change.speed, 1, SpeedSteps(LightZone::kDpi))))
        return !controls.speed ? Edit::Refused(QStringLiteral("the DPI lighting speed belongs to effect 1"))
                               : OutOfRange("the speed", 1, SpeedSteps(LightZone::kDpi));
    if (change.parameter && (!controls.parameter || !InRange(*change.parameter, 1, kDpiParameterSteps)))
        return !controls.parameter ? Edit::Refused(QStringLiteral("the DPI lighting parameter belongs to effect 2"))
                                   : OutOfRange("the parameter", 1, kDpiParameterSteps);
    // The mode is written even when the change gives none, which leaves it unchanged.
    profile.dpiEffectMode = mode;
    profile.dpiEffectSpeed = change.speed.value_or(profile.dpiEffectSpeed);
    profile.dpiEffectParameter = change.parameter.value_or(profile.dpiEffectParameter);
    return Edit::Changed(apply::kLighting, apply::kLightDpi);
}

// The seconds must equal a nonzero entry of device.SleepValues. Zero entries are skipped both when
// matching and when listing the offered values in the message. The PID lock is checked after the
// flag check.
Edit SetSleepTime(ProfileRecord& profile, int seconds, const DeviceDescription& device, bool underPid)
{
    if (device.ShowSleep == 0)
        return Unavailable("sleep time");
    if (underPid)
        return LockedUnderPid("sleep time");
    for (const int32_t value : device.SleepValues) {
        if (value != 0 && value == seconds) {
            profile.sleepTime = seconds;
            return Edit::Changed(apply::kSleepTime, 0);
        }
    }
    QStringList offered;
    for (const int32_t value : device.SleepValues) {
        if (value != 0)
            offered << QString::number(value);
    }
    return Edit::Refused(QStringLiteral("the sleep time must be one of %1 (seconds)").arg(offered.join(QStringLiteral(", "))));
}

Edit SetLightOffMoving(ProfileRecord& profile, bool on, const DeviceDescription& device, bool underPid)
{
    // This uses the same ShowSleep flag as the sleep time, so a model without sleep time has no
    // light-off-while-moving either.
    if (device.ShowSleep == 0)
        return Unavailable("light-off-while-moving");
    if (underPid)
        return LockedUnderPid("light-off-while-moving");
    profile.lightOffMoving = on ? 1 : 0;
    return Edit::Changed(apply::kLightOffMoving, 0);
}

}  // namespace zorvan
