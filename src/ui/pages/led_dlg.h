#pragma once
// CLedDlg: the lighting page. The effect, brightness, speed and colour of the mouse's main light
// zone and of its logo zone (each where the model has it), the sleep time and light-off while
// moving. Which sliders and colour controls an effect shows comes from the effect options
// (LedOpt) for the main zone and from the logo effect for the logo zone. Every change goes
// through the one editing path for lighting (port.ChangeLighting: the lighting-lock query
// before the request); the controls then show the profile again. What the mouse reports of its
// lighting is shown as it arrives.
#include "profile/rules/lighting_effects.h"
#include "ui/pages/page_widget.h"

#include <array>
#include <vector>

class QLineEdit;

namespace zorvan {

class CColorBtnDlg;
class CColourCell;
class CColourGradient;
class CComboBtn;
class CPngBtn;
class CPngSliderBar;

class CLedDlg : public PageWidget {
    Q_OBJECT
public:
    enum Zone { kMain, kLogo };
    static constexpr int kPresets = 14;
    // The preset cells' colours, red in the low byte.
    static const std::array<int32_t, kPresets> kPresetColours;

    CLedDlg(const PageContext& context, QWidget* parent);

    void LayoutForDevice() override;
    void RefreshFromProfile() override;
    void RefreshTexts() override;

    // The sleep list's text of `seconds`: whole minutes from 60 s on.
    static QString SleepText(int seconds, const LanguageTexts& texts);

    // ---- The controls, for the window's tests ----
    CComboBtn* Effect(Zone zone) const { return zones_[zone].effect; }
    CPngSliderBar* Brightness(Zone zone) const { return zones_[zone].brightness; }
    CPngSliderBar* Speed(Zone zone) const { return zones_[zone].speed; }
    CPngBtn* BrightnessLabel() const { return brightnessLabel_; }
    CPngBtn* SpeedLabel() const { return speedLabel_; }
    CColorBtnDlg* Result() const { return result_; }
    QLineEdit* ColourField(int index) const { return fields_[size_t(index)]; }
    CColourCell* Preset(int index) const { return presets_[size_t(index)]; }
    CColourGradient* Gradient() const { return gradient_; }
    CComboBtn* SleepSelector() const { return sleep_; }
    CPngBtn* LightOffBox() const { return lightOff_; }
    // Where a preset cell and the colour gradient lie on the page.
    QRect PresetRect(int index) const;
    QRect GradientRect() const;
    // The colour swatch and fields show; the gradient and the presets, always shown, take
    // colours only then.
    bool ColourControlsShown() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct ZoneControls {
        CComboBtn* effect = nullptr;
        CPngSliderBar* brightness = nullptr;
        CPngSliderBar* speed = nullptr;
    };

    void BuildZone(Zone zone);
    void BuildColourControls();
    void BuildColourPickers();
    void BuildPowerControls();
    bool HasZone(Zone zone) const;
    static LightZone LightZoneOf(Zone zone) { return zone == kMain ? LightZone::kMain : LightZone::kLogo; }
    EffectControls ShowsOf(Zone zone, int mode) const;
    // The zone's controls as the profile has them; the shared labels and colour controls
    // follow the zone shown last.
    void ShowZone(Zone zone, const ProfileRecord& profile);
    void ShowColour(int32_t colour);
    // The gradient and the presets usable (with the hand cursor) while the colour controls show.
    void EnableColourPickers();
    // The gradient, then the presets in cell order.
    std::vector<QWidget*> ColourPickers() const;
    void FillEffectList(Zone zone);
    void FillSleepList();
    // The zone whose colour the colour controls edit.
    Zone ColourZone() const;

    // A lighting change for the current model (nothing without one); the controls then show
    // the profile.
    void Change(const ProfileEdit& edit);
    // A change of the main or the logo zone.
    void ChangeZone(Zone zone, const LightChange& change);
    void OnSlider(Zone zone, bool speed, int value);
    void OnFieldEdited(int index);
    // A colour picked in the gradient or the presets: the open pop-up closes and, when the
    // settings may change, the colour is taken.
    void PickColour(int32_t colour);
    // A colour picked or typed: shown, then stored.
    void TakeColour(int32_t colour);
    int32_t FieldsColour() const;

    QImage background_;
    QImage mouse_;
    std::array<ZoneControls, 2> zones_{};
    CPngBtn* brightnessLabel_ = nullptr;
    CPngBtn* speedLabel_ = nullptr;
    CColorBtnDlg* result_ = nullptr;
    std::array<QLineEdit*, 3> fields_{};
    CColourGradient* gradient_ = nullptr;
    std::array<CColourCell*, kPresets> presets_{};
    CPngBtn* lightOff_ = nullptr;
    CComboBtn* sleep_ = nullptr;
    bool colourShown_ = false;
};

}  // namespace zorvan
