/*
 * Checks command arguments against a mouse model by running the profile-editing rules on the
 * model's own default profile, so the same rules decide both what a profile accepts and what the
 * model offers. ModelProfile builds and caches that profile for each description. CheckForModel
 * and OfferedEffects each edit a copy of it, so the cached one stays unchanged. The zone and
 * effect helpers turn names into numbers and back using the texts of the chosen language.
 */
#include "cli/model_check.h"

#include "app/configuration.h"
#include "macro/time_stamp_id.h"
#include "profile/rules/profile_defaults.h"
#include "text/language_texts.h"

#include <algorithm>
#include <map>
#include <string>

namespace zorvan::cli {
namespace {

// The pause that keeps time-stamp ids made one after another apart.
constexpr std::chrono::milliseconds kTimeStampIdPause{20};

// Hyphens and underscores become spaces, runs of spaces collapse and case is dropped, so
// "Light-Wave", "light_wave" and "light  wave" all compare equal.
QString Simplified(QString word)
{
    return word.replace(u'-', u' ').replace(u'_', u' ').simplified().toLower();
}

}  // namespace

ProfileRecord ModelProfile(const DeviceDescription& device)
{
    // Keyed by the description's address, so each description object is built once; two objects
    // with the same content are built separately.
    static std::map<const DeviceDescription*, ProfileRecord> made;
    if (const auto found = made.find(&device); found != made.end())
        return found->second;
    // Its time-stamp id is never used: no pause to keep it apart from others.
    SetTimeStampIdPause(std::chrono::milliseconds(0));
    // The pause is restored to 20 ms at once, so later ids keep their spacing.
    ProfileRecord profile = MakeNewProfile(u"", device, Options(), device.KeyTables);
    SetTimeStampIdPause(kTimeStampIdPause);
    // A description claiming 0 levels still gets 1, and one claiming more than kDpiLevels gets
    // kDpiLevels.
    profile.dpiLevelCount = std::clamp(device.DpiLevelCount, 1, kDpiLevels);
    for (int i = 0; i < kDpiLevels; ++i)
        profile.dpiLevels[i].hidden = i < profile.dpiLevelCount ? 0 : 1;
    profile.xySeparate = device.ShowXY != 0 ? 1 : 0;
    made[&device] = profile;
    return profile;
}

ModelVerdict CheckForModel(const DeviceDescription& device, const ProfileEdit& edit, const QString& allowed)
{
    ProfileRecord profile = ModelProfile(device);
    int level = 0;
    EditTarget target(profile, level, ConfiguredEditContext(device, false));
    // The rule runs on a copy of the cached profile with DPI level 0.
    const Edit result = edit(target);
    // A change means the value is allowed; an unchanged result without a message is a no-op edit
    // and is also accepted.
    if (result.IsChanged() || result.message.isEmpty())
        return {};
    QString message = result.message;
    if (!allowed.isEmpty())
        message += QStringLiteral("; this model offers ") + allowed;
    return ModelVerdict::Usage(message);
}

std::optional<LightZone> ParseZone(const QString& word)
{
    if (word == QStringLiteral("main"))
        return LightZone::kMain;
    if (word == QStringLiteral("logo"))
        return LightZone::kLogo;
    if (word == QStringLiteral("dpi"))
        return LightZone::kDpi;
    return std::nullopt;
}

QString EffectName(LightZone zone, int mode)
{
    const QString text = GetText(EffectTextKey(zone, mode)).trimmed();
    // Without a text in the language the name falls back to the number, e.g. "effect 7".
    return text.isEmpty() ? QStringLiteral("effect %1").arg(mode) : text;
}

Edit EditZone(LightZone zone, ProfileRecord& profile, const LightChange& change, const DeviceDescription& device)
{
    switch (zone) {
    case LightZone::kMain:
        return SetMainLight(profile, change, device, Options());
    case LightZone::kLogo:
        return SetLogoLight(profile, change, device);
    case LightZone::kDpi:
        return SetDpiLight(profile, change, device);
    }
    // Reached only for a zone value outside the three cases.
    return Edit::Refused({});
}

std::vector<int> OfferedEffects(LightZone zone, const DeviceDescription& device)
{
    std::vector<int> offered;
    // The loop runs one step past the highest effect and maps that step to 0: with highest 4 it
    // tries 1, 2, 3, 4, 0, so "off" ends the list.
    for (int mode = 1; mode <= HighestEffect(zone) + 1; ++mode) {
        const int m = mode > HighestEffect(zone) ? 0 : mode;
        // Each try starts from a fresh copy of the model profile, so one effect's edit cannot
        // affect the next.
        ProfileRecord profile = ModelProfile(device);
        LightChange change;
        change.mode = m;
        if (EditZone(zone, profile, change, device).IsChanged())
            offered.push_back(m);
    }
    return offered;
}

QString EffectList(LightZone zone, const DeviceDescription& device)
{
    QStringList list;
    for (const int mode : OfferedEffects(zone, device))
        list << QStringLiteral("%1 %2").arg(mode).arg(EffectName(zone, mode));
    return list.isEmpty() ? QStringLiteral("no effects") : list.join(QStringLiteral(", "));
}

QString EffectNames(LightZone zone)
{
    QStringList list;
    for (int mode = 0; mode <= HighestEffect(zone); ++mode)
        list << QStringLiteral("%1 %2").arg(mode).arg(EffectName(zone, mode));
    return list.join(QStringLiteral(", "));
}

std::optional<int> ParseEffect(LightZone zone, const QString& word)
{
    // Any number is returned here without checking it against the zone; the editing rules judge it
    // later.
    if (const std::optional<int> number = ParseInt(word))
        return number;
    if (word == QStringLiteral("off"))
        return 0;
    // Names are compared after Simplified, so "breathing" finds "Breathing".
    for (int mode = 0; mode <= HighestEffect(zone); ++mode)
        if (Simplified(EffectName(zone, mode)) == Simplified(word))
            return mode;
    return std::nullopt;
}

}  // namespace zorvan::cli
