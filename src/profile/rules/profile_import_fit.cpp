/*
 * Fits a profile read from a file to the current mouse in place and builds the request that writes
 * it. FitImportToModel checks the sensor's DPI table first, then clamps the level count, snaps
 * every level to the table, sets the sensor and fits the keys. Each helper appends its user-facing
 * lines to the one `fit.changes` list, which is logged at the end. ImportRequest is independent
 * and depends only on what the model shows.
 */
#include "profile/rules/profile_import_fit.h"

#include "app/configuration.h"
#include "app/log.h"
#include "app/sensor_tables.h"
#include "profile/records/function_codes.h"
#include "profile/rules/profile_edits.h"

#include <algorithm>

namespace zorvan {
namespace {

// The DPI levels as the sensor can take them; the levels in use that changed are reported.
void FitDpiLevels(ProfileRecord& record, const SensorDpiTable& table, QStringList& changes)
{
    for (int i = 0; i < kDpiLevels; ++i) {
        DpiLevelRecord& level = record.dpiLevels[i];
        const int x = level.x;
        const int y = level.y;
        // The caller refuses a sensor without values, so there is always a nearest one.
        level.x = NearestDpi(table, x).value_or(x);
        level.y = NearestDpi(table, y).value_or(y);
        // Hidden levels are fitted too, but only levels below LevelCount() are reported.
        if (i >= record.LevelCount() || (level.x == x && level.y == y))
            continue;
        changes << (x == y ? QStringLiteral("DPI level %1: %2 became %3, the nearest value this mouse offers")
                                 .arg(i + 1).arg(x).arg(level.x)
                           : QStringLiteral("DPI level %1: %2 x %3 became %4 x %5, the nearest values this mouse offers")
                                 .arg(i + 1).arg(x).arg(y).arg(level.x).arg(level.y));
    }
}

void FitLevelCount(ProfileRecord& record, const DeviceDescription& device, QStringList& changes)
{
    // A DpiLevelCount of 0 or less means the record's full kDpiLevels; a larger one is capped at
    // kDpiLevels.
    const int levels = device.DpiLevelCount > 0 ? std::min(int(device.DpiLevelCount), kDpiLevels) : kDpiLevels;
    const int count = record.dpiLevelCount;
    // For example, a file count of 0 becomes 1, and a count of 6 on a 4-level mouse becomes 4.
    record.dpiLevelCount = std::clamp(count, 1, levels);
    // The hidden flags are rewritten from the clamped count even when the count did not change.
    for (int i = 0; i < kDpiLevels; ++i)
        record.dpiLevels[i].hidden = i < record.dpiLevelCount ? 0 : 1;
    if (record.dpiLevelCount != count)
        changes << QStringLiteral("DPI levels in use: %1 became %2 (this mouse has %3)").arg(count).arg(record.dpiLevelCount).arg(levels);
}

void FitKeys(ProfileRecord& record, const ProfileRecord& layout, const DeviceDescription& device,
             const std::function<bool(uint32_t)>& macroKnown, QStringList& changes)
{
    for (int set = 0; set < kKeySets; ++set) {
        for (int k = 0; k < kKeysPerSet; ++k) {
            KeyAssignment& key = record.Key[set][k];
            // Read before the key may be replaced, so a default taken from the key tables also
            // gets this model's matrix position.
            const uint32_t matrix = layout.Key[set][k].matrix;
            // macroKnown is consulted only for keys whose class is a macro.
            if (key.Major() == kClassMacro && !macroKnown(key.dwMacroID)) {
                key = device.KeyTables[set][k];
                changes << QStringLiteral("key %1 of key set %2: its macro is neither in the file nor in the macro "
                                          "library, so the key is back to its default")
                               .arg(k + 1).arg(set + 1);
            }
            key.matrix = matrix;
        }
    }
}

}  // namespace

ImportFit FitImportToModel(ProfileRecord& record, const ProfileRecord& layout, const DeviceDescription& device,
                           const std::function<bool(uint32_t)>& macroKnown)
{
    ImportFit fit;
    if (device.ShowDpi) {
        const SensorDpiTable* table = Config().sensors.Find(device.Sensor);
        // Returns before `record` is touched.
        if (table == nullptr || table->Count <= 0) {
            fit.refusal = QStringLiteral("This profile cannot be imported: the sensor of this mouse (0x%1) offers no "
                                         "DPI values for its DPI levels.")
                              .arg(unsigned(device.Sensor), 0, 16);
            Log("ImportProfile: sensor 0x%x has no DPI values", unsigned(device.Sensor));
            return fit;
        }
        FitLevelCount(record, device, fit.changes);
        FitDpiLevels(record, *table, fit.changes);
    }
    // Set whether or not the model shows DPI.
    record.sensor = device.Sensor;
    FitKeys(record, layout, device, macroKnown, fit.changes);
    for (const QString& change : fit.changes)
        Log("ImportProfile: %s", change.toUtf8().constData());
    return fit;
}

ApplyRequest ImportRequest(const DeviceDescription& device, bool underPid)
{
    // Starts from every import area and clears those the model does not show.
    uint32_t flags = apply::kImportFlags;
    const auto leaveOut = [&flags](bool missing, uint32_t areas) {
        if (missing)
            flags &= ~areas;
    };
    leaveOut(device.ShowDpi == 0, apply::kDpiLevelCount);
    leaveOut(device.ShowLOD == 0, apply::kLod);
    leaveOut(device.ShowRipple == 0, apply::kRipple);
    leaveOut(device.ShowFixLine == 0, apply::kAngleSnapping);
    leaveOut(device.ShowDebounce == 0, apply::kDebounce);
    // Both power areas are dropped together, also when the mouse is under the option PID.
    leaveOut(device.ShowSleep == 0 || underPid, apply::kSleepTime | apply::kLightOffMoving);
    // kAll as data writes every key, level and zone of the kept areas.
    return {flags, apply::kAll};
}

}  // namespace zorvan
