#pragma once
// The lighting effects of the three zones, as the lighting page, the DPI page, zorvanctl and the
// editing rules all see them: the effects of a zone in the order its selector lists them, the
// language text naming each, which of them the model offers, and which controls each shows
// (only those values can change while it is on). Effect 0 is off in every zone.
#include "app/app_options.h"
#include "app/device_description.h"
#include "text/text_keys.h"

#include <span>

namespace zorvan {

enum class LightZone { kMain, kLogo, kDpi };

// The steps of the effects' sliders: brightness 1..10; speed 1..10, in the logo zone 1..5; the
// DPI lighting's parameter 1..5.
constexpr int kBrightnessSteps = 10;
constexpr int kDpiParameterSteps = 5;
constexpr int SpeedSteps(LightZone zone)
{
    return zone == LightZone::kLogo ? 5 : 10;
}

struct LightEffect {
    int mode;
    TextKey textKey;  // tc_led_modeN
};

// Main 1..6, logo 1..3, DPI 1..2, then off.
std::span<const LightEffect> EffectsOf(LightZone zone);
// The highest effect number of the zone.
int HighestEffect(LightZone zone);
// The text naming effect `mode` of the zone; no key for a number the zone does not have.
TextKey EffectTextKey(LightZone zone, int mode);

// The model offers effect `mode`: the zone has it and, in the main zone, the model's LedMask has
// no bit at the effect's place in the selector (effect n at n - 1, off at 6).
bool EffectOffered(LightZone zone, int mode, const DeviceDescription& device);

struct EffectControls {
    bool brightness = false;
    bool speed = false;
    bool colour = false;
    bool parameter = false;
};
// The controls effect `mode` shows. Main: as cfg.ini's effect options say (LevelB brightness,
// LevelA speed, ColourChoice colour; off and an unknown number take the seventh option's);
// the others as FixedControlsOf.
EffectControls ControlsOf(LightZone zone, int mode, const AppOptions& options);
// Logo: 1 brightness and colour, 2 all three, 3 brightness and speed; DPI: 1 speed,
// 2 parameter; off and unknown effects (and the main zone, which the options decide) none.
EffectControls FixedControlsOf(LightZone zone, int mode);

}  // namespace zorvan
