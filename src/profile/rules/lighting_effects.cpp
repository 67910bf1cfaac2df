/*
 * Holds the fixed effect tables of the three lighting zones, each listed in selector order with
 * off (0) last. PlaceOf turns an effect number into its index in a zone's table. The text lookup,
 * the model's offer check and the fixed controls all start from that index, while ControlsOf reads
 * the main zone's controls from the options instead.
 */
#include "profile/rules/lighting_effects.h"

#include <algorithm>
#include <array>

namespace zorvan {
namespace {

// Main effects 1 to 6 sit at places 0 to 5 and off at place 6; these are the places LedMask tests.
constexpr std::array<LightEffect, 7> kMain = {{{1, "tc_led_mode1"},
                                                 {2, "tc_led_mode2"},
                                                 {3, "tc_led_mode3"},
                                                 {4, "tc_led_mode4"},
                                                 {5, "tc_led_mode5"},
                                                 {6, "tc_led_mode6"},
                                                 {0, "tc_led_mode7"}}};
// The logo zone's effect 3 takes the text tc_led_mode4; the text keys do not follow the effect
// numbers here.
constexpr std::array<LightEffect, 4> kLogo = {{{1, "tc_led_mode1"}, {2, "tc_led_mode2"}, {3, "tc_led_mode4"}, {0, "tc_led_mode7"}}};
constexpr std::array<LightEffect, 3> kDpi = {{{1, "tc_led_mode1"}, {2, "tc_led_mode2"}, {0, "tc_led_mode7"}}};

// The effect's place in its zone's selector, or -1.
int PlaceOf(LightZone zone, int mode)
{
    const std::span<const LightEffect> effects = EffectsOf(zone);
    const auto found = std::find_if(effects.begin(), effects.end(), [mode](const LightEffect& e) { return e.mode == mode; });
    // Returns -1 when the zone has no effect with this number, e.g. mode 4 in the DPI zone.
    return found == effects.end() ? -1 : int(found - effects.begin());
}

}  // namespace

std::span<const LightEffect> EffectsOf(LightZone zone)
{
    switch (zone) {
    case LightZone::kMain: return kMain;
    case LightZone::kLogo: return kLogo;
    case LightZone::kDpi: return kDpi;
    }
    // Reached only for a value outside the three enumerators, giving an empty span.
    return {};
}

int HighestEffect(LightZone zone)
{
    // This works because off sits last and the other numbers run from 1 upward: main 7 − 1 = 6,
    // logo 3, DPI 2.
    return int(EffectsOf(zone).size()) - 1;
}

TextKey EffectTextKey(LightZone zone, int mode)
{
    const int place = PlaceOf(zone, mode);
    return place < 0 ? TextKey() : EffectsOf(zone)[size_t(place)].textKey;
}

bool EffectOffered(LightZone zone, int mode, const DeviceDescription& device)
{
    const int place = PlaceOf(zone, mode);
    if (place < 0)
        return false;
    // Main effect 3 sits at place 2, so it is offered while LedMask bit 2 (value 4) is clear. The
    // logo and DPI zones only need the effect to exist.
    return zone != LightZone::kMain || (device.LedMask & (1 << place)) == 0;
}

EffectControls ControlsOf(LightZone zone, int mode, const AppOptions& options)
{
    if (zone != LightZone::kMain)
        return FixedControlsOf(zone, mode);
    const LedEffectOption& effect = options.LedEffect(mode);
    // LevelB gives brightness, LevelA speed and ColourChoice colour; the main zone never shows the
    // parameter control.
    return {effect.LevelB != 0, effect.LevelA != 0, effect.ColourChoice != 0, false};
}

EffectControls FixedControlsOf(LightZone zone, int mode)
{
    // Off and numbers the zone lacks show no controls at all.
    if (mode == 0 || PlaceOf(zone, mode) < 0)
        return {};
    switch (zone) {
    // Falls to the empty result, since the main zone's controls come from the options in
    // ControlsOf.
    case LightZone::kMain: break;
    case LightZone::kLogo: return {true, mode != 1, mode != 3, false};
    case LightZone::kDpi: return {false, mode == 1, false, mode == 2};
    }
    return {};
}

}  // namespace zorvan
