// The DPI and performance page over the real session with an emulated mouse: level count,
// separate X/Y, typed DPI values, the DPI light sliders, the polling rate from the mouse, models
// without DPI controls, profiles with values out of range, drags, refusals, the older layout's
// pointer settings and the desktop's mouse settings program.
#include "app/configuration.h"
#include "profile/session/profile_state.h"
#include "ui/controls/combo_btn.h"
#include "ui/controls/png_btn.h"
#include "ui/controls/png_slider_bar.h"
#include "ui/page_fixture.h"
#include "ui/pages/adv_dlg.h"
#include "ui/controls/color_dlg.h"
#include "ui/pages/new_adv_dlg.h"
#include "ui/pages/system_mouse_settings.h"
#include "skin/display_scale.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using namespace zorvan;
using namespace zorvan::test;

namespace {

// [DEV_1]: sensor 0x3325 (200..5000 by 100, then 6000..10000), six levels, SetDPIByClick.
constexpr int kStrix = 1;
// [DEV_3]: sensor 0x3395, eight levels (six in use), separate X/Y, lift-off distance.
constexpr int kVanta = 3;

// isHidden looks at this widget's own flag, whereas isVisible also needs every ancestor shown.
// Shown therefore tells which controls the page itself chose to show. A null widget counts as not
// shown.
bool Shown(const QWidget* widget)
{
    return widget && !widget->isHidden();
}

// What the apply worker wrote, as (flags, data).
std::vector<std::pair<uint32_t, uint32_t>> Requests(PageHarness& h)
{
    // Only the flags and data of each written request are kept, in write order, so a test can
    // compare the whole list against one Requested value.
    std::vector<std::pair<uint32_t, uint32_t>> requests;
    for (const ApplyRequest& r : h.Written())
        requests.emplace_back(r.flags, r.data);
    return requests;
}

using Requested = std::vector<std::pair<uint32_t, uint32_t>>;

// The whole record is compared byte for byte, so a change to any field, not only the fields a test
// names, makes the records differ.
bool SameRecord(const ProfileRecord& a, const ProfileRecord& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A click on level `level`'s bar at the scale pixel of `value`, in its upper or lower half.
void ClickLevelAt(CPngHSliderBarEx* bar, int value, bool lowerHalf = false)
{
    // The value must lie on the thumb's scale, because PositionOf's result is dereferenced without
    // a check. A y of 3 clicks the bar's upper half and 25 its lower half; on a two-thumb bar the
    // lower half moves the Y thumb.
    const SliderModel& model = bar->Thumb(1)->Model();
    const int position = *model.PositionOf(value);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(model.CentreOf(position, bar->Length()), lowerHalf ? 25 : 3));
}

}  // namespace

class DpiPageTest : public QObject {
    Q_OBJECT
private slots:
    void theLevelCountHidesRowsAndMayResetTheCurrentLevel_data();
    void theLevelCountHidesRowsAndMayResetTheCurrentLevel();
    void separateXYShowsYAsXAndMovesOnlyY();
    void aTypedDpiTakesTheNearestValueOfTheTable_data();
    void aTypedDpiTakesTheNearestValueOfTheTable();
    void theDpiLightSlidersPostOnlyInTheirOwnEffect();
    void thePollingRateTheMouseReports_data();
    void thePollingRateTheMouseReports();
    void aModelWithoutDpiControlsShowsOnlyThePerformanceControls();
    void aProfileOutOfRangeIsShownClampedAndNotWrittenBack();
    void aDragSendsOneRequestWhenTheThumbIsReleased();
    void aRefusedChangeLeavesTheControlsAsTheProfileIs();
    void aLevelLabelChoosesTheCurrentLevelOnlyWhereTheModelSaysSo();
    void theOlderLayoutsPointerSettings();
    void theDesktopsOwnMouseSettingsProgram_data();
    void theDesktopsOwnMouseSettingsProgram();
    void withoutAModelNothingShowsAndNothingChanges();
    void aSensorWithoutATableOffersNoValues();
    void inFourKModeTheControlsAreDoubled();
    void theTypingHintCoversNoControl_data();
    void theTypingHintCoversNoControl();
};

// Without SyncChangeDpiLevel, cutting the count to three writes flags 0x80 and the current level
// stays 1. With it, the flags are 0x90 and the current level goes back to 0.
void DpiPageTest::theLevelCountHidesRowsAndMayResetTheCurrentLevel_data()
{
    QTest::addColumn<bool>("sync");
    QTest::addColumn<uint32_t>("flags");
    QTest::addColumn<int>("level");
    QTest::newRow("alone") << false << uint32_t(0x80) << 1;
    QTest::newRow("SyncChangeDpiLevel") << true << uint32_t(0x90) << 0;
}

void DpiPageTest::theLevelCountHidesRowsAndMayResetTheCurrentLevel()
{
    QFETCH(bool, sync);
    QFETCH(uint32_t, flags);
    QFETCH(int, level);
    PageHarness h(kStrix);
    Config().opt.SyncChangeDpiLevel = sync ? 1 : 0;
    const auto page = h.Make<CNewAdvDlg>();
    // The model offers six level counts while eight rows exist. After choosing 3, only rows 0..2
    // show their slider, swatch, label and X text.
    QCOMPARE(page->LevelCountSelector()->Items(0).size(), size_t(6));
    QVERIFY(Shown(page->LevelSlider(5)));
    page->LevelCountSelector()->Choose(3);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(Shown(page->LevelSlider(i)), i < 3);
        QCOMPARE(Shown(page->Swatch(i)), i < 3);
        QCOMPARE(Shown(page->LevelLabel(i)), i < 3);
        QCOMPARE(Shown(page->XText(i)), i < 3);
    }
    QCOMPARE(h.Profile().dpiLevelCount, 3);
    QCOMPARE(Requests(h), (Requested{{flags, 0}}));
    QCOMPARE(h.DpiLevel(), level);
    QVERIFY(page->LevelLabel(level)->isChecked());
}

void DpiPageTest::separateXYShowsYAsXAndMovesOnlyY()
{
    PageHarness h(kVanta);
    const auto page = h.Make<CNewAdvDlg>();
    QVERIFY(Shown(page->XYBox()));
    QVERIFY(!Shown(page->YText(0)));
    // Turning separate X/Y on shows a Y text for each of the six levels in use, each starting as a
    // copy of its X text, and gives every bar a second thumb.
    QTest::mouseClick(page->XYBox(), Qt::LeftButton);
    QCOMPARE(h.Profile().xySeparate, 1);
    QVERIFY(page->XYBox()->isChecked());
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(Shown(page->YText(i)), i < 6);
        QCOMPARE(page->YText(i)->Text(), page->XText(i)->Text());
    }
    QVERIFY(page->LevelSlider(0)->TwoThumbs());

    const int x = h.Profile().dpiLevels[0].x;
    // The click in the lower half moves only Y, to 3200; X and its text keep their earlier value.
    ClickLevelAt(page->LevelSlider(0), 3200, true);  // the lower half: the Y thumb
    QCOMPARE(h.Profile().dpiLevels[0].y, 3200);
    QCOMPARE(h.Profile().dpiLevels[0].x, x);
    QCOMPARE(page->YText(0)->Text(), QStringLiteral("3200"));
    QCOMPARE(page->XText(0)->Text(), QString::number(x));

    // Turning separate X/Y off copies X back into Y and returns the bar to one thumb.
    QTest::mouseClick(page->XYBox(), Qt::LeftButton);
    QCOMPARE(h.Profile().xySeparate, 0);
    QCOMPARE(h.Profile().dpiLevels[0].y, x);
    QVERIFY(!Shown(page->YText(0)));
    QVERIFY(!page->LevelSlider(0)->TwoThumbs());
    // Both toggles write with data 0xFF, while the level click writes data 0. For a level change
    // the data is the index of the level changed, as the tests below show with 1 and 2.
    QCOMPARE(Requests(h), (Requested{{0x04, 0xFF}, {0x04, 0}, {0x04, 0xFF}}));
}

// The sensor's table has 1200 and 1300 on either side. 1234 is 34 from 1200 and 66 from 1300, so
// it takes 1200; 1250 is equally far from both and takes the lower one; 1251 takes 1300. 65535
// lies beyond the table and takes its top, 10000. Typing 0, or cancelling, leaves level 1 at 800.
void DpiPageTest::aTypedDpiTakesTheNearestValueOfTheTable_data()
{
    QTest::addColumn<std::optional<int>>("typed");
    QTest::addColumn<int>("x");
    // Sensor 0x3325 offers 1200 and 1300.
    QTest::newRow("1234: 34 against 66") << std::optional<int>(1234) << 1200;
    QTest::newRow("1250: equal, the lower position") << std::optional<int>(1250) << 1200;
    QTest::newRow("1251") << std::optional<int>(1251) << 1300;
    QTest::newRow("beyond the table") << std::optional<int>(65535) << 10000;
    QTest::newRow("0 changes nothing") << std::optional<int>(0) << 800;
    QTest::newRow("cancelled") << std::optional<int>() << 800;
}

void DpiPageTest::aTypedDpiTakesTheNearestValueOfTheTable()
{
    QFETCH(std::optional<int>, typed);
    QFETCH(int, x);
    PageHarness h(kStrix);
    const auto page = h.Make<CNewAdvDlg>();
    QString asked;
    // askNumber stands in for the prompt, so the test supplies the typed value and records the
    // prompt text it was shown.
    page->askNumber = [&](const QString& prompt) {
        asked = prompt;
        return typed;
    };
    QTest::mouseDClick(page->XText(1), Qt::LeftButton);
    QCOMPARE(asked, GetText("tc_dpirange"));
    QCOMPARE(h.Profile().dpiLevels[1].x, x);
    QCOMPARE(h.Profile().dpiLevels[1].y, x);
    QCOMPARE(page->XText(1)->Text(), QString::number(x));
    QCOMPARE(page->LevelSlider(1)->Value(1), x);
    // Only a real change writes, as one request with data 1 for level 1. The two rows that leave
    // 800 unchanged write nothing.
    QCOMPARE(Requests(h), (x == 800 ? Requested{} : Requested{{0x04, 1}}));

    // Without its own prompt text the page names the table's range.
    SetText("tc_dpirange", QString());
    // With tc_dpirange empty, the prompt falls back to the tc_dpi text followed by the table's
    // range, 200 ~ 10000 for this sensor.
    QTest::mouseDClick(page->XText(1), Qt::LeftButton);
    QCOMPARE(asked, QStringLiteral("%1   (200 ~ 10000)").arg(GetText("tc_dpi")));
}

void DpiPageTest::theDpiLightSlidersPostOnlyInTheirOwnEffect()
{
    PageHarness h(kStrix);
    // Effect 0 hides the speed thumb. A click on the bar then neither changes the stored speed 3
    // nor writes anything.
    h.Prepare([](ProfileRecord& p, int&) {
        p.dpiEffectMode = 0;
        p.dpiEffectSpeed = 3;
    });
    const auto page = h.Make<CNewAdvDlg>();
    CPngSliderBar* speed = page->EffectSpeedSlider();
    QVERIFY(Shown(speed) && speed->Thumb(1)->isHidden());
    QTest::mouseClick(speed, Qt::LeftButton, {}, QPoint(255, 5));
    QCOMPARE(h.Profile().dpiEffectSpeed, 3);
    QVERIFY(h.Written().empty());

    // Choosing effect 1 writes one request and shows the speed thumb but not the parameter thumb.
    // The click at x 255 then sets the speed to 10 and writes a second request with the same flags
    // and data.
    page->EffectSelector()->Choose(1);
    QCOMPARE(h.Profile().dpiEffectMode, 1);
    QVERIFY(!speed->Thumb(1)->isHidden());
    QVERIFY(page->EffectParameterSlider()->Thumb(1)->isHidden());
    QTest::mouseClick(speed, Qt::LeftButton, {}, QPoint(255, 5));
    QCOMPARE(h.Profile().dpiEffectSpeed, 10);
    QCOMPARE(Requests(h), (Requested{{0x02, 4}, {0x02, 4}}));
}

// The reported codes map to radios as 1 → radio 3, 2 → 2, 4 → 1 and 8 → 0. Any other code, such as
// 3, leaves all four radios unchecked.
void DpiPageTest::thePollingRateTheMouseReports_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("radio");
    QTest::newRow("1: 1000 Hz") << 1 << 3;
    QTest::newRow("2: 500 Hz") << 2 << 2;
    QTest::newRow("4: 250 Hz") << 4 << 1;
    QTest::newRow("8: 125 Hz") << 8 << 0;
    QTest::newRow("unknown") << 3 << -1;
}

void DpiPageTest::thePollingRateTheMouseReports()
{
    QFETCH(int, code);
    QFETCH(int, radio);
    PageHarness h(kStrix);
    const auto page = h.Make<CNewAdvDlg>();
    QVERIFY(page->RateRadio(3)->isChecked());  // the model's DR=0x1000
    // The report only moves the radios and writes nothing. Only the click on radio 2 at the end
    // writes, as the single request checked there shows.
    emit h.port.pollingRateChanged(code);
    for (int k = 0; k < 4; ++k)
        QCOMPARE(page->RateRadio(k)->isChecked(), k == radio);

    // The mouse's DPI button and lighting read back reach the page too.
    emit h.port.dpiLevelChanged(4);
    for (int i = 0; i < 8; ++i)
        QCOMPARE(page->LevelLabel(i)->isChecked(), i == 4);
    // The profile is changed behind the page's back. dpiLightingChanged makes the page reread it,
    // so effect 2 is selected and the parameter thumb appears.
    h.Prepare([](ProfileRecord& p, int&) { p.dpiEffectMode = 2; });
    emit h.port.dpiLightingChanged();
    QCOMPARE(page->EffectSelector()->SelectedValue(), 2);
    QVERIFY(!page->EffectParameterSlider()->Thumb(1)->isHidden());

    // A click on radio 2 stores kRate500 and writes one request with flags 0x20.
    QTest::mouseClick(page->RateRadio(2), Qt::LeftButton);
    QCOMPARE(h.Profile().pollingRate, kRate500);
    QCOMPARE(Requests(h), (Requested{{0x20, 0}}));
}

void DpiPageTest::aModelWithoutDpiControlsShowsOnlyThePerformanceControls()
{
    PageHarness h(kVanta);
    // With ShowDpi and ShowDpiLED cleared, every level row and DPI light control is hidden. Only
    // the rate, lift-off, ripple and angle controls stay shown.
    h.device.ShowDpi = 0;
    h.device.ShowDpiLED = 0;
    const auto page = h.Make<CNewAdvDlg>();
    for (int i = 0; i < 8; ++i) {
        QVERIFY(!Shown(page->LevelSlider(i)));
        QVERIFY(!Shown(page->Swatch(i)));
        QVERIFY(!Shown(page->LevelLabel(i)));
        QVERIFY(!Shown(page->XText(i)));
        QVERIFY(!Shown(page->YText(i)));
    }
    for (const QWidget* hidden : std::initializer_list<const QWidget*>{
             page->LevelCountSelector(), page->XYBox(), page->EffectSelector(), page->EffectSpeedSlider(),
             page->EffectParameterSlider()})
        QVERIFY(!Shown(hidden));
    for (const QWidget* shown : std::initializer_list<const QWidget*>{
             page->RateRadio(0), page->RateRadio(3), page->LodRadio(0), page->LodRadio(1), page->RippleBox(),
             page->AngleBox()})
        QVERIFY(Shown(shown));
}

void DpiPageTest::aProfileOutOfRangeIsShownClampedAndNotWrittenBack()
{
    PageHarness h(kStrix);
    // Every value here lies outside what the model or the controls accept, and the current level
    // is -1.
    h.Prepare([](ProfileRecord& p, int& level) {
        p.dpiLevelCount = 12;
        p.dpiLevels[0].x = 123456;
        p.dpiLevels[0].y = -5;
        p.dpiLevels[1].x = 1234;
        p.dpiEffectMode = 9;
        p.dpiEffectSpeed = 99;
        p.dpiEffectParameter = -3;
        p.pollingRate = 0x333;
        p.lod = 7;
        p.xySeparate = 5;
        level = -1;
    });
    const ProfileRecord before = h.Profile();
    const auto page = h.Make<CNewAdvDlg>();
    // Even an explicit refresh writes nothing and leaves the record byte-identical, so the
    // clamping below exists only on screen.
    page->RefreshFromProfile();
    QVERIFY(h.Written().empty());
    QVERIFY(SameRecord(before, h.Profile()));
    // 123456 shows as the table's top, 10000, and 1234 as the nearest table value, 1200. The count
    // 12 shows as the model's 6, effect 9 selects no entry, rate 0x333 checks no radio, and level
    // -1 checks no label.
    QCOMPARE(page->XText(0)->Text(), QStringLiteral("10000"));
    QCOMPARE(page->LevelSlider(0)->Value(1), 10000);
    QCOMPARE(page->XText(1)->Text(), QStringLiteral("1200"));
    QCOMPARE(page->LevelCountSelector()->SelectedValue(), 6);  // the model's six levels
    QVERIFY(Shown(page->LevelSlider(5)) && !Shown(page->LevelSlider(6)));
    QCOMPARE(page->EffectSelector()->SelectedIndex(), -1);
    for (int k = 0; k < 4; ++k)
        QVERIFY(!page->RateRadio(k)->isChecked());
    for (int i = 0; i < 8; ++i)
        QVERIFY(!page->LevelLabel(i)->isChecked());

    // Changing the level writes that level only, as shown.
    ClickLevelAt(page->LevelSlider(1), 1600);
    QCOMPARE(h.Profile().dpiLevels[1].x, 1600);
    QCOMPARE(h.Profile().dpiLevels[0].x, 123456);
    QCOMPARE(Requests(h), (Requested{{0x04, 1}}));
}

void DpiPageTest::aDragSendsOneRequestWhenTheThumbIsReleased()
{
    PageHarness h(kStrix);
    const auto page = h.Make<CNewAdvDlg>();
    CPngSlider* thumb = page->LevelSlider(2)->Thumb(1);
    const QPoint start = thumb->geometry().center();
    // During 200 one-pixel moves nothing is written, while the X text already follows the scale
    // value under the thumb's centre.
    QTest::mousePress(thumb, Qt::LeftButton, {}, thumb->mapFromParent(start));
    for (int step = 1; step <= 200; ++step)
        QTest::mouseMove(thumb, thumb->mapFromParent(start + QPoint(step, 0)));
    QVERIFY(h.Written().empty());
    QCOMPARE(page->XText(2)->Text().toInt(), page->LevelSlider(2)->Thumb(1)->Model().ValueAt(
                                                 thumb->Model().PositionAt(thumb->Centre(), 650)));
    // The release writes a single request for level 2, carrying the value the slider ended on,
    // which is above its starting 1600.
    QTest::mouseRelease(thumb, Qt::LeftButton, {}, thumb->mapFromParent(start + QPoint(200, 0)));
    QCOMPARE(Requests(h), (Requested{{0x04, 2}}));
    QCOMPARE(h.Profile().dpiLevels[2].x, page->LevelSlider(2)->Value(1));
    QVERIFY(h.Profile().dpiLevels[2].x > 1600);
}

void DpiPageTest::aRefusedChangeLeavesTheControlsAsTheProfileIs()
{
    PageHarness h(kVanta);
    const auto page = h.Make<CNewAdvDlg>();
    const ProfileRecord before = h.Profile();
    // SetLinked(false) makes each change below fail. Every control then goes back to what the
    // profile holds: radio 3 checked, ripple and X/Y unchecked, level 0 at its old value and the
    // count at 6.
    h.Mouse().SetLinked(false);
    QTest::mouseClick(page->RateRadio(0), Qt::LeftButton);
    QTest::mouseClick(page->RippleBox(), Qt::LeftButton);
    QTest::mouseClick(page->LodRadio(1), Qt::LeftButton);
    QTest::mouseClick(page->XYBox(), Qt::LeftButton);
    ClickLevelAt(page->LevelSlider(0), 3200);
    page->LevelCountSelector()->Choose(2);
    QVERIFY(h.Written().empty());
    QVERIFY(SameRecord(before, h.Profile()));
    QVERIFY(!page->RateRadio(0)->isChecked() && page->RateRadio(3)->isChecked());
    QVERIFY(!page->RippleBox()->isChecked());
    QVERIFY(!page->XYBox()->isChecked());
    QCOMPARE(page->LevelSlider(0)->Value(1), before.dpiLevels[0].x);
    QCOMPARE(page->LevelCountSelector()->SelectedValue(), 6);
}

void DpiPageTest::aLevelLabelChoosesTheCurrentLevelOnlyWhereTheModelSaysSo()
{
    // Both model settings run in turn, each with a fresh harness. With SetDPIByClick, a click on
    // label 3 makes level 3 current and writes flags 0x10. Without it, label 1 stays checked and
    // nothing is written.
    for (const bool byClick : {true, false}) {
        PageHarness h(kStrix);
        h.device.SetDpiByClick = byClick ? 1 : 0;
        const auto page = h.Make<CNewAdvDlg>();
        QVERIFY(page->LevelLabel(1)->isChecked());  // DEFLEVEL=1
        QTest::mouseClick(page->LevelLabel(3), Qt::LeftButton);
        QCOMPARE(h.DpiLevel(), byClick ? 3 : 1);
        QCOMPARE(page->LevelLabel(3)->isChecked(), byClick);
        QCOMPARE(page->LevelLabel(1)->isChecked(), !byClick);
        QCOMPARE(Requests(h), (byClick ? Requested{{0x10, 0}} : Requested{}));
    }
}

void DpiPageTest::theOlderLayoutsPointerSettings()
{
    PageHarness h(kStrix);
    h.Prepare([](ProfileRecord& p, int&) {
        p.pointerSpeed = 10;
        p.wheelLines = kWheelOneScreen;
        // 555 is not on the double-click slider, so the slider shows the nearest value, 550.
        p.doubleClickTime = 555;  // not a slider value: shown as the nearest
    });
    const auto page = h.Make<CAdvDlg>();
    // Without a mouse the mouse's settings are refused; the desktop's are not.
    h.Mouse().SetLinked(false);
    QCOMPARE(page->LevelSlider(0)->Length(), 390);
    QVERIFY(Shown(page->PointerSpeedSlider()));
    QCOMPARE(page->PointerSpeedSlider()->Value(), 10);
    // The wheel slider shows 3 while the one-screen box is checked, and unchecking the box stores
    // that 3 as the wheel lines.
    QCOMPARE(page->WheelSlider()->Value(), 3);
    QVERIFY(page->OneScreenBox()->isChecked());
    QCOMPARE(page->DoubleClickSlider()->Value(), 550);
    QVERIFY(h.Written().empty());

    QTest::mouseClick(page->PointerSpeedSlider(), Qt::LeftButton, {}, QPoint(255, 5));
    QCOMPARE(h.Profile().pointerSpeed, 20);
    QTest::mouseClick(page->OneScreenBox(), Qt::LeftButton);
    QCOMPARE(h.Profile().wheelLines, 3);
    QVERIFY(!page->OneScreenBox()->isChecked());
    QTest::mouseClick(page->PrecisionBox(), Qt::LeftButton);
    QCOMPARE(h.Profile().enhancePrecision, Options().EnhancePrecision == 0 ? 1 : 0);
    // A click near the slider's left end gives a double-click time of 900.
    QTest::mouseClick(page->DoubleClickSlider(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(h.Profile().doubleClickTime, 900);
    QCOMPARE(Requests(h), (Requested{{0x08, 0}, {0x08, 0}, {0x08, 0}, {0x08, 0}}));

    // With ShowSys cleared, a newly made page hides all five desktop controls.
    Config().opt.ShowSys = 0;
    const auto hidden = h.Make<CAdvDlg>();
    QVERIFY(!Shown(hidden->PointerSpeedSlider()) && !Shown(hidden->WheelSlider()) && !Shown(hidden->DoubleClickSlider()));
    QVERIFY(!Shown(hidden->PrecisionBox()) && !Shown(hidden->OneScreenBox()));
}

// The desktop name picks one program among those on PATH, and "ubuntu:GNOME" counts as GNOME. KDE
// without systemsettings gives nothing rather than another desktop's program. With no desktop
// named, the Xfce program is found when it is installed. With nothing installed there is no
// command.
void DpiPageTest::theDesktopsOwnMouseSettingsProgram_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QStringList>("command");
    const QStringList all{QStringLiteral("gnome-control-center"), QStringLiteral("systemsettings"),
                          QStringLiteral("xfce4-mouse-settings")};
    QTest::newRow("GNOME") << QStringLiteral("ubuntu:GNOME") << all
                           << QStringList{QStringLiteral("gnome-control-center"), QStringLiteral("mouse")};
    QTest::newRow("KDE") << QStringLiteral("KDE") << all
                         << QStringList{QStringLiteral("systemsettings"), QStringLiteral("kcm_mouse")};
    QTest::newRow("Xfce") << QStringLiteral("XFCE") << all << QStringList{QStringLiteral("xfce4-mouse-settings")};
    QTest::newRow("KDE without its program") << QStringLiteral("KDE") << QStringList{all[0], all[2]} << QStringList{};
    QTest::newRow("no desktop named") << QString() << QStringList{all[2]} << QStringList{all[2]};
    QTest::newRow("nothing installed") << QStringLiteral("GNOME") << QStringList{} << QStringList{};
}

void DpiPageTest::theDesktopsOwnMouseSettingsProgram()
{
    QFETCH(QString, desktop);
    QFETCH(QStringList, installed);
    QFETCH(QStringList, command);
    // Each program is an empty shell script with owner read and execute permission. The scripts
    // sit in a temporary folder that becomes the only PATH entry, so only these count as
    // installed.
    QTemporaryDir bin;
    for (const QString& program : installed) {
        QFile file(bin.filePath(program));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit());
    const std::optional<QStringList> found = DesktopMouseSettingsCommand(desktop);
    // PATH is restored before the comparison, because a failing QCOMPARE returns from the test at
    // once.
    qputenv("PATH", path);
    QCOMPARE(found.value_or(QStringList{}), command);
}

void DpiPageTest::withoutAModelNothingShowsAndNothingChanges()
{
    PageHarness h(kStrix);
    // With no current device, every direct child stays hidden. A rate click, a count choice and a
    // rate report then neither change the profile nor write anything.
    Config().SetCurrentDevice(nullptr);
    const ProfileRecord before = h.Profile();
    const auto page = h.Make<CNewAdvDlg>();
    for (const QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        QVERIFY(child->isHidden());
    page->RateRadio(0)->click();
    page->LevelCountSelector()->Choose(2);
    emit h.port.pollingRateChanged(1);
    QVERIFY(h.Written().empty());
    QVERIFY(SameRecord(before, h.Profile()));
}

void DpiPageTest::aSensorWithoutATableOffersNoValues()
{
    PageHarness h(kStrix);
    // Sensor 0x3360 has no value table. The slider's scale is empty, the X text shows the
    // profile's raw value, a double-click asks for no number, and a click on the bar writes
    // nothing.
    h.device.Sensor = 0x3360;  // defaults, but no table
    const auto page = h.Make<CNewAdvDlg>();
    QVERIFY(page->LevelSlider(0)->Thumb(1)->Model().Scale().empty());
    QCOMPARE(page->XText(0)->Text(), QString::number(h.Profile().dpiLevels[0].x));
    bool asked = false;
    page->askNumber = [&](const QString&) {
        asked = true;
        return std::optional<int>(1000);
    };
    QTest::mouseDClick(page->XText(0), Qt::LeftButton);
    QVERIFY(!asked);
    QTest::mouseClick(page->LevelSlider(0), Qt::LeftButton, {}, QPoint(600, 3));
    QVERIFY(h.Written().empty());
}

void DpiPageTest::inFourKModeTheControlsAreDoubled()
{
    PageHarness h(kStrix);
    // 4K mode doubles the layout. The level bar is 1300 wide, its thumb 20, and the scale starts
    // at pixel 10. A click at 3200 still stores 3200.
    SetFourK(true);
    h.context.area = QRect(0, 0, 2034, 1060);
    const auto page = h.Make<CNewAdvDlg>();
    CPngHSliderBarEx* bar = page->LevelSlider(1);
    QCOMPARE(bar->width(), 1300);
    QCOMPARE(bar->Thumb(1)->width(), 20);
    QCOMPARE(bar->Thumb(1)->Model().Scale().front(), 10);  // spread for the doubled thumb
    QCOMPARE(page->RateRadio(0)->geometry(), QRect(1864, 146, 24, 24));
    ClickLevelAt(bar, 3200);
    QCOMPARE(h.Profile().dpiLevels[1].x, 3200);
    SetFourK(false);
}

// Four layouts are tested, each in normal size and in 4K, giving eight rows. levels is the number
// of level rows shown.
void DpiPageTest::theTypingHintCoversNoControl_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("older");
    QTest::addColumn<bool>("fourK");
    QTest::addColumn<int>("levels");
    for (bool fourK : {false, true}) {
        const char* mode = fourK ? "4K" : "normal size";
        QTest::addRow("%s, all six levels", mode) << kStrix << false << fourK << 6;
        QTest::addRow("%s, one level", mode) << kStrix << false << fourK << 1;
        QTest::addRow("%s, separate X/Y, eight levels", mode) << kVanta << false << fourK << 8;
        QTest::addRow("%s, older layout", mode) << kStrix << true << fourK << 6;
    }
}

void DpiPageTest::theTypingHintCoversNoControl()
{
    QFETCH(int, model);
    QFETCH(bool, older);
    QFETCH(bool, fourK);
    QFETCH(int, levels);
    PageHarness h(model);
    // The model's level count is raised where needed, so eight levels can be shown on a model that
    // offers fewer.
    h.device.DpiLevelCount = std::max(h.device.DpiLevelCount, levels);
    h.Prepare([&](ProfileRecord& p, int&) {
        p.dpiLevelCount = levels;
        // Separate X/Y is on wherever the model has the X/Y box, so the Y texts take up their room
        // too.
        p.xySeparate = h.device.ShowXY != 0 ? 1 : 0;
    });
    SetFourK(fourK);
    // The scope guard turns 4K off even when a check returns early, so later tests start in normal
    // size.
    const auto normalSize = qScopeGuard([] { SetFourK(false); });
    // The area is scaled with the mode, so the page is laid out at the size that mode would give
    // it.
    h.context.area = Scaled(h.context.area);
    std::unique_ptr<DpiPage> page;
    if (older)
        page = h.Make<CAdvDlg>();
    else
        page = h.Make<CNewAdvDlg>();
    // The hint must be non-empty, lie inside the page and overlap no shown direct child. On an
    // overlap, the failure names the control's class and geometry.
    const QRect hint = page->HintRect();
    QVERIFY(!hint.isEmpty());
    QVERIFY(page->rect().contains(hint));
    for (const QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden() && child->geometry().intersects(hint))
            QFAIL(qPrintable(QStringLiteral("the hint %1,%2 %3x%4 covers %5 at %6,%7 %8x%9")
                                 .arg(hint.x()).arg(hint.y()).arg(hint.width()).arg(hint.height())
                                 .arg(QString::fromLatin1(child->metaObject()->className()))
                                 .arg(child->x()).arg(child->y()).arg(child->width()).arg(child->height())));
    }
    // Still under the sliders, whose values it is about.
    QVERIFY(hint.top() > page->LevelSlider(levels - 1)->geometry().bottom());
}

QTEST_MAIN(DpiPageTest)
#include "dpi_page_test.moc"
