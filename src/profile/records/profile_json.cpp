/*
 * Builds the JSON object of a profile record. Every key set becomes an array of key objects, and
 * every one of the eight DPI level records becomes an object, hidden ones included, whatever
 * dpi_level_count says. The two lighting blocks share one object shape. ReadResultToJson wraps the
 * record object together with the profile index and a DPI level that the caller supplies.
 */
#include "profile/records/profile_json.h"

#include "profile/records/record_json.h"

#include <QJsonArray>
#include <QString>

namespace zorvan {
namespace {

// The block's reserved bytes are left out.
QJsonObject LightToJson(const LightingBlock& light)
{
    return QJsonObject{{QStringLiteral("mode"), light.mode},
                       {QStringLiteral("speed"), light.speed},
                       {QStringLiteral("brightness"), light.brightness},
                       {QStringLiteral("colour"), light.colour}};
}

}  // namespace

QJsonObject ProfileToJson(const ProfileRecord& p)
{
    QJsonArray keys;
    // All key tables are written, not only the one in use, so a reader uses current_key_set to
    // pick the array that applies.
    for (const auto& set : p.Key)
        keys.append(KeySetToJson(set));
    QJsonArray levels;
    // dpi_level_count is written as stored rather than through LevelCount, so a reader must keep
    // it to 1..8 itself.
    for (const DpiLevelRecord& level : p.dpiLevels)
        levels.append(QJsonObject{{QStringLiteral("x"), level.x},
                                  {QStringLiteral("y"), level.y},
                                  {QStringLiteral("colour"), level.colour},
                                  {QStringLiteral("hidden"), level.hidden}});
    // The name stops at the first 0 unit, or after 20 units when the field has no terminator.
    const std::u16string_view name = p.Name();
    // savedDpiLevel and the reserved fields are not written, and several fields go out under short
    // names such as precision, trails and double_click.
    return QJsonObject{
        {QStringLiteral("id"), qint64(p.id)},
        {QStringLiteral("name"), QString::fromUtf16(name.data(), qsizetype(name.size()))},
        {QStringLiteral("current_key_set"), p.currentKeySet},
        {QStringLiteral("keys"), keys},
        {QStringLiteral("polling_rate"), p.pollingRate},
        {QStringLiteral("xy_separate"), p.xySeparate},
        {QStringLiteral("dpi_levels"), levels},
        {QStringLiteral("dpi_level_count"), p.dpiLevelCount},
        {QStringLiteral("sensor"), p.sensor},
        {QStringLiteral("lod"), p.lod},
        {QStringLiteral("ripple"), p.ripple},
        {QStringLiteral("angle_snapping"), p.angleSnapping},
        {QStringLiteral("sleep_time"), p.sleepTime},
        {QStringLiteral("debounce"), p.debounce},
        {QStringLiteral("light_off_moving"), p.lightOffMoving},
        {QStringLiteral("dpi_effect"), QJsonObject{{QStringLiteral("mode"), p.dpiEffectMode},
                                                   {QStringLiteral("speed"), p.dpiEffectSpeed},
                                                   {QStringLiteral("parameter"), p.dpiEffectParameter}}},
        {QStringLiteral("main_light"), LightToJson(p.mainLight)},
        {QStringLiteral("logo_light"), LightToJson(p.logoLight)},
        {QStringLiteral("wheel_lines"), p.wheelLines},
        {QStringLiteral("double_click"), p.doubleClickTime},
        {QStringLiteral("pointer_speed"), p.pointerSpeed},
        {QStringLiteral("precision"), p.enhancePrecision},
        {QStringLiteral("trails"), p.pointerTrails},
    };
}

QJsonObject ReadResultToJson(int profileIndex, int currentDpiLevel, const ProfileRecord& profile)
{
    // The level comes from the caller, not from the record's savedDpiLevel.
    return QJsonObject{{QStringLiteral("profile"), profileIndex},
                       {QStringLiteral("current_dpi_level"), currentDpiLevel},
                       {QStringLiteral("record"), ProfileToJson(profile)}};
}

}  // namespace zorvan
