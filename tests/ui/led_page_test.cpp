// The lighting page over the real session with an emulated mouse: the main effect list and
// LedMask, effect defaults and the controls each effect shows, the logo zone, colour fields,
// presets and the gradient, the preset cells and the gradient by keyboard and for screen
// readers, the sleep list, the power controls under PID and PID2, the lighting lock, what the
// mouse reports, and bad values from cfg.ini or the profile.
#include "app/configuration.h"
#include "ui/controls/color_btn.h"
#include "ui/controls/colour_cell.h"
#include "ui/controls/colour_gradient.h"
#include "ui/controls/combo_btn.h"
#include "ui/controls/png_btn.h"
#include "ui/controls/png_slider_bar.h"
#include "ui/controls/skin_accessibility.h"
#include "ui/page_fixture.h"
#include "ui/pages/led_dlg.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstring>

using namespace zorvan;
using namespace zorvan::test;

namespace {

constexpr int kStrix = 1;  // [DEV_1]: main zone, sleep list 60, 120, 300, 600, 900, 1200, 1800

// Tests isHidden() rather than isVisible(), so the answer follows what the page sets on the
// control even when the page's window is not on screen; a null widget counts as not shown.
bool Shown(const QWidget* widget)
{
    return widget && !widget->isHidden();
}

using Requested = std::vector<std::pair<uint32_t, uint32_t>>;

// What the apply worker wrote, as (flags, data).
Requested Requests(PageHarness& h)
{
    Requested requests;
    for (const ApplyRequest& r : h.Written())
        requests.emplace_back(r.flags, r.data);
    return requests;
}

// The item values in list order, so a test can check both which effects are offered and their
// order.
std::vector<int32_t> Values(const CComboBtn* combo)
{
    std::vector<int32_t> values;
    for (const CComboBtn::Item& item : combo->Items(0))
        values.push_back(item.value);
    return values;
}

// A left click where a user's lands: on the control under `at`, else on the page (a disabled
// control hands the press on to the page).
void ClickOnPage(QWidget* page, const QPoint& at)
{
    // childAt gives the deepest child at the point, and the point is mapped into that child's own
    // coordinates so the press lands on the same spot of the screen.
    QWidget* under = page->childAt(at);
    QWidget* target = under ? under : page;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(page, at));
}

// The page's window active, so that its controls can take the keyboard focus.
bool Activated(QWidget* page)
{
    // qWaitForWindowActive returns false if the window does not become active in time, and each
    // caller wraps it in QVERIFY.
    page->activateWindow();
    return QTest::qWaitForWindowActive(page);
}

// The logo zone alone.
void LogoOnly(PageHarness& h)
{
    // Callers set these device flags before Make, so the page is built with only the logo selector
    // shown.
    h.device.ShowMainEffect = 0;
    h.device.ShowLogoEffect = 1;
}

}  // namespace

class LedPageTest : public QObject {
    Q_OBJECT
private slots:
    void ledMaskHidesMainEffects_data();
    void ledMaskHidesMainEffects();
    void aMainEffectTakesItsDefaultsAndShowsItsControls_data();
    void aMainEffectTakesItsDefaultsAndShowsItsControls();
    void theLogoEffectShowsItsOwnControls_data();
    void theLogoEffectShowsItsOwnControls();
    void colourFieldsPresetsAndTheGradient();
    void aPresetCellTakesItsColourByEveryWayOfPressing_data();
    void aPresetCellTakesItsColourByEveryWayOfPressing();
    void theArrowKeysMoveAcrossThePresetGrid_data();
    void theArrowKeysMoveAcrossThePresetGrid();
    void theGradientPicksByKeyboard();
    void thePickersAreUsableOnlyWithTheColourControls();
    void presetsAndTheGradientSpeakToScreenReaders();
    void theSleepList_data();
    void theSleepList();
    void thePowerControlsUnderPidAndPid2_data();
    void thePowerControlsUnderPidAndPid2();
    void aLockedLightingKeepsTheChangeAndSendsNothing();
    void whatTheMouseReportsIsShown();
    void badValuesAreShownClampedAndNeverWrittenBack();
};

void LedPageTest::ledMaskHidesMainEffects_data()
{
    // The mask's bits remove effects: bit n-1 removes effect n and bit 6 (0x40) removes off (0),
    // which is listed last. For example 0x05 sets bits 0 and 2 and drops effects 1 and 3, and 0x7F
    // removes all seven.
    QTest::addColumn<int>("mask");
    QTest::addColumn<std::vector<int32_t>>("effects");
    QTest::newRow("0") << 0 << std::vector<int32_t>{1, 2, 3, 4, 5, 6, 0};
    QTest::newRow("0x40: no off") << 0x40 << std::vector<int32_t>{1, 2, 3, 4, 5, 6};
    QTest::newRow("0x05") << 0x05 << std::vector<int32_t>{2, 4, 5, 6, 0};
    QTest::newRow("0x7F: none") << 0x7F << std::vector<int32_t>{};
}

void LedPageTest::ledMaskHidesMainEffects()
{
    QFETCH(int, mask);
    QFETCH(std::vector<int32_t>, effects);
    PageHarness h(kStrix);
    h.device.LedMask = mask;
    const auto page = h.Make<CLedDlg>();
    QCOMPARE(Values(page->Effect(CLedDlg::kMain)), effects);
    // Effect n is named by tc_led_mode n, and off (value 0) by tc_led_mode7.
    for (const CComboBtn::Item& item : page->Effect(CLedDlg::kMain)->Items(0))
        QCOMPARE(item.text, GetText(TextKey::Named(QStringLiteral("tc_led_mode%1").arg(item.value == 0 ? 7 : item.value).toStdString())));
}

void LedPageTest::aMainEffectTakesItsDefaultsAndShowsItsControls_data()
{
    // The default cfg.ini's LedOpt: effect 1 (0,6,colour), 3 (8,10,no colour), off (0,0).
    QTest::addColumn<int>("effect");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("brightness");
    QTest::addColumn<bool>("speedShown");
    QTest::addColumn<bool>("brightnessShown");
    QTest::addColumn<bool>("colourShown");
    // Each row's speed and brightness come from LedOpt and not from the profile's 3 and 4: row "3"
    // expects 8 and 10, which shows the effect's defaults replace the old values.
    QTest::newRow("3") << 3 << 8 << 10 << true << true << false;
    QTest::newRow("1") << 1 << 0 << 6 << false << true << true;
    QTest::newRow("off") << 0 << 0 << 0 << false << false << false;
}

void LedPageTest::aMainEffectTakesItsDefaultsAndShowsItsControls()
{
    QFETCH(int, effect);
    QFETCH(int, speed);
    QFETCH(int, brightness);
    QFETCH(bool, speedShown);
    QFETCH(bool, brightnessShown);
    QFETCH(bool, colourShown);
    PageHarness h(kStrix);
    // The profile starts on effect 2 with green, so every row is a real change of effect,
    // including the change to off.
    h.Prepare([](ProfileRecord& p, int&) { p.mainLight = {2, 3, 4, 0x00FF00, {}}; });
    const auto page = h.Make<CLedDlg>();
    page->Effect(CLedDlg::kMain)->Choose(effect);
    const LightingBlock main = h.Profile().mainLight;
    QCOMPARE(main.mode, effect);
    QCOMPARE(main.speed, speed);
    QCOMPARE(main.brightness, brightness);
    // Switching effects never touches the colour, even for effects that hide the colour controls.
    QCOMPARE(main.colour, 0x00FF00);
    QCOMPARE(Shown(page->Speed(CLedDlg::kMain)), speedShown);
    QCOMPARE(Shown(page->SpeedLabel()), speedShown);
    QCOMPARE(Shown(page->Brightness(CLedDlg::kMain)), brightnessShown);
    QCOMPARE(Shown(page->BrightnessLabel()), brightnessShown);
    QCOMPARE(Shown(page->Result()), colourShown);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(Shown(page->ColourField(i)), colourShown);
    if (brightnessShown)
        QCOMPARE(page->BrightnessLabel()->Text(), QString::number(brightness));
    // Whatever effect is chosen, exactly one request is written, and it is the same pair for off
    // as for the others.
    QCOMPARE(Requests(h), (Requested{{0x02, 2}}));

    if (brightnessShown) {
        // A click near the slider's left end gives brightness 1, not 0, and the click is written
        // as a second request.
        QTest::mouseClick(page->Brightness(CLedDlg::kMain), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(h.Profile().mainLight.brightness, 1);
        QCOMPARE(page->BrightnessLabel()->Text(), QStringLiteral("1"));
        QCOMPARE(h.Written().size(), size_t(2));
    }
}

void LedPageTest::theLogoEffectShowsItsOwnControls_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<bool>("brightnessShown");
    QTest::addColumn<bool>("speedShown");
    QTest::addColumn<bool>("colourShown");
    // These rows differ from the main zone's: the logo's effect 1 shows brightness and colour
    // without speed, and effect 3 shows speed without colour.
    QTest::newRow("1") << 1 << true << false << true;
    QTest::newRow("2") << 2 << true << true << true;
    QTest::newRow("3") << 3 << true << true << false;
    QTest::newRow("off") << 0 << false << false << false;
}

void LedPageTest::theLogoEffectShowsItsOwnControls()
{
    QFETCH(int, effect);
    QFETCH(bool, brightnessShown);
    QFETCH(bool, speedShown);
    QFETCH(bool, colourShown);
    PageHarness h(kStrix);
    LogoOnly(h);
    h.Prepare([](ProfileRecord& p, int&) { p.logoLight = {1, 4, 7, 0x0000FF, {}}; });
    const auto page = h.Make<CLedDlg>();
    QVERIFY(!Shown(page->Effect(CLedDlg::kMain)));
    QCOMPARE(Values(page->Effect(CLedDlg::kLogo)), (std::vector<int32_t>{1, 2, 3, 0}));
    // The logo list's third item has value 3 but takes the text tc_led_mode4, so the logo names do
    // not follow the values as the main zone's names do.
    QCOMPARE(page->Effect(CLedDlg::kLogo)->Items(0)[2].text, GetText("tc_led_mode4"));
    page->Effect(CLedDlg::kLogo)->Choose(effect);
    // Unlike the main zone, choosing a logo effect keeps the profile's speed 4 and brightness 7
    // instead of loading defaults.
    const LightingBlock logo = h.Profile().logoLight;
    QCOMPARE(logo.mode, effect);
    QCOMPARE(logo.speed, 4);  // the sliders keep their values
    QCOMPARE(logo.brightness, 7);
    QCOMPARE(logo.colour, 0x0000FF);
    QCOMPARE(Shown(page->Brightness(CLedDlg::kLogo)), brightnessShown);
    QCOMPARE(Shown(page->Speed(CLedDlg::kLogo)), speedShown);
    QCOMPARE(Shown(page->Result()), colourShown);
    // The logo change writes the same flags as the main zone's, with data 1 where the main zone's
    // has 2.
    QCOMPARE(Requests(h), (Requested{{0x02, 1}}));
    if (speedShown) {
        // A click at x 258 lands on the slider's last step.
        QTest::mouseClick(page->Speed(CLedDlg::kLogo), Qt::LeftButton, {}, QPoint(258, 5));
        QCOMPARE(h.Profile().logoLight.speed, 5);  // five steps
    }
}

void LedPageTest::colourFieldsPresetsAndTheGradient()
{
    PageHarness h(kStrix);
    h.Prepare([](ProfileRecord& p, int&) { p.mainLight = {1, 0, 6, Rgb(0, 10, 20), {}}; });
    const auto page = h.Make<CLedDlg>();
    QLineEdit* red = page->ColourField(0);
    // Field 0 is red and field 1 is green: Rgb(0, 10, 20) shows "10" in field 1.
    QCOMPARE(page->ColourField(1)->text(), QStringLiteral("10"));
    red->selectAll();
    // Each keystroke is a change of its own. "3" and "30" are taken as they are, and "300" is
    // shown and stored as 255.
    QTest::keyClicks(red, QStringLiteral("300"));
    QCOMPARE(red->text(), QStringLiteral("255"));
    QCOMPARE(h.Profile().mainLight.colour, Rgb(255, 10, 20));
    QCOMPARE(page->Result()->Colour(), Rgb(255, 10, 20));
    QCOMPARE(h.Written().size(), size_t(3));  // "3", "30", "300" each
    QCOMPARE(Requests(h).back(), std::make_pair(uint32_t(0x02), uint32_t(2)));

    h.ForgetWritten();
    // Preset 8 is Rgb(46, 167, 224), so the blue field (2) then shows 224.
    const QRect cell = page->PresetRect(8);
    ClickOnPage(page.get(), cell.center());
    QCOMPARE(h.Profile().mainLight.colour, Rgb(46, 167, 224));
    QCOMPARE(page->ColourField(2)->text(), QStringLiteral("224"));
    QCOMPARE(Requests(h), (Requested{{0x02, 2}}));

    const QRect gradient = page->GradientRect();
    ClickOnPage(page.get(), gradient.topLeft() + QPoint(20, 20));
    // The colour stored for a gradient click must equal the pixel the page draws at that point,
    // read back from a grab of the same region.
    const QImage shown = page->grab(gradient).toImage();
    const QRgb pixel = shown.pixel(20, 20);
    QCOMPARE(h.Profile().mainLight.colour, Rgb(qRed(pixel), qGreen(pixel), qBlue(pixel)));

    // Without colour controls (effect 3) the presets take nothing.
    page->Effect(CLedDlg::kMain)->Choose(3);
    // Taken after the switch to effect 3, which has already cleared the colour controls.
    const int32_t before = h.Profile().mainLight.colour;
    ClickOnPage(page.get(), page->PresetRect(0).center());
    QCOMPARE(h.Profile().mainLight.colour, before);
}

void LedPageTest::aPresetCellTakesItsColourByEveryWayOfPressing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int32_t>("colour");
    QTest::newRow("click") << "click" << 9 << Rgb(96, 25, 134);
    QTest::newRow("Space") << "Space" << 4 << Rgb(255, 255, 0);
    QTest::newRow("Enter") << "Enter" << 13 << Rgb(209, 113, 174);
    QTest::newRow("screen reader's press") << "press action" << 0 << Rgb(255, 0, 0);
}

void LedPageTest::aPresetCellTakesItsColourByEveryWayOfPressing()
{
    QFETCH(QString, how);
    QFETCH(int, cell);
    QFETCH(int32_t, colour);
    // Installs the skin's accessibility interfaces, which the "press action" row needs.
    InstallSkinAccessibility();
    // Each row runs twice. With the mouse linked the cell's colour must be taken, and unlinked the
    // change is refused and the start colour stays.
    for (const bool allowed : {true, false}) {
        PageHarness h(kStrix);
        h.Prepare([](ProfileRecord& p, int&) { p.mainLight = {1, 0, 6, Rgb(0, 10, 20), {}}; });
        h.Mouse().SetLinked(allowed);
        const auto page = h.Make<CLedDlg>();
        QVERIFY(Activated(page.get()));
        CColourCell* pressed = page->Preset(cell);
        // The cell widget sits exactly where the page reports the preset, so a click on either
        // reaches the same cell.
        QCOMPARE(pressed->geometry(), page->PresetRect(cell));
        // Tab focus makes the cell the focus widget, which the Space and Enter rows send their
        // keys to.
        pressed->setFocus(Qt::TabFocusReason);
        if (how == "click")
            QTest::mouseClick(pressed, Qt::LeftButton);
        else if (how == "Space")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        else if (how == "Enter")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else
            QAccessible::queryAccessibleInterface(pressed)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Taken once through the page's one path, or refused by the settings-change check.
        QTRY_COMPARE(h.Profile().mainLight.colour, allowed ? colour : Rgb(0, 10, 20));
        // Whether taken or refused, the result swatch and the fields show what the profile holds.
        QCOMPARE(page->Result()->Colour(), h.Profile().mainLight.colour);
        // Red is the low byte of the stored colour, so field 0 must show colour & 0xFF.
        QCOMPARE(page->ColourField(0)->text(), QString::number(h.Profile().mainLight.colour & 0xFF));
        // A refused press writes nothing at all.
        QCOMPARE(Requests(h), (allowed ? Requested{{0x02, 2}} : Requested{}));
    }
}

void LedPageTest::theArrowKeysMoveAcrossThePresetGrid_data()
{
    // The rows follow a grid of two rows of seven cells. From 3, Down gives 10 (3 + 7). From 12,
    // Up gives 5 and Left then gives 4. Cells 6, 7, 13 and 2 sit on an edge, so the key leaves
    // focus where it is.
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("to");
    QTest::newRow("along the row") << 0 << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left} << 1;
    QTest::newRow("down and up between the rows") << 3 << QList<int>{Qt::Key_Down} << 10;
    QTest::newRow("up from the second row") << 12 << QList<int>{Qt::Key_Up, Qt::Key_Left} << 4;
    QTest::newRow("no wrap at a row's end") << 6 << QList<int>{Qt::Key_Right} << 6;
    QTest::newRow("no wrap at a row's start") << 7 << QList<int>{Qt::Key_Left} << 7;
    QTest::newRow("not below the grid") << 13 << QList<int>{Qt::Key_Down} << 13;
    QTest::newRow("not above the grid") << 2 << QList<int>{Qt::Key_Up} << 2;
}

void LedPageTest::theArrowKeysMoveAcrossThePresetGrid()
{
    QFETCH(int, from);
    QFETCH(QList<int>, keys);
    QFETCH(int, to);
    PageHarness h(kStrix);
    h.Prepare([](ProfileRecord& p, int&) { p.mainLight = {1, 0, 6, Rgb(0, 10, 20), {}}; });
    const auto page = h.Make<CLedDlg>();
    QVERIFY(Activated(page.get()));
    CColourCell* target = page->Preset(to);
    // Taken before any cell has focus, as the picture without a focus mark.
    const QImage unfocused = target->grab().toImage();
    // The start cell gets mouse focus, so it shows no mark; only cells reached by the arrow keys
    // do.
    page->Preset(from)->setFocus(Qt::MouseFocusReason);
    for (const int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), target);
    QCOMPARE(h.Profile().mainLight.colour, Rgb(0, 10, 20));  // moving picks nothing
    QVERIFY(h.Written().empty());
    // A cell reached by the keyboard shows its focus mark; one pressed by the mouse does not.
    const bool moved = !keys.isEmpty() && from != to;
    QCOMPARE(target->grab().toImage() != unfocused, moved);
    QTest::mouseClick(target, Qt::LeftButton);
    // A mouse click on the focused cell clears its keyboard focus mark.
    QCOMPARE(target->grab().toImage(), unfocused);
}

void LedPageTest::theGradientPicksByKeyboard()
{
    PageHarness h(kStrix);
    h.Prepare([](ProfileRecord& p, int&) { p.mainLight = {1, 0, 6, Rgb(0, 10, 20), {}}; });
    const auto page = h.Make<CLedDlg>();
    QVERIFY(Activated(page.get()));
    CColourGradient* gradient = page->Gradient();
    QCOMPARE(gradient->geometry(), page->GradientRect());
    // Converting to RGB32 keeps pixel comparisons free of differences in the image format.
    const QImage shown = gradient->grab().toImage().convertToFormat(QImage::Format_RGB32);  // before any mark is drawn
    const auto colourAt = [&](const QPoint& at) {
        const QRgb pixel = shown.pixel(at);
        return Rgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
    };
    QCOMPARE(page->grab(page->GradientRect()).toImage().convertToFormat(QImage::Format_RGB32), shown);  // the page shows the gradient where it was

    gradient->setFocus(Qt::TabFocusReason);
    // The keyboard mark starts at the centre of the gradient.
    const QPoint start = gradient->Mark();
    QCOMPARE(start, gradient->rect().center());
    // Three Right and two Up presses must move the mark right and up, toward smaller y.
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Up, Qt::Key_Up})
        QTest::keyClick(gradient, key);
    const QPoint mark = gradient->Mark();
    QVERIFY(mark.x() > start.x() && mark.y() < start.y());
    QVERIFY(h.Written().empty());  // moving the mark picks nothing
    // Space picks the colour at the mark. The colour is read from the picture taken before any
    // mark was drawn, so the mark's own drawing does not change the expected colour.
    QTest::keyClick(gradient, Qt::Key_Space);
    QCOMPARE(h.Profile().mainLight.colour, colourAt(mark));
    QCOMPARE(Requests(h), (Requested{{0x02, 2}}));

    // A click moves the mark too: Enter picks there again; the mark stays inside the picture.
    QTest::mouseClick(gradient, Qt::LeftButton, {}, QPoint(5, 150));
    // The click picks at once, which is the second write.
    QCOMPARE(h.Profile().mainLight.colour, colourAt(QPoint(5, 150)));
    // Ten Left presses from x 5 must stop at x 0, so the mark never leaves the picture.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(gradient, Qt::Key_Left);
    QCOMPARE(gradient->Mark(), QPoint(0, 150));
    QTest::keyClick(gradient, Qt::Key_Enter);
    QCOMPARE(h.Profile().mainLight.colour, colourAt(QPoint(0, 150)));
    // Three writes in all: Space, the click and Enter.
    QCOMPARE(h.Written().size(), size_t(3));
}

void LedPageTest::thePickersAreUsableOnlyWithTheColourControls()
{
    PageHarness h(kStrix);
    h.Prepare([](ProfileRecord& p, int&) { p.mainLight = {3, 8, 10, Rgb(0, 10, 20), {}}; });  // effect 3: no colour controls
    const auto page = h.Make<CLedDlg>();
    QVERIFY(Activated(page.get()));
    std::vector<QWidget*> pickers{page->Gradient()};
    for (int i = 0; i < CLedDlg::kPresets; ++i)
        pickers.push_back(page->Preset(i));
    // Going 3, 1, 3 checks both directions of the switch: the pickers become usable and then
    // unusable again.
    for (const int effect : {3, 1, 3}) {
        page->Effect(CLedDlg::kMain)->Choose(effect);
        const bool usable = effect == 1;
        QCOMPARE(page->ColourControlsShown(), usable);
        for (QWidget* picker : pickers) {
            QVERIFY(Shown(picker));  // part of the page's picture either way
            QCOMPARE(picker->isEnabled(), usable);
            // The pointing hand is shown only while the picker takes colours.
            QCOMPARE(picker->cursor().shape(), usable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        }
        // Tab reaches the pickers only while they take colours.
        page->ColourField(0)->setFocus(Qt::TabFocusReason);
        bool reached = false;
        // Forty Tab presses bound the search, so the loop ends even if the pickers are never
        // reached.
        for (int i = 0; i < 40 && !reached; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached = std::find(pickers.begin(), pickers.end(), QApplication::focusWidget()) != pickers.end();
        }
        QCOMPARE(reached, usable);
    }
}

void LedPageTest::presetsAndTheGradientSpeakToScreenReaders()
{
    InstallSkinAccessibility();
    PageHarness h(kStrix);
    h.Prepare([](ProfileRecord& p, int&) { p.mainLight = {1, 0, 6, Rgb(0, 10, 20), {}}; });
    const auto page = h.Make<CLedDlg>();
    // Each entry pairs a preset index with the colour word its accessible name must carry; preset
    // 0 is the red that the "screen reader's press" row above takes.
    const std::pair<int, const char*> cells[] = {{0, "red"}, {1, "cyan"}, {6, "blue"}, {9, "purple"}, {10, "white"}};
    for (const auto& [index, colour] : cells) {
        QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(page->Preset(index));
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::Button);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Preset colour: %1").arg(QLatin1String(colour)));
        QVERIFY(cell->state().focusable);
        QVERIFY(cell->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    QAccessibleInterface* gradient = QAccessible::queryAccessibleInterface(page->Gradient());
    QVERIFY(gradient);
    QCOMPARE(gradient->role(), QAccessible::ColorChooser);
    QCOMPARE(gradient->text(QAccessible::Name), QStringLiteral("Colour field"));
    QVERIFY(gradient->text(QAccessible::Description).contains(QStringLiteral("arrow keys")));

    // Without colour controls a screen reader hears them unavailable.
    page->Effect(CLedDlg::kMain)->Choose(3);
    QVERIFY(QAccessible::queryAccessibleInterface(page->Preset(0))->state().disabled);
    // The gradient's interface, fetched before the switch, reports the disabled state from then
    // on.
    QVERIFY(gradient->state().disabled);
}

void LedPageTest::theSleepList_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    // Under a minute, the time is shown in seconds with tc_adv_str24. From a minute on, it is
    // shown in whole minutes with tc_adv_str22, so 90 s shows as 1 (90 / 60, rounded down).
    QTest::newRow("45 s") << 45 << QStringLiteral("45 %1").arg(GetText("tc_adv_str24"));
    QTest::newRow("90 s: whole minutes") << 90 << QStringLiteral("1 %1").arg(GetText("tc_adv_str22"));
    QTest::newRow("600 s") << 600 << QStringLiteral("10 %1").arg(GetText("tc_adv_str22"));
}

void LedPageTest::theSleepList()
{
    PageHarness h(kStrix);
    QFETCH(int, seconds);
    QFETCH(QString, text);
    // SleepText is checked directly, before any page exists.
    QCOMPARE(CLedDlg::SleepText(seconds, Texts()), text);
    // The list drops 0 and -30 and keeps the other values in their order.
    h.device.SleepValues = {45, 0, 90, -30, 600};
    const auto page = h.Make<CLedDlg>();
    QCOMPARE(Values(page->SleepSelector()), (std::vector<int32_t>{45, 90, 600}));
    page->SleepSelector()->Choose(seconds);
    QCOMPARE(h.Profile().sleepTime, seconds);
    QCOMPARE(page->SleepSelector()->Text(), text);
}

void LedPageTest::thePowerControlsUnderPidAndPid2_data()
{
    QTest::addColumn<bool>("underPid");
    QTest::newRow("PID") << true;
    QTest::newRow("PID2") << false;
}

void LedPageTest::thePowerControlsUnderPidAndPid2()
{
    QFETCH(bool, underPid);
    // The second argument selects PID (true) or PID2 (false).
    PageHarness h(kStrix, underPid);
    h.Prepare([](ProfileRecord& p, int&) { p.lightOffMoving = 0; });
    const auto page = h.Make<CLedDlg>();
    // Under PID both power controls are disabled.
    QCOMPARE(page->LightOffBox()->Disabled(), underPid);
    QCOMPARE(page->SleepSelector()->Disabled(), underPid);
    QTest::mouseClick(page->LightOffBox(), Qt::LeftButton);
    // Under PID the click changes nothing and writes nothing. Under PID2 it sets the value to 1
    // and writes one request with its own flag.
    QCOMPARE(h.Profile().lightOffMoving, underPid ? 0 : 1);
    QCOMPARE(page->LightOffBox()->isChecked(), !underPid);
    QCOMPARE(Requests(h), (underPid ? Requested{} : Requested{{0x10000, 0}}));
    if (!underPid) {
        page->SleepSelector()->Choose(600);
        QCOMPARE(h.Profile().sleepTime, 600);
        // A sleep change writes under a flag of its own, with data 0.
        QCOMPARE(Requests(h).back(), std::make_pair(uint32_t(0x4000), uint32_t(0)));
    }
}

void LedPageTest::aLockedLightingKeepsTheChangeAndSendsNothing()
{
    PageHarness h(kStrix);
    // With the lighting locked, the profile takes the change but no request goes to the mouse.
    h.Mouse().SetLightingLocked(true);
    const auto page = h.Make<CLedDlg>();
    page->Effect(CLedDlg::kMain)->Choose(2);
    QCOMPARE(h.Profile().mainLight.mode, 2);
    QVERIFY(h.Written().empty());
    QCOMPARE(page->Effect(CLedDlg::kMain)->SelectedValue(), 2);

    h.Mouse().SetLinked(false);  // refused: the selector goes back to what the profile holds
    page->Effect(CLedDlg::kMain)->Choose(5);
    QCOMPARE(h.Profile().mainLight.mode, 2);
    QCOMPARE(page->Effect(CLedDlg::kMain)->SelectedValue(), 2);
}

void LedPageTest::whatTheMouseReportsIsShown()
{
    PageHarness h(kStrix);
    const auto page = h.Make<CLedDlg>();
    // The profile is changed behind the page after it is built. The page shows the new values only
    // once lightingChanged is emitted, and showing them writes nothing.
    h.Prepare([](ProfileRecord& p, int&) { p.mainLight = {5, 2, 9, Rgb(1, 2, 3), {}}; });
    emit h.port.lightingChanged();
    QCOMPARE(page->Effect(CLedDlg::kMain)->SelectedValue(), 5);
    QCOMPARE(page->Brightness(CLedDlg::kMain)->Value(), 9);
    QCOMPARE(page->Speed(CLedDlg::kMain)->Value(), 2);
    QCOMPARE(page->Result()->Colour(), Rgb(1, 2, 3));
    QVERIFY(h.Written().empty());
}

void LedPageTest::badValuesAreShownClampedAndNeverWrittenBack()
{
    PageHarness h(kStrix);
    h.device.ShowLogoEffect = 1;
    // LedOpt[1] holds effect 2's defaults, given here a speed and a brightness outside the
    // sliders.
    Config().opt.LedOpt[1] = {50, -3, 7};  // effect 2: speed 50, brightness -3
    h.Prepare([](ProfileRecord& p, int&) {
        // Mode 9 and sleep time 7 are in no list, so both selectors show no selection. A
        // lightOffMoving of 3 is non-zero, so the box shows checked.
        p.mainLight = {9, 99, -1, 0x7FFFFFFF, {}};
        p.logoLight = {7, -4, 40, 0, {}};
        p.sleepTime = 7;
        p.lightOffMoving = 3;
    });
    const ProfileRecord before = h.Profile();
    const auto page = h.Make<CLedDlg>();
    // A second refresh from the same bad profile must write nothing either.
    page->RefreshFromProfile();
    QVERIFY(h.Written().empty());
    const ProfileRecord after = h.Profile();
    // Comparing the whole record byte by byte shows that no field was clamped into the profile.
    QCOMPARE(std::memcmp(&before, &after, sizeof before), 0);
    QCOMPARE(page->Effect(CLedDlg::kMain)->SelectedIndex(), -1);
    QCOMPARE(page->SleepSelector()->SelectedIndex(), -1);
    QVERIFY(page->LightOffBox()->isChecked());

    // The user's choice is written as the rules have it; the page stays within its sliders.
    page->Effect(CLedDlg::kMain)->Choose(2);
    QCOMPARE(h.Profile().mainLight.mode, 2);
    QVERIFY(Shown(page->Speed(CLedDlg::kMain)));
    // Effect 2's default speed of 50 is shown as 10, the top of the slider.
    QCOMPARE(page->Speed(CLedDlg::kMain)->Value(), 10);
    QCOMPARE(page->SpeedLabel()->Text(), QStringLiteral("10"));
    QCOMPARE(Requests(h), (Requested{{0x02, 2}}));
}

QTEST_MAIN(LedPageTest)
#include "led_page_test.moc"
