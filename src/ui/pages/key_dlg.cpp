/*
 * The key page: one button per mouse key up to the model's key count, each opening a function
 * menu, plus a profile selector, restore, export, import and app-profile buttons, a debounce
 * control and a mouse picture that marks the key under the pointer. The constructor builds the
 * widgets once; LayoutForDevice places and shows them for the current model and sets keyCount_,
 * which painting, key texts and the marking then use. Every key change goes through
 * port.ChangeSetting or RepairProfile with a profile-layer edit, and its callback redraws the key
 * texts from the current profile. A picked function that needs more (a macro, a key combination,
 * fire settings) asks for it through AskDetails.
 */
#include "ui/pages/key_dlg.h"

#include "app/configuration.h"
#include "app/message_box.h"
#include "macro/macro_library.h"
#include "profile/rules/function_name.h"
#include "profile/rules/key_menu.h"
#include "profile/rules/profile_edits.h"
#include "skin/colour.h"
#include "skin/display_scale.h"
#include "skin/fonts.h"
#include "skin/picture_cache.h"
#include "skin/picture_ops.h"
#include "skin/skin_files.h"
#include "skin/skin_loader.h"
#include "ui/controls/button_factory.h"
#include "ui/controls/combo_btn.h"
#include "ui/controls/png_btn.h"
#include "ui/controls/debounce_dlg.h"
#include "ui/dialogs/firekey_dlg.h"
#include "ui/controls/key_mark_dlg.h"
#include "ui/pages/key_menu_popup.h"
#include "ui/dialogs/menu_dlg.h"
#include "ui/dialogs/msg_dlg.h"
#include "ui/dialogs/pick_macro_dlg.h"
#include "ui/pending_changes.h"

#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <climits>

namespace zorvan {
namespace {

// Key button size in normal-size page pixels; KeyButtonRect doubles both in 4K mode.
constexpr int kKeyWidth = 222;
constexpr int kKeyHeight = 19;
// The key number picture is a square of this side, drawn this gap left of its button (both doubled
// in 4K).
constexpr int kNumberSize = 18;
constexpr int kNumberGap = 8;
// The selector lists this many profiles, values 0..3 shown as 1..4.
constexpr int kProfiles = 4;
constexpr int kMenuRowGuess = 20;  // MenuItems rows of this height decide the upward opening
constexpr int kTipThresholdLimit = 255;  // TipForDebounce above it is the tip text's top
// Width of the debounce tip's text area, in normal-size page pixels.
constexpr int kTipWidth = 250;

// Command button places in normal-size page pixels, along the bottom of the page.
const QRect kRestoreButton(707, 473, 111, 27);
const QRect kExportButton(825, 473, 80, 27);
const QRect kImportButton(912, 473, 80, 27);
// Beside the profile selector.
const QRect kAppProfilesButton(305, 22, 128, 27);

// The model's key count kept within 0..kKeys, so arrays indexed by key stay in range; 0 without a
// device, which hides every key button.
int KeyCountOf(const DeviceDescription* device)
{
    return device ? std::clamp(device->KeyCount, 0, int(CKeyDlg::kKeys)) : 0;
}

}  // namespace

// The number pictures are loaded before the buttons are built; a picture that fails to load stays
// null and KeyNumberShown then skips it.
CKeyDlg::CKeyDlg(const PageContext& context, QWidget* parent)
    : TitledPage(context, parent, QStringLiteral("key_nr.png"), "tc_page1")
{
    // Pictures are numbered from 1: key 0 uses number1.png.
    for (int i = 0; i < kKeys; ++i)
        numbers_[size_t(i)] = LoadPicture(SkinFile(QStringLiteral("number/number%1.png").arg(i + 1)), SkinScale());
    BuildKeys();
    BuildProfileSelector();
    BuildCommandButtons();
    debounce_ = new CDebounceDlg(context, this);
    marks_ = new CKeyMarkDlg(this);
    // The marking looks where the pointer is once it has entered or left a key button (and when
    // the page is shown, in case it rests on one): nothing runs while the pointer rests.
    hoverMark_.setInterval(kHoverMarkMs);
    // Single-shot, so each enter or leave gives one look after the delay, not a repeating poll.
    hoverMark_.setSingleShot(true);
    connect(&hoverMark_, &QTimer::timeout, this, [this] { MarkKeyUnder(QCursor::pos()); });
}

// Example: key 2, left 30, top 100, gap 10 gives top 100 + 2 * (19 + 10) = 158, 222 by 19; in 4K,
// top 200 + 2 * (38 + 10) = 296, 444 by 38.
QRect CKeyDlg::KeyButtonRect(int key, int left, int top, int keyGap, bool fourK)
{
    // In 4K mode everything doubles but the gap between the keys.
    if (fourK)
        return QRect(2 * left, 2 * top + key * (2 * kKeyHeight + keyGap), 2 * kKeyWidth, 2 * kKeyHeight);
    return QRect(left, top + key * (kKeyHeight + keyGap), kKeyWidth, kKeyHeight);
}

// A square left of the button, top-aligned: a button at x 30 puts the number at 30 - 8 - 18 = 4 in
// normal size.
QRect CKeyDlg::KeyNumberRect(const QRect& keyButton, bool fourK)
{
    const int size = fourK ? 2 * kNumberSize : kNumberSize;
    const int gap = fourK ? 2 * kNumberGap : kNumberGap;
    return QRect(keyButton.left() - gap - size, keyButton.top(), size, size);
}

void CKeyDlg::BuildKeys()
{
    // Without the face picture no key button is made; keys_ stays null and every later use checks
    // for that.
    const auto pictures = LoadSkinPictures(SkinLoader::kPngButton, {QStringLiteral("button_nr.png")});
    if (!pictures)
        return;
    const QImage& face = (*pictures)[0];
    for (int i = 0; i < kKeys; ++i) {
        auto* button = new CPngBtn(this);
        // One face for all three states: the buttons differ only by text colour.
        button->SetPictures(face, face, face);
        ApplySkinDefaults(button);
        connect(button, &CPngBtn::clicked, this, [this, i] { OpenKeyMenu(i); });
        // The page filters each button's events to restart the hover marking on enter and leave.
        button->installEventFilter(this);
        keys_[size_t(i)] = button;
    }
}

void CKeyDlg::BuildProfileSelector()
{
    const int left = Context().options.ptKey.x;
    // A 111-by-30 area to the right of the key column's left edge, in normal-size page pixels.
    const QRect area(QPoint(left + 111, 20), QPoint(left + 222 - 1, 50 - 1));
    const auto pictures = LoadSkinPictures(SkinLoader::kPngButton, {QStringLiteral("combo3_nr.png")});
    if (!pictures)
        return;
    profiles_ = new CComboBtn(this);
    // In 4K the size is the area doubled; otherwise it is the picture's own skin size.
    const QSize size = IsFourK() ? area.size() * 2 : SkinSize((*pictures)[0]);
    profiles_->setGeometry(QRect(Scaled(area).topLeft(), size));
    profiles_->SetPictures((*pictures)[0], (*pictures)[0], (*pictures)[0]);
    if (!Background().isNull())
        profiles_->SetBackground(CropPicture(Background(), profiles_->geometry()));
    ApplySkinDefaults(profiles_);
    profiles_->SetIgnoreReselection(true);
    // A pick is accepted only while the port allows settings changes.
    profiles_->SetAcceptCheck([this] { return Context().port.MayChange(); });
    FillProfileSelector();
    // Hidden when the options' ShowProfile is 0; it still exists and is kept filled.
    profiles_->setVisible(Context().options.ShowProfile != 0);
    connect(profiles_, &CComboBtn::clicked, this, [this] {
        // The session switches the profile once the mouse confirms, and the pages follow its
        // read; a switch that failed shows the current profile again. Changes still kept for
        // the profile being left are offered to the mouse first: the read would replace them.
        OfferPendingChanges(this, Context().port);
        // The outcome may arrive after the page is gone; the guarded pointer turns the callback
        // into a no-op then.
        QPointer<CKeyDlg> self(this);
        Context().port.SelectProfile(profiles_->SelectedValue(), [self](const ChangeOutcome& outcome) {
            if (self && !outcome.Made())
                self->SelectShownProfile();
        });
    });
}

// Refilled on every language change; the selected value is read first and chosen again, so the
// selection stays where it was.
void CKeyDlg::FillProfileSelector()
{
    if (!profiles_)
        return;
    const int shown = profiles_->SelectedValue();
    profiles_->ClearItems(0);
    for (int n = 0; n < kProfiles; ++n)
        profiles_->AddItem(0, n, QStringLiteral("%1 %2").arg(Context().Text("tc_msg35")).arg(n + 1));
    profiles_->SelectValue(shown);
    profiles_->setAccessibleName(Context().Text("tc_msg35"));
}

void CKeyDlg::BuildCommandButtons()
{
    // Each click first closes any open function menu, then runs the context's action; an empty
    // action only closes the menu.
    const auto button = [this](const QRect& place, const char* picture, TextKey textKey,
                               const std::function<void()>& action) -> CPngBtn* {
        const QString name = QString::fromLatin1(picture);
        SkinButtonSpec look{place, name, name, name, Context().Text(textKey)};
        look.parentPicture = Background();
        CPngBtn* made = NewSmallPngButton(this, look);
        // A button that failed to be made is returned as null; RefreshTexts checks before setting
        // its text.
        if (made) {
            connect(made, &CPngBtn::clicked, this, [action] {
                CMenuDlg::CloseOpen();
                if (action)
                    action();
            });
        }
        return made;
    };
    // In reading order: beside the profile selector, then along the bottom.
    appProfiles_ = button(kAppProfilesButton, "reset_nr.png", "tc_appprof2", Context().appProfiles);
    restore_ = button(kRestoreButton, "reset_nr.png", "tc_restore", Context().restoreDefaults);
    export_ = button(kExportButton, "button2_nr.png", "tc_msg32", Context().exportProfile);
    import_ = button(kImportButton, "button2_nr.png", "tc_msg33", Context().importProfile);
}

void CKeyDlg::LayoutForDevice()
{
    // The open menu is closed first because the key buttons may move or hide below it.
    CMenuDlg::CloseOpen();
    const DeviceDescription* device = Context().Device();
    const AppOptions& o = Context().options;
    keyCount_ = KeyCountOf(device);
    // Without a device the gap between keys falls back to 10.
    const int gap = device ? device->KeyHeight : 10;
    for (int i = 0; i < kKeys; ++i) {
        CPngBtn* button = keys_[size_t(i)];
        if (!button)
            continue;
        button->setGeometry(KeyButtonRect(i, o.ptKey.x, o.ptKey.y, gap, IsFourK()));
        if (!Background().isNull())
            button->SetBackground(CropPicture(Background(), button->geometry()));
        // Bit i of KeyMask marks key i: KeyMask 0x5 gives keys 0 and 2 the masked text colour.
        const bool masked = (o.KeyMask & (1 << i)) != 0;
        if (masked)
            button->SetTextColours(kMaskedKeyText, kMaskedKeyText, kMaskedKeyText);
        else
            button->SetTextColours(o.Btn_txt_clr_ov, o.Btn_txt_clr_nr, o.Btn_txt_clr_dn);
        // Buttons beyond the model's key count stay built but hidden.
        button->setVisible(i < keyCount_);
    }
    // The debounce control and its tip show only for models that ask for it.
    debounceShown_ = device && device->ShowDebounce != 0;
    debounce_->setVisible(debounceShown_);
    LoadMousePicture();
    update();
}

void CKeyDlg::LoadMousePicture()
{
    const DeviceDescription* device = Context().Device();
    // Without a device the mouse picture is hidden and no picture load is tried.
    if (!device) {
        marks_->hide();
        return;
    }
    marks_->show();
    if (marks_->Load(*device, Background(), keyCount_))
        return;
    // Told once per picture: the layout is made again on every take-over.
    const QString name = CKeyMarkDlg::NormalPictureName(*device);
    // The set remembers each missing picture name, so a repeated layout reports it only once.
    if (missingPictures_.insert(name).second)
        ShowMessage(QString(), QStringLiteral("Can't load %1").arg(name));
}

void CKeyDlg::RefreshFromProfile()
{
    SelectShownProfile();
    ShowKeyTexts();
    // The debounce value is shown only for a valid profile; otherwise the control keeps its old
    // value.
    if (const auto profile = Context().port.CurrentProfile(); profile && profile->IsValid())
        debounce_->SetValue(profile->debounce);
}

void CKeyDlg::SelectShownProfile()
{
    if (profiles_)
        profiles_->SelectValue(Context().port.CurrentProfileIndex());
}

void CKeyDlg::RefreshTexts()
{
    // A button that failed to be made is skipped.
    for (auto [button, key] : {std::pair{restore_, TextKey("tc_restore")}, {export_, TextKey("tc_msg32")},
                               {import_, TextKey("tc_msg33")}, {appProfiles_, TextKey("tc_appprof2")}}) {
        if (button)
            button->SetText(Context().Text(key));
    }
    FillProfileSelector();
    debounce_->setAccessibleName(Context().Text("tc_adv_str21"));
    ShowKeyTexts();
    update();
}

void CKeyDlg::ShowKeyTexts()
{
    const DeviceDescription* device = Context().Device();
    // A copy of the profile, so it can be replaced after a repair.
    std::optional<ProfileRecord> profile = Context().port.CurrentProfile();
    if (!device || !profile)
        return;
    const DeviceDescription model = *device;
    const SensorTables& sensors = Config().sensors;
    const AppOptions& options = Context().options;
    const int set = profile->KeySetIndex();
    // Captures profile by reference, so after the reread below it names keys from the repaired
    // record.
    const auto nameOf = [&](int key) { return FunctionName(profile->Key[set][key], model, options, sensors); };
    // A key without a name takes its default, and the profile keeps it.
    bool unnamed = false;
    for (int i = 0; i < keyCount_; ++i)
        unnamed = unnamed || nameOf(i).isEmpty();
    // The repair runs only for a valid profile; an invalid one shows its names as they are, empty
    // ones included.
    if (unnamed && profile->IsValid()) {
        Context().port.RepairProfile([](EditTarget& t) {
            return RepairUnnamedKeys(t.profile, t.device, t.options, t.sensors, t.defaultKeys);
        });
        profile = Context().port.CurrentProfile();
        if (!profile)
            return;
    }
    for (int i = 0; i < keyCount_; ++i)
        SetKeyText(i, nameOf(i));
}

void CKeyDlg::SetKeyText(int key, const QString& name)
{
    CPngBtn* button = keys_[size_t(key)];
    if (!button)
        return;
    button->SetText(name);
    // The tip repeats the name only when BtnTips is set; otherwise it is cleared.
    button->SetTip(Context().options.BtnTips != 0 ? name : QString());
    // Numbered from 1 for screen readers: key 0 reads as the page title, "1: ", then the name.
    button->setAccessibleName(QStringLiteral("%1 %2: %3").arg(Context().Text("tc_page1")).arg(key + 1).arg(name));
}

bool CKeyDlg::KeyNumberShown(int key) const
{
    // A number is drawn only for a shown key that has a button and a loaded picture.
    return key >= 0 && key < keyCount_ && keys_[size_t(key)] && !numbers_[size_t(key)].isNull();
}

void CKeyDlg::OpenKeyMenu(int key)
{
    CMenuDlg::CloseOpen();
    const DeviceDescription* device = Context().Device();
    const AppOptions& o = Context().options;
    // Keys out of range, without a button, or not editable for this model and options open no
    // menu.
    if (!device || key < 0 || key >= kKeys || !keys_[size_t(key)] || !KeyEditable(key, *device, o))
        return;
    CPngBtn* button = keys_[size_t(key)];
    const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
    const QScreen* screen = button->screen();
    // Without a screen the bottom is unbounded, so lack of room below never makes the menu open
    // upward.
    const int workAreaBottom = screen ? screen->availableGeometry().bottom() + 1 : INT_MAX;
    // The height guess is MenuItems rows of 20 scaled pixels; KeyMenuPlace uses it with the
    // button's screen rectangle and the work area to choose where the menu opens.
    const MenuPlace place = KeyMenuPlace(onScreen, Scaled(o.MenuW), o.MenuItems * Scaled(kMenuRowGuess), workAreaBottom);
    std::vector<MenuEntry> entries = KeyMenuForPopup(KeyMenuEntries(*device, o, Config().sensors));
    CMenuDlg* menu = CMenuDlg::Open(this, std::move(entries), place.width, place.topLeft, o.Menu_txt_clr_nr,
                                    o.Menu_txt_clr_ov);
    menu->setAccessibleName(button->accessibleName());
    // Handled once the menu's own event is over: a pick may open a modal dialog.
    connect(menu, &CMenuDlg::picked, this,
            [this, key](int32_t code) { OnFunctionPicked(key, uint32_t(code)); }, Qt::QueuedConnection);
}

void CKeyDlg::OnFunctionPicked(int key, uint32_t code)
{
    CMenuDlg::CloseOpen();
    const DeviceDescription* device = Context().Device();
    const std::optional<ProfileRecord> profile = Context().port.CurrentProfile();
    const AppOptions& o = Context().options;
    if (!device || !profile || !profile->IsValid() || !KeyEditable(key, *device, o))
        return;
    const KeyAssignment* current = profile->CurrentKey(key);
    // A key without an assignment counts as a default record; the fire dialog starts from this.
    const KeyAssignment before = current ? *current : KeyAssignment{};
    // Filled by the dialogs the function needs, once the change may be made.
    const auto details = std::make_shared<PickDetails>();
    QPointer<CKeyDlg> self(this);
    Context().port.ChangeSetting(
        [key, code, details](EditTarget& t) { return PickFunction(t.profile, key, code, *details, t.device, t.defaultKeys); },
        [self](const ChangeOutcome&) {
            if (self)
                self->ShowKeyTexts();
        },
        [this, code, before, details] { return AskDetails(code, before, *details); });
}

// True lets the change go ahead with `details` filled; false drops it. Functions other than macro,
// combo and fire need nothing and pass.
bool CKeyDlg::AskDetails(uint32_t code, const KeyAssignment& current, PickDetails& details)
{
    if (FunClass(code) == kClassMacro) {
        // With no macros, the message offers the macro page; OK switches there, and either way
        // nothing is assigned.
        if (Macros().Count() == 0) {
            if (CMsgDlg::Message(this, Context().Text("tc_msg9")) == CMsgDlg::kOk)
                Context().switchPage(kMacroPage);
            return false;
        }
        const std::optional<int> chosen = CPickMacroDlg::Pick(this, Context());
        if (!chosen)
            return false;
        // The picker's -1 means going to the macro page instead of choosing.
        if (*chosen == -1) {
            Context().switchPage(kMacroPage);
            return false;
        }
        details.macroId = uint32_t(*chosen);
    } else if (FunClass(code) == kClassCombo) {
        const auto combo =
            CMsgDlg::CaptureCombo(this, Context().Text("tc_combo_tips"), Context().options.ComboRec != 0, false);
        // A cancelled or empty key combination assigns nothing.
        if (!combo || *combo == Combo{})
            return false;
        details.combo = *combo;
    } else if (FunCode(code) == FunCode(kFunFire)) {
        const auto fire = CFirekeyDlg::Open(this, current);
        if (!fire)
            return false;
        details.fireCount = fire->count;
        details.fireInterval = fire->interval;
    }
    return true;
}

// Assigns a whole record through the same editing path; the key texts are shown again whatever the
// outcome.
void CKeyDlg::AssignRecord(int key, const KeyAssignment& record)
{
    CMenuDlg::CloseOpen();
    QPointer<CKeyDlg> self(this);
    Context().port.ChangeSetting([key, record](EditTarget& t) { return AssignKey(t.profile, key, record, t.defaultKeys); },
                                 [self](const ChangeOutcome&) {
                                     if (self)
                                         self->ShowKeyTexts();
                                 });
}

void CKeyDlg::MarkKeyUnder(const QPoint& global)
{
    // Without a marked picture there is nothing to highlight, so no key is looked for.
    if (!marks_->HasMarkedPicture())
        return;
    int under = -1;
    // The first visible key under the pointer wins; -1 when none is, which clears the highlight.
    for (int i = 0; i < keyCount_ && under < 0; ++i) {
        const CPngBtn* button = keys_[size_t(i)];
        if (button && button->isVisible() && button->rect().contains(button->mapFromGlobal(global)))
            under = i;
    }
    marks_->Highlight(under);
}

void CKeyDlg::showEvent(QShowEvent* event)
{
    // Started on show so a pointer already resting on a key gets marked; stopped on hide so no
    // marking runs while the page is away.
    hoverMark_.start();
    TitledPage::showEvent(event);
}

void CKeyDlg::hideEvent(QHideEvent* event)
{
    hoverMark_.stop();
    TitledPage::hideEvent(event);
}

bool CKeyDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Enter and leave only restart the timer; the event still goes on to the page's normal
    // filtering.
    if ((event->type() == QEvent::Enter || event->type() == QEvent::Leave) && isVisible())
        hoverMark_.start();
    return TitledPage::eventFilter(watched, event);
}

void CKeyDlg::paintEvent(QPaintEvent* event)
{
    TitledPage::paintEvent(event);
    QPainter painter(this);
    for (int i = 0; i < keyCount_; ++i) {
        if (KeyNumberShown(i))
            painter.drawImage(KeyNumberRect(keys_[size_t(i)]->geometry(), IsFourK()), numbers_[size_t(i)]);
    }
    // TipForDebounce above 255 is where the debounce tip stands, above the control.
    const int tipTop = Context().options.TipForDebounce;
    const QRect control = CDebounceDlg::kPlace;
    if (debounceShown_ && tipTop > kTipThresholdLimit && tipTop < control.top()) {
        painter.setPen(ColourOf(Context().options.Txt_clr));
        // The application font if there is one, otherwise the shell font at 16 and weight 400, or
        // 26 and 500 in 4K.
        painter.setFont(ApplicationFont().value_or(ShellFont(IsFourK() ? 26 : 16, IsFourK() ? 500 : 400)));
        const QRect area(QPoint(control.left(), tipTop), QPoint(control.left() + kTipWidth - 1, control.top() - 1));
        painter.drawText(Scaled(area), Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap,
                         Context().Text("tc_debounce_tips"));
    }
}

}  // namespace zorvan
