/*
 * Builds and runs the lighting page: an effect list with brightness and speed sliders for each of
 * the two zones, the chosen-colour button with R, G and B fields, a colour gradient and preset
 * cells, and the light-off and sleep controls. Every user change goes through Change, which hands
 * an edit to the device port and then redraws every control from the profile through
 * RefreshFromProfile. The same refresh runs when the port reports a lighting change.
 * LayoutForDevice decides which zone and power controls a model shows. colourShown_, set by
 * ShowZone, decides whether the colour pickers are usable and whether paintEvent draws their
 * captions.
 */
#include "ui/pages/led_dlg.h"

#include "app/configuration.h"
#include "skin/colour.h"
#include "skin/display_scale.h"
#include "skin/fonts.h"
#include "skin/picture_cache.h"
#include "skin/picture_ops.h"
#include "skin/skin_files.h"
#include "ui/controls/color_btn.h"
#include "ui/controls/colour_cell.h"
#include "ui/controls/colour_gradient.h"
#include "ui/controls/combo_btn.h"
#include "ui/controls/png_slider_bar.h"
#include "ui/controls/skin_accessibility.h"
#include "ui/dialogs/menu_dlg.h"
#include "ui/pages/page_controls.h"

#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace zorvan {
namespace {

// Skin pixels before scaling, like the other rectangles here: paintEvent passes it through Scaled.
const QRect kPageTitleRect(43, 20, 300, 20);
constexpr int kGradientSize = 173;
constexpr int kCell = 22;
// Preset cells are 22 square, 40 apart across and 32 apart down, with seven to a row. Cell 8
// therefore sits at grid.x + 40, grid.y + 32.
constexpr int kCellStride = kCell + 18;
constexpr int kRowStride = kCell + 10;
constexpr int kCellsPerRow = 7;
// The R, G and B fields are each 45 by 20, 75 apart: R at ptRGBEdit.x, G at +75, B at +150.
constexpr int kFieldWidth = 45;
constexpr int kFieldHeight = 20;
constexpr int kFieldStride = 75;

// Turns a cfg.ini point into an unscaled rectangle; callers scale it or hand it to helpers that
// take skin rectangles.
QRect At(const Point& p, int w, int h)
{
    return QRect(p.x, p.y, w, h);
}

}  // namespace

// Listed in cell order: the first seven fill the top row of the preset grid and the next seven the
// second row.
const std::array<int32_t, CLedDlg::kPresets> CLedDlg::kPresetColours = {
    Rgb(255, 0, 0),   Rgb(0, 255, 255), Rgb(0, 255, 0),    Rgb(255, 0, 255),  Rgb(255, 255, 0),
    Rgb(255, 80, 0),  Rgb(0, 0, 255),   Rgb(228, 0, 127),  Rgb(46, 167, 224), Rgb(96, 25, 134),
    Rgb(255, 255, 255), Rgb(140, 179, 36), Rgb(255, 156, 51), Rgb(209, 113, 174)};

// The order matters: every control built before the hiding loop starts hidden until
// LayoutForDevice, while the colour pickers are made after it and stay visible.
CLedDlg::CLedDlg(const PageContext& context, QWidget* parent) : PageWidget(context, parent)
{
    background_ = LoadBackground(QStringLiteral("led_nr.png"));
    // The logo zone first: where a model has both, the main zone's controls lie on top.
    BuildZone(kLogo);
    BuildZone(kMain);
    const AppOptions& o = context.options;
    // Both zones share one brightness label and one speed label. Each sits 15 to 45 pixels right
    // of its 261-wide bar, one pixel taller on each side. With ptLight at (100, 200), the bar
    // spans x 100 to 360 and the label x 375 to 405, y 199 to 210.
    for (CPngBtn** label : {&brightnessLabel_, &speedLabel_}) {
        *label = MakeTextLabel(this, o.Btn_txt_clr_nr, o.Btn_txt_clr_ov, o.Btn_txt_clr_dn);
        SetSpokenRole(*label, QAccessible::StaticText);
        const QRect bar = At(label == &brightnessLabel_ ? o.ptLight : o.ptSpeed, 261, 10);
        (*label)->setGeometry(Scaled(QRect(QPoint(bar.right() + 15, bar.top() - 1), QPoint(bar.right() + 45, bar.bottom() + 1))));
    }
    BuildColourControls();
    BuildPowerControls();
    // Nothing shows until the page is laid out for a model.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->hide();
    BuildColourPickers();
    RefreshTexts();
    connect(&context.port, &DevicePort::lightingChanged, this, &CLedDlg::RefreshFromProfile);
}

// Builds one zone's effect list and sliders; a control whose skin pictures fail stays null, and
// every later use checks for that.
void CLedDlg::BuildZone(Zone zone)
{
    const AppOptions& o = Context().options;
    ZoneControls& z = zones_[zone];
    z.effect = MakeCombo(this, At(o.ptLedEft, 147, 30), QStringLiteral("combo_nr.png"));
    if (z.effect) {
        // A pick is refused while the port may not change the profile.
        z.effect->SetAcceptCheck([this] { return Context().port.MayChange(); });
        connect(z.effect, &CPngBtn::clicked, this, [this, zone] {
            // Only the mode is filled in; ChangeZone hands this partial change to the zone's
            // setter.
            LightChange change;
            change.mode = zones_[zone].effect->SelectedValue();
            ChangeZone(zone, change);
        });
    }
    // Each slider gets the id zone * 2 plus 1 for speed, so zone 1's speed slider gets 3.
    const auto slider = [&](const Point& at, int steps, bool speed) {
        CPngSliderBar* bar = NewSmallPngSliderBar(this, {At(at, 261, 10), QStringLiteral("bar_nr.png"),
                                                         QStringLiteral("bar_ov.png"), QStringLiteral("slider.png"),
                                                         o.BarY, o.SliderY, steps, zone * 2 + (speed ? 1 : 0)});
        if (!bar)
            return bar;
        bar->SpreadScaleEvenly(steps);
        // The slider asks before moving and moves only while the port may change the profile.
        connect(bar, &SliderBarBase::queryChange, this,
                [this](int, int, int, bool* allowed) { *allowed = Context().port.MayChange(); });
        // While dragging, only the shared label follows the value; the profile changes once
        // valueSet arrives.
        connect(bar, &SliderBarBase::valueChanging, this,
                [this, speed](int value) { (speed ? speedLabel_ : brightnessLabel_)->SetText(QString::number(value)); });
        connect(bar, &SliderBarBase::valueSet, this, [this, zone, speed](int value) { OnSlider(zone, speed, value); });
        return bar;
    };
    z.brightness = slider(o.ptLight, kBrightnessSteps, false);
    // The number of speed steps depends on the zone, while brightness uses one count for both.
    z.speed = slider(o.ptSpeed, SpeedSteps(LightZoneOf(zone)), true);
}

void CLedDlg::BuildColourControls()
{
    const AppOptions& o = Context().options;
    result_ = new CColorBtnDlg(this);
    result_->setAccessibleName(QStringLiteral("Chosen colour"));
    result_->setGeometry(Scaled(At(o.ptResult, 30, 30)));
    result_->SetDialogEnabled(false);
    result_->SetFramed(true);
    // A press keeps the button framed.
    connect(result_, &CColorBtnDlg::pressed, this, [this] { result_->SetFramed(true); });
    const QFont font = WindowFont(Scaled(13), 400);
    // The page's colours through the palette (a style sheet per field costs a style of its own).
    QPalette palette;
    palette.setColor(QPalette::Base, ColourOf(o.LstBox_bkg_clr));
    palette.setColor(QPalette::Text, ColourOf(o.Txt_clr));
    palette.setColor(QPalette::Window, ColourOf(o.LstBox_bkg_clr));
    // Field i shows byte i of the colour (ShowColour), and FieldsColour passes the fields to Rgb
    // in R, G, B order. The round trip holds only while Rgb puts R in the lowest byte.
    for (size_t i = 0; i < fields_.size(); ++i) {
        auto* edit = new QLineEdit(QStringLiteral("0"), this);
        edit->setGeometry(Scaled(QRect(o.ptRGBEdit.x + int(i) * kFieldStride, o.ptRGBEdit.y, kFieldWidth, kFieldHeight)));
        edit->setFont(font);
        // The validator lets through up to three digits, so up to 999; OnFieldEdited cuts anything
        // above 255.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), edit));
        edit->setPalette(palette);
        edit->setAccessibleName(QStringList{QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B")}[qsizetype(i)]);
        connect(edit, &QLineEdit::textEdited, this, [this, i] { OnFieldEdited(int(i)); });
        fields_[i] = edit;
    }
}

void CLedDlg::BuildColourPickers()
{
    // Made after the page hid its other controls: shown in every effect, as the page's picture
    // of them always was, and usable only while the colour controls show.
    const AppOptions& o = Context().options;
    const QImage colours = LoadPicture(SkinFile(QStringLiteral("color.png")), SkinScale());
    // A picture that failed to load is passed on null rather than scaled.
    gradient_ = new CColourGradient(colours.isNull() ? colours : SmoothlyScaledTo(colours, GradientRect().size()),
                                    o.Btn_txt_clr_ov, this);
    gradient_->setGeometry(GradientRect());
    SetSpokenRole(gradient_, QAccessible::ColorChooser);
    gradient_->setAccessibleName(QStringLiteral("Colour field"));
    gradient_->setAccessibleDescription(QStringLiteral("Click, or move with the arrow keys and press Space, to pick a colour"));
    connect(gradient_, &CColourGradient::colourPicked, this, &CLedDlg::PickColour);
    for (size_t i = 0; i < presets_.size(); ++i) {
        const int32_t colour = kPresetColours[i];
        auto* cell = new CColourCell(colour, o.clrMacFrame, o.Btn_txt_clr_ov, this);
        cell->setGeometry(PresetRect(int(i)));
        cell->setAccessibleName(QStringLiteral("Preset colour: %1").arg(SpokenColour(colour)));
        connect(cell, &CColourCell::pressed, this, [this, colour] { PickColour(colour); });
        presets_[i] = cell;
    }
    CColourCell::LinkAsGrid({presets_.begin(), presets_.end()}, kCellsPerRow);
    // From the colour fields on to the gradient and the presets, as they lie on the page.
    QWidget* previous = fields_.back();
    for (QWidget* next : ColourPickers()) {
        setTabOrder(previous, next);
        previous = next;
    }
    EnableColourPickers();
}

void CLedDlg::BuildPowerControls()
{
    const AppOptions& o = Context().options;
    // Each click flips the stored setting: 0 becomes on, any other value becomes off.
    lightOff_ = MakeToggle(this, At(o.ptLightOffOnMoving, 11, 11), QStringLiteral("check"));
    if (lightOff_) {
        connect(lightOff_, &CPngBtn::clicked, this, [this] {
            Change([](EditTarget& t) { return SetLightOffMoving(t.profile, t.profile.lightOffMoving == 0, t.device, t.underPid); });
        });
    }
    sleep_ = MakeCombo(this, At(o.ptSleep, 83, 19), QStringLiteral("combo2_nr.png"));
    if (sleep_) {
        sleep_->SetAcceptCheck([this] { return Context().port.MayChange(); });
        connect(sleep_, &CPngBtn::clicked, this, [this] {
            const int seconds = sleep_->SelectedValue();
            Change([seconds](EditTarget& t) { return SetSleepTime(t.profile, seconds, t.device, t.underPid); });
        });
    }
}

// Below 60 the value is shown in seconds with tc_adv_str24; from 60 on it is shown in whole
// minutes with tc_adv_str22. 59 shows 59, while 90 shows 1.
QString CLedDlg::SleepText(int seconds, const LanguageTexts& texts)
{
    if (seconds < 60)
        return QStringLiteral("%1 %2").arg(seconds).arg(texts.Text("tc_adv_str24"));
    return QStringLiteral("%1 %2").arg(seconds / 60).arg(texts.Text("tc_adv_str22"));
}

// Refilled on every text refresh because the items carry translated names. The selected value is
// read first and selected again afterwards. Without a device, every effect of the zone is listed.
void CLedDlg::FillEffectList(Zone zone)
{
    CComboBtn* effect = zones_[zone].effect;
    if (!effect)
        return;
    const int32_t selected = effect->SelectedValue();
    effect->ClearItems(0);
    const DeviceDescription* device = Context().Device();
    for (const LightEffect& each : EffectsOf(LightZoneOf(zone))) {
        if (device == nullptr || EffectOffered(LightZoneOf(zone), each.mode, *device))
            effect->AddItem(0, each.mode, Context().Text(each.textKey));
    }
    effect->SelectValue(selected);
}

void CLedDlg::FillSleepList()
{
    if (!sleep_)
        return;
    const int32_t selected = sleep_->SelectedValue();
    sleep_->ClearItems(0);
    // Without a device the list stays empty.
    if (const DeviceDescription* device = Context().Device()) {
        for (const int32_t seconds : device->SleepValues) {
            // Only real times: a zero ends nothing, a negative one is a damaged list.
            if (seconds > 0)
                sleep_->AddItem(0, seconds, SleepText(seconds, Context().texts));
        }
    }
    sleep_->SelectValue(selected);
}

// Also refills the lists and repaints, since the items and the drawn captions are in the current
// language.
void CLedDlg::RefreshTexts()
{
    // What the page draws beside its controls names them for screen readers.
    for (const ZoneControls& z : zones_) {
        const struct {
        QWidget* control;
        TextKey key;
    } captions[] = {
            {z.effect, "tc_adv_str8"}, {z.brightness, "tc_adv_str7"}, {z.speed, "tc_adv_str10"}};
        for (const auto& [control, key] : captions) {
            if (control)
                control->setAccessibleName(Context().Text(key));
        }
    }
    for (const auto& [control, key] : {std::pair<QWidget*, TextKey>{lightOff_, TextKey("tc_adv_str23")}, {sleep_, TextKey("tc_adv_str20")}}) {
        if (control)
            control->setAccessibleName(Context().Text(key));
    }
    FillEffectList(kMain);
    FillEffectList(kLogo);
    FillSleepList();
    update();
}

// Without a device neither zone exists.
bool CLedDlg::HasZone(Zone zone) const
{
    const DeviceDescription* device = Context().Device();
    return device && (zone == kMain ? device->ShowMainEffect : device->ShowLogoEffect) != 0;
}

void CLedDlg::LayoutForDevice()
{
    const DeviceDescription* device = Context().Device();
    // Without a device the controls stay as they were, hidden after construction.
    if (!device)
        return;
    for (const Zone zone : {kLogo, kMain}) {
        const ZoneControls& z = zones_[zone];
        for (QWidget* w : std::initializer_list<QWidget*>{z.effect, z.brightness, z.speed}) {
            if (w)
                w->setVisible(HasZone(zone));
        }
    }
    for (QWidget* w : std::initializer_list<QWidget*>{lightOff_, sleep_}) {
        if (w)
            w->setVisible(device->ShowSleep != 0);
    }
    // A missing picture leaves mouse_ null, and paintEvent then draws no mouse.
    mouse_ = LoadPicture(ModelPictureFile(device->CID, device->MID, QStringLiteral("mouse_led.png")), SkinScale());
    EnableColourPickers();
    RefreshTexts();
}

EffectControls CLedDlg::ShowsOf(Zone zone, int mode) const
{
    return ControlsOf(LightZoneOf(zone), mode, Context().options);
}

void CLedDlg::ShowZone(Zone zone, const ProfileRecord& profile)
{
    const LightingBlock& block = zone == kMain ? profile.mainLight : profile.logoLight;
    const ZoneControls& z = zones_[zone];
    const EffectControls shows = ShowsOf(zone, block.mode);
    if (z.effect) {
        // Selection starts from none before the profile's mode is selected.
        z.effect->SelectIndex(-1);
        z.effect->SelectValue(block.mode);
    }
    // Values from a damaged or foreign profile are shown at the nearest end of the slider; the
    // profile keeps them until the user changes them.
    const int brightness = std::clamp(block.brightness, 1, kBrightnessSteps);
    const int speed = std::clamp(block.speed, 1, SpeedSteps(LightZoneOf(zone)));
    if (z.brightness) {
        z.brightness->setVisible(shows.brightness);
        z.brightness->SetValue(brightness);
    }
    if (z.speed) {
        z.speed->setVisible(shows.speed);
        z.speed->SetValue(speed);
    }
    // The labels are shared, so the zone shown last decides them; RefreshFromProfile shows the
    // main zone after the logo zone.
    brightnessLabel_->setVisible(shows.brightness && z.brightness);
    brightnessLabel_->SetText(QString::number(brightness));
    speedLabel_->setVisible(shows.speed && z.speed);
    speedLabel_->SetText(QString::number(speed));
    // Overwritten for each shown zone, so when both exist the main zone's effect decides whether
    // colour controls are usable.
    colourShown_ = shows.colour;
    result_->setVisible(shows.colour);
    for (QLineEdit* field : fields_)
        field->setVisible(shows.colour);
    ShowColour(block.colour);
}

void CLedDlg::ShowColour(int32_t colour)
{
    result_->SetColour(colour);
    for (size_t i = 0; i < fields_.size(); ++i) {
        // Colour 0x0080FF gives 255, 128 and 0 for fields 0, 1 and 2.
        const int component = (colour >> (8 * i)) & 0xFF;
        // A field that already reads the value keeps its text and caret.
        if (fields_[i]->text().toInt() != component || fields_[i]->text().isEmpty())
            fields_[i]->setText(QString::number(component));
    }
}

void CLedDlg::RefreshFromProfile()
{
    const std::optional<ProfileRecord> profile = Context().port.CurrentProfile();
    const DeviceDescription* device = Context().Device();
    // Without a profile or device nothing changes on screen.
    if (!profile || !device)
        return;
    // Reset here so that, with no zone shown, the colour pickers end up disabled.
    colourShown_ = false;
    for (const Zone zone : {kLogo, kMain}) {
        if (HasZone(zone))
            ShowZone(zone, *profile);
    }
    // ShowZone never ran, so the shared labels and colour controls are hidden here instead.
    if (!HasZone(kMain) && !HasZone(kLogo)) {
        brightnessLabel_->hide();
        speedLabel_->hide();
        result_->hide();
        for (QLineEdit* field : fields_)
            field->hide();
    }
    if (sleep_) {
        sleep_->SelectIndex(-1);
        sleep_->SelectValue(profile->sleepTime);
    }
    if (lightOff_)
        lightOff_->setChecked(profile->lightOffMoving != 0);
    // A mouse found under PID keeps its own sleep time and light-off setting.
    const bool locked = Context().port.UnderPid();
    if (sleep_)
        sleep_->SetDisabled(locked);
    if (lightOff_)
        lightOff_->SetDisabled(locked);
    EnableColourPickers();
    update();
}

// The main zone takes the colour if it exists and its current effect uses one. Otherwise the logo
// zone takes it if the model has one, and the main zone as a last resort. With the main zone in an
// effect without colour and a logo zone present, the logo zone gets it.
CLedDlg::Zone CLedDlg::ColourZone() const
{
    const std::optional<ProfileRecord> profile = Context().port.CurrentProfile();
    if (HasZone(kMain) && profile && ShowsOf(kMain, profile->mainLight.mode).colour)
        return kMain;
    return HasZone(kLogo) ? kLogo : kMain;
}

// Any open pop-up menu is closed first. Without a device the edit is dropped.
void CLedDlg::Change(const ProfileEdit& edit)
{
    CMenuDlg::CloseOpen();
    if (!Context().Device())
        return;
    Context().port.ChangeLighting(edit);
    // The edit is made at once (or refused): the controls show what the profile holds.
    RefreshFromProfile();
}

void CLedDlg::ChangeZone(Zone zone, const LightChange& change)
{
    Change([zone, change](EditTarget& t) {
        // The main zone's setter also receives the options, while the logo zone's does not.
        return zone == kMain ? SetMainLight(t.profile, change, t.device, t.options) : SetLogoLight(t.profile, change, t.device);
    });
}

// Only the moved value is set in the change.
void CLedDlg::OnSlider(Zone zone, bool speed, int value)
{
    (speed ? speedLabel_ : brightnessLabel_)->SetText(QString::number(value));
    LightChange change;
    (speed ? change.speed : change.brightness) = value;
    ChangeZone(zone, change);
}

// Each field holds 0 to 255 after OnFieldEdited, and an empty field counts as 0.
int32_t CLedDlg::FieldsColour() const
{
    // An unreadable field counts as 0.
    return Rgb(fields_[0]->text().toInt(), fields_[1]->text().toInt(), fields_[2]->text().toInt());
}

void CLedDlg::OnFieldEdited(int index)
{
    QLineEdit* field = fields_[size_t(index)];
    // 300 becomes 255, with the caret put back at the end.
    if (field->text().toInt() > 255) {
        field->setText(QStringLiteral("255"));
        field->setCursorPosition(int(field->text().size()));
    }
    // A refused change shows the profile's colour again (Change).
    const int32_t colour = FieldsColour();
    // The button is updated only while shown; TakeColour then sends the colour to the zone.
    if (result_->isVisible())
        result_->SetColour(colour);
    TakeColour(colour);
}

void CLedDlg::PickColour(int32_t colour)
{
    CMenuDlg::CloseOpen();
    TakeColour(colour);
}

// The fields and button show the colour first; the refresh after the change then shows what the
// profile really kept.
void CLedDlg::TakeColour(int32_t colour)
{
    ShowColour(colour);
    LightChange change;
    change.colour = colour;
    const Zone zone = ColourZone();
    ChangeZone(zone, change);
}

QRect CLedDlg::PresetRect(int index) const
{
    const Point& grid = Context().options.ptGrid;
    return Scaled(QRect(grid.x + (index % kCellsPerRow) * kCellStride, grid.y + (index / kCellsPerRow) * kRowStride, kCell, kCell));
}

// The gradient is a 173-pixel square at ptGradit, scaled; BuildColourPickers scales the colour
// picture to the same size.
QRect CLedDlg::GradientRect() const
{
    return Scaled(At(Context().options.ptGradit, kGradientSize, kGradientSize));
}

bool CLedDlg::ColourControlsShown() const
{
    return colourShown_ && (HasZone(kMain) || HasZone(kLogo));
}

// The gradient comes first, then the presets in cell order; tab order and enabling both follow
// this order.
std::vector<QWidget*> CLedDlg::ColourPickers() const
{
    std::vector<QWidget*> pickers{gradient_};
    pickers.insert(pickers.end(), presets_.begin(), presets_.end());
    return pickers;
}

void CLedDlg::EnableColourPickers()
{
    const bool usable = ColourControlsShown();
    for (QWidget* picker : ColourPickers()) {
        // A disabled picker leaves a press to the page, which moves the window.
        picker->setEnabled(usable);
        picker->setCursor(usable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

// Captions are drawn only beside controls that are not hidden, in skin pixels scaled by the
// caption helper.
void CLedDlg::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!background_.isNull())
        DrawPicture(painter, event->rect(), background_);
    const AppOptions& o = Context().options;
    painter.setPen(ColourOf(o.Txt_clr));
    painter.setFont(Context().titleFont);
    painter.drawText(Scaled(kPageTitleRect), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Context().Text("tc_page4"));
    if (const DeviceDescription* device = Context().Device(); device && !mouse_.isNull())
        painter.drawImage(Scaled(QRect(device->LedMarkPoint.x, device->LedMarkPoint.y, 1, 1)).topLeft(), mouse_);

    painter.setPen(ColourOf(o.Txt_clr));
    painter.setFont(WindowFont(Scaled(13), 400));
    const auto caption = [&](const QRect& r, TextKey key, int align = Qt::AlignLeft) {
        painter.drawText(Scaled(r), align | Qt::AlignVCenter | Qt::TextSingleLine, Context().Text(key));
    };
    const auto shown = [](const QWidget* w) { return w && !w->isHidden(); };
    // The main zone's effect list is captioned when shown, otherwise the logo zone's list; the
    // caption runs from x 44 to 8 pixels left of the list.
    const CComboBtn* effect = shown(zones_[kMain].effect) ? zones_[kMain].effect : zones_[kLogo].effect;
    if (shown(effect)) {
        const QRect r = SkinRect(*effect);
        caption(QRect(QPoint(44, r.top()), QPoint(r.left() - 8, r.bottom())), "tc_adv_str8");
    }
    // The captions sit 27 pixels above each bar and follow the shared labels' visibility.
    if (shown(brightnessLabel_))
        caption(QRect(o.ptLight.x, o.ptLight.y - 27, 150, 15), "tc_adv_str7");
    if (shown(speedLabel_))
        caption(QRect(o.ptSpeed.x, o.ptSpeed.y - 27, 150, 15), "tc_adv_str10");
    if (ColourControlsShown()) {
        const Point& grid = o.ptGrid;
        caption(QRect(QPoint(grid.x - 18, grid.y - 40), QPoint(grid.x + 162, grid.y - 22)), "tc_adv_str11");
        const char* letters[] = {"R", "G", "B"};
        for (int i = 0; i < 3; ++i) {
            const QRect field(o.ptRGBEdit.x + i * kFieldStride, o.ptRGBEdit.y, kFieldWidth, kFieldHeight);
            // Each letter is right-aligned in a 25-wide box ending 5 pixels left of its field.
            painter.drawText(Scaled(QRect(field.left() - 30, field.top(), 25, field.height())),
                             Qt::AlignRight | Qt::AlignVCenter, QLatin1String(letters[i]));
        }
    }
    if (shown(lightOff_)) {
        const QRect r = SkinRect(*lightOff_);
        // Both power captions start 10 pixels right of their control and run 270 pixels wide.
        caption(QRect(QPoint(r.right() + 10, r.top() - 4), QPoint(r.right() + 280, r.bottom() + 4)), "tc_adv_str23");
    }
    if (shown(sleep_)) {
        const QRect r = SkinRect(*sleep_);
        caption(QRect(QPoint(r.right() + 10, r.top()), QPoint(r.right() + 280, r.bottom())), "tc_adv_str20");
    }
}

}  // namespace zorvan
