// The main window: start-up hidden and shown from the tray, navigation, the minimise and
// close rules, the language switch, the skin loader's messages, battery, restore and exit.
#include "app/configuration.h"
#include "app/paths.h"
#include "profile/rules/profile_defaults.h"
#include "skin/display_scale.h"
#include "skin/picture_cache.h"
#include "skin/skin_files.h"
#include "text/language_choice.h"
#include "text/language_texts.h"
#include "ui/controls/combo_btn.h"
#include "ui/controls/png_btn.h"
#include "ui/fake_device_port.h"
#include "ui/dialogs/msg_dlg.h"
#include "ui/controls/power_dlg.h"
#include "ui/pages/titled_page.h"
#include "ui/ui_fixture.h"
#include "ui/zorvan_dlg.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace zorvan;
using namespace zorvan::test;

namespace {

// The title given to every window in these tests; showsItselfAfterTheInitialWait checks that the
// shown window carries it.
const QString kTitle = QStringLiteral("Zorvan test");

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before each test function and each data row, and cleanup after, so every
    // test runs with a fixture of its own.
    void init() { fixture_ = std::make_unique<UiFixture>(); }
    void cleanup() { fixture_.reset(); }

    void startsHiddenWithArgumentUntilTrayClick();
    void showsItselfAfterTheInitialWait();
    void navigationSelectsOneButtonAndPage_data();
    void navigationSelectsOneButtonAndPage();
    void pagesFollowTheKeyboard_data();
    void pagesFollowTheKeyboard();
    void titleButtonRules_data();
    void titleButtonRules();
    void languageSwitchChangesTextsAndRemembersIt();
    void missingSkinPictureIsReportedOnce_data();
    void missingSkinPictureIsReportedOnce();
    void missingBackgroundEndsTheWindow();
    void skinPicturesAreDecodedOnce();
    void whereQtScalesTheScreenEveryControlKeepsItsPlace();
    void noMouseWithoutSuwndEnds();
    void deviceSearchRunsBesideTheInitialWait_data();
    void deviceSearchRunsBesideTheInitialWait();
    void batteryIndicatorFollowsTheSession();
    void restoreDefaultsRunsBehindTheProgressDialog();
    void exitSavesTheStoreAndTellsTheMouse();
    void exitWaitsForTheWritesStillRunning();
    void anEndingWindowIsNotShownAgain();
    void changedMacrosHaveTheKeysWritten_data();
    void changedMacrosHaveTheKeysWritten();

private:
    std::unique_ptr<UiFixture> fixture_;
};

// With true as the second constructor argument the window stays hidden past the start-up wait and
// even refuses a plain show(); only tray message 514 brings it up, and only then is 1 sent to the
// session.
void MainWindowTest::startsHiddenWithArgumentUntilTrayClick()
{
    Config().opt.TrayIcon = 0;  // an argument forces the tray icon
    FakeDevicePort session;
    CZorvanDlg window(session, true, kTitle);
    QVERIFY(window.Init());
    QVERIFY(window.TrayMenu() != nullptr);
    // 1200 ms is past the 1000 ms start-up wait that deviceSearchRunsBesideTheInitialWait
    // measures, so a late show would already have run here.
    QTest::qWait(1200);
    window.show();  // a show request while the shown flag is clear keeps it hidden
    QVERIFY(!window.isVisible());
    // session.told records each value the window sends to the session: nothing while hidden, 1
    // when shown, and 0 when the window leaves the screen or exits.
    QVERIFY(session.told.empty());
    window.OnTrayMessage(514);
    QVERIFY(window.isVisible());
    QCOMPARE(session.told, std::vector<int>{1});
    // The tray menu opens with tc_config and ends with tc_exit; exitSavesTheStoreAndTellsTheMouse
    // triggers that last action to quit.
    QCOMPARE(window.TrayMenu()->actions().first()->text(), GetText("tc_config"));
    QCOMPARE(window.TrayMenu()->actions().last()->text(), GetText("tc_exit"));
}

void MainWindowTest::showsItselfAfterTheInitialWait()
{
    FakeDevicePort session;
    CZorvanDlg window(session, false, kTitle);
    QVERIFY(window.Init());
    // Init starts the session once, before the window is visible; the show follows on its own
    // after the wait.
    QCOMPARE(session.starts, 1);
    QVERIFY(!window.isVisible());
    // QTRY keeps the event loop running for up to 3000 ms, which lets the delayed show happen.
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 3000);
    QCOMPARE(window.windowTitle(), kTitle);
    QCOMPARE(window.size(), window.Frame().Size());
}

// Each row gives the navigation button to click (counted from 0), the page it must bring up, and
// the text key of that page's title.
void MainWindowTest::navigationSelectsOneButtonAndPage_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("titleKey");
    QTest::newRow("keys") << 0 << int(CZorvanDlg::kKeyPage) << QStringLiteral("tc_page1");
    QTest::newRow("dpi") << 1 << int(CZorvanDlg::kDpiPage) << QStringLiteral("tc_page2");
    QTest::newRow("macros") << 2 << int(CZorvanDlg::kMacroPage) << QStringLiteral("tc_page3");
    QTest::newRow("lighting") << 3 << int(CZorvanDlg::kLightingPage) << QStringLiteral("tc_page4");
}

void MainWindowTest::navigationSelectsOneButtonAndPage()
{
    QFETCH(int, button);
    QFETCH(int, page);
    QFETCH(QString, titleKey);
    FakeDevicePort session;
    CZorvanDlg window(session, false, kTitle);
    QVERIFY(window.Init());
    window.ShowMainWindow();
    QCOMPARE(window.CurrentPage(), int(CZorvanDlg::kKeyPage));
    QTest::mouseClick(window.NaviButton(button), Qt::LeftButton);
    QCOMPARE(window.CurrentPage(), page);
    // Exactly one button may be checked and exactly one page visible; pages are reached through
    // PageAt from 1 to 4.
    for (int n = 0; n < 4; ++n)
        QCOMPARE(window.NaviButton(n)->isChecked(), n == button);
    for (int p = 1; p <= 4; ++p)
        QCOMPARE(window.PageAt(p)->isVisible(), p == page);
    // Pages that are still only their background and title show that title.
    if (auto* shown = qobject_cast<TitledPage*>(window.PageAt(page))) {
        QCOMPARE(shown->Title(), GetText(TextKey::Named(titleKey.toStdString())));
        // If both sides were empty the comparison above would pass, so a real title is demanded as
        // well.
        QVERIFY(!shown->Title().isEmpty());
    }
}

void MainWindowTest::pagesFollowTheKeyboard_data()
{
    // Keys pressed one after another from the key page, and the page shown after each.
    QTest::addColumn<QList<QKeySequence>>("keys");
    QTest::addColumn<QList<int>>("pages");
    // Short local names for the page constants keep each row on a few lines.
    const int keys = CZorvanDlg::kKeyPage, dpi = CZorvanDlg::kDpiPage, macros = CZorvanDlg::kMacroPage,
              lighting = CZorvanDlg::kLightingPage;
    // Ctrl with a digit jumps straight to that page: Ctrl+3 goes to macros, Ctrl+2 to dpi, Ctrl+4
    // to lighting and Ctrl+1 back to keys.
    QTest::newRow("numbers") << QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_3), QKeySequence(Qt::CTRL | Qt::Key_2),
                                                    QKeySequence(Qt::CTRL | Qt::Key_4), QKeySequence(Qt::CTRL | Qt::Key_1)}
                             << QList<int>{macros, dpi, lighting, keys};
    // Ctrl+Tab moves forward and Ctrl+Shift+Backtab back around the ring keys, dpi, macros,
    // lighting: from keys that gives dpi, macros, then back to dpi, keys, and lighting once it
    // wraps past the first page.
    QTest::newRow("next and previous, round")
        << QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_Tab),
                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)}
        << QList<int>{dpi, macros, dpi, keys, lighting};
}

void MainWindowTest::pagesFollowTheKeyboard()
{
    QFETCH(QList<QKeySequence>, keys);
    QFETCH(QList<int>, pages);
    FakeDevicePort session;
    // The local copy of the first configured device is declared before the window, so the pointer
    // stored in session.device stays valid for as long as the window exists.
    DeviceDescription device = Config().devices[0];
    session.device = &device;
    session.profile = MakeNewProfile(u"keyboard", device, Config().opt, device.KeyTables);
    CZorvanDlg window(session, false, kTitle);
    QVERIFY(window.Init());
    window.ShowMainWindow();
    // Shortcuts act only in the active window, so the keys are sent only once the window is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // The page and the focus are checked after every key, so each row traces a whole path and
        // not just where it ends.
        QTest::keySequence(&window, keys[i]);
        QCOMPARE(window.CurrentPage(), pages[i]);
        // The page's tab takes the focus, so that a screen reader says which page it is.
        for (int n = 0; n < 4; ++n)
            QCOMPARE(window.NaviButton(n)->hasFocus(), window.NaviButton(n)->isChecked());
    }
}

// Where the window goes: stays on screen, leaves it (to the tray or minimised when the desktop
// has no tray), is minimised, or the program exits.
enum Outcome { kStays, kLeaves, kMinimised, kExits };

// There are 16 rows, four for each TrayIcon value. Close with ExitType 0 always exits and minimise
// with ExitType 1 always minimises. The other two leave the screen only when TrayIcon is 1 or 3
// and otherwise stay, so "minimise, ExitType 0, TrayIcon 2" expects kStays.
void MainWindowTest::titleButtonRules_data()
{
    QTest::addColumn<bool>("close");
    QTest::addColumn<int>("exitType");
    QTest::addColumn<int>("trayIcon");
    QTest::addColumn<int>("outcome");
    for (int tray : {0, 1, 2, 3}) {
        const bool toTray = tray == 1 || tray == 3;
        QTest::addRow("close, ExitType 0, TrayIcon %d", tray) << true << 0 << tray << int(kExits);
        QTest::addRow("close, ExitType 1, TrayIcon %d", tray) << true << 1 << tray << int(toTray ? kLeaves : kStays);
        QTest::addRow("minimise, ExitType 0, TrayIcon %d", tray) << false << 0 << tray << int(toTray ? kLeaves : kStays);
        QTest::addRow("minimise, ExitType 1, TrayIcon %d", tray) << false << 1 << tray << int(kMinimised);
    }
}

void MainWindowTest::titleButtonRules()
{
    QFETCH(bool, close);
    QFETCH(int, exitType);
    QFETCH(int, trayIcon);
    QFETCH(int, outcome);
    Config().opt.ExitType = exitType;
    Config().opt.TrayIcon = trayIcon;
    FakeDevicePort session;
    CZorvanDlg window(session, false, kTitle);
    QVERIFY(window.Init());
    window.ShowMainWindow();
    QSignalSpy exited(&window, &CZorvanDlg::exited);
    QTest::mouseClick(close ? window.CloseButton() : window.MinimiseButton(), Qt::LeftButton);
    // One pass of the event loop lets the window act on the click before its state is read.
    QCoreApplication::processEvents();
    // Whatever the outcome, the last value sent to the session after a title-button click is 0.
    QCOMPARE(session.told.back(), 0);
    // A minimised window can still report isVisible, so being on screen needs both checks.
    const bool onScreen = window.isVisible() && !window.isMinimized();
    switch (Outcome(outcome)) {
    case kStays:
        QVERIFY(onScreen);
        break;
    case kLeaves:
        QVERIFY(!onScreen);
        QCOMPARE(exited.count(), 0);
        break;
    case kMinimised:
        QVERIFY(window.isMinimized());
        break;
    case kExits:
        // exited may come after the click has returned, so it is polled; the store is saved
        // exactly once.
        QTRY_COMPARE(exited.count(), 1);
        QCOMPARE(session.exits, 1);
        QVERIFY(!window.isVisible());
        break;
    }
    // Staying, leaving or minimising must not save the store or end the session.
    if (outcome != kExits)
        QCOMPARE(session.exits, 0);
}

void MainWindowTest::languageSwitchChangesTextsAndRemembersIt()
{
    FakeDevicePort session;
    CZorvanDlg window(session, false, kTitle);
    QVERIFY(window.Init());
    window.ShowMainWindow();
    auto* page = qobject_cast<TitledPage*>(window.PageAt(CZorvanDlg::kKeyPage));
    const QString englishTitle = page->Title();
    const QString englishExit = window.TrayMenu()->actions().last()->text();
    // Selector entry 0 is English and entry 1 Deutsch, as the texts compared here show.
    QCOMPARE(window.LanguageSelector()->Text(), QStringLiteral("English"));
    window.LanguageSelector()->Choose(1);
    QCOMPARE(window.LanguageSelector()->Text(), QStringLiteral("Deutsch"));
    QVERIFY(page->Title() != englishTitle);
    // Once switched, GetText returns the German texts, so matching it and differing from the
    // English copy proves the menu was translated again.
    QCOMPARE(window.TrayMenu()->actions().last()->text(), GetText("tc_exit"));
    QVERIFY(window.TrayMenu()->actions().last()->text() != englishExit);
    // The whole-mouse entries follow the language too.
    QCOMPARE(window.TrayMenu()->actions().at(1)->text(), GetText("tc_backup1"));
    QCOMPARE(window.TrayMenu()->actions().at(2)->text(), GetText("tc_backup2"));
    // A file that cannot be opened gives an empty array, and QVERIFY2 then fails and prints
    // whatever was read.
    const QByteArray langIni = [] {
        QFile file(Paths().dataDir + QStringLiteral("lang.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // The chosen index is stored in lang.ini as LangIndex=1.
    QVERIFY2(langIni.contains("LangIndex=1"), langIni.constData());

    // A switch made elsewhere (the tray, another window) shows in the selector too.
    QVERIFY(SwitchLanguage(0));
    QCOMPARE(window.LanguageSelector()->Text(), QStringLiteral("English"));
    QCOMPARE(page->Title(), englishTitle);
}

void MainWindowTest::missingSkinPictureIsReportedOnce_data()
{
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QString>("reported");
    // With only the pressed picture gone, that file is named. With both pictures of the button
    // gone, the single message names the normal picture.
    QTest::newRow("pressed picture") << QStringList{QStringLiteral("navi2_dn.png")} << QStringLiteral("navi2_dn.png");
    QTest::newRow("normal and pressed")
        << QStringList{QStringLiteral("navi2_nr.png"), QStringLiteral("navi2_dn.png")} << QStringLiteral("navi2_nr.png");
}

void MainWindowTest::missingSkinPictureIsReportedOnce()
{
    QFETCH(QStringList, removed);
    QFETCH(QString, reported);
    // UseSkinCopy gives the folder whose skins/ files this test removes.
    const QString app = fixture_->UseSkinCopy();
    for (const QString& name : removed)
        QVERIFY(QFile::remove(app + QStringLiteral("skins/") + name));
    FakeDevicePort session;
    CZorvanDlg window(session, false, kTitle);
    QVERIFY(window.Init());
    const auto messages = fixture_->Messages();
    // A missing button picture is only a warning: Init still succeeds with exactly one message,
    // button 1 is left out and its neighbours are built.
    QCOMPARE(messages.size(), size_t(1));
    QCOMPARE(messages[0].caption, QStringLiteral("Warrning"));
    QCOMPARE(messages[0].text, QStringLiteral("NewSmallPngButton. file %1 not exist").arg(reported));
    QVERIFY(window.NaviButton(1) == nullptr);
    QVERIFY(window.NaviButton(0) != nullptr && window.NaviButton(2) != nullptr);
}

void MainWindowTest::missingBackgroundEndsTheWindow()
{
    const QString app = fixture_->UseSkinCopy();
    // key_nr.png is the window's background, which skinPicturesAreDecodedOnce shows the window
    // takes its part from.
    QVERIFY(QFile::remove(app + QStringLiteral("skins/key_nr.png")));
    FakeDevicePort session;
    CZorvanDlg window(session, false, kTitle);
    QSignalSpy exited(&window, &CZorvanDlg::exited);
    // Without the background Init fails, shows one Error message, emits exited afterwards and
    // never starts the session.
    QVERIFY(!window.Init());
    const auto messages = fixture_->Messages();
    QCOMPARE(messages.size(), size_t(1));
    QCOMPARE(messages[0].caption, QStringLiteral("Error"));
    QCOMPARE(messages[0].text, QStringLiteral("Load skins failed."));
    QTRY_COMPARE(exited.count(), 1);
    QCOMPARE(session.starts, 0);
}

void MainWindowTest::skinPicturesAreDecodedOnce()
{
    // A skin folder of its own, so that no earlier test has these files in the cache.
    fixture_->UseSkinCopy();
    // PictureDecodeCount grows across all tests, so only the difference from before Init counts.
    const int before = PictureDecodeCount();
    FakeDevicePort session;
    CZorvanDlg window(session, false, kTitle);
    QVERIFY(window.Init());
    const int decoded = PictureDecodeCount() - before;
    // The window and the key page take their parts of one "key_nr.png"; the title and page
    // buttons, which name one file for several states, hold one picture per file.
    for (const char* name : {"key_nr.png", "min_nr.png", "exit_nr.png", "help_nr.png", "combo3_nr.png", "navi1_nr.png", "navi1_dn.png",
                             "navi4_nr.png", "navi4_dn.png", "menu_nr.png"})
        LoadPicture(SkinFile(QString::fromLatin1(name)));
    // Loading the files again must decode nothing new, because Init already put each one in the
    // cache.
    QCOMPARE(PictureDecodeCount() - before, decoded);
}

namespace {

// Every widget of the window, each page built and laid out for a model: its class and place.
QStringList Layout(double pictureRatio)
{
    // The caller resets the ratio to 1.0 afterwards, so this setting does not reach later tests.
    SetPictureRatio(pictureRatio);
    FakeDevicePort session;
    DeviceDescription device = Config().devices[0];
    session.device = &device;
    session.profile = MakeNewProfile(u"layout", device, Config().opt, device.KeyTables);
    CZorvanDlg window(session, false, kTitle);
    QStringList places;
    if (!window.Init())
        return places;
    // Switching through every page gets each one built and laid out, so its widgets appear in
    // findChildren.
    for (int page : {CZorvanDlg::kKeyPage, CZorvanDlg::kMacroPage, CZorvanDlg::kDpiPage, CZorvanDlg::kLightingPage})
        window.SwitchPage(page);
    places << QStringLiteral("window %1x%2").arg(window.width()).arg(window.height());
    // One line per child widget, giving its class, x,y position and width x height; the two lists
    // are compared line by line, so the order counts too.
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        const QRect r = w->geometry();
        places << QStringLiteral("%1 %2,%3 %4x%5")
                      .arg(QString::fromLatin1(w->metaObject()->className()))
                      .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    // The ratio goes last so that the caller can take it off and compare the rest.
    places << QStringLiteral("background ratio %1").arg(window.Frame().Ratio());
    return places;
}

}  // namespace

void MainWindowTest::whereQtScalesTheScreenEveryControlKeepsItsPlace()
{
    // Sizes are taken from pictures everywhere: the double-size pictures made for Qt's scaling
    // must give the places of the normal-size ones.
    QStringList normal = Layout(1.0);
    QStringList sharp = Layout(2.0);
    // Set back before any check, because a failing QCOMPARE returns at once and would leave the
    // 2.0 ratio for later tests.
    SetPictureRatio(1.0);
    // A failed Init gives an empty list, and two empty lists would compare equal, so a real layout
    // is demanded.
    QVERIFY(normal.size() > 100);
    QCOMPARE(normal.takeLast(), QStringLiteral("background ratio 1"));
    QCOMPARE(sharp.takeLast(), QStringLiteral("background ratio 2"));
    QCOMPARE(sharp, normal);
}

void MainWindowTest::noMouseWithoutSuwndEnds()
{
    // With Suwnd 0 and no mouse found, Init shows one message, which is answered with OK, then
    // returns false and exits without starting the session.
    Config().opt.Suwnd = 0;
    FakeDevicePort session;
    session.devices = 0;
    CZorvanDlg window(session, false, kTitle);
    QSignalSpy exited(&window, &CZorvanDlg::exited);
    // Answers the message in advance; otherwise its modal loop would hold Init.
    CloseNextModal(CMsgDlg::kOk);
    QVERIFY(!window.Init());
    QTRY_COMPARE(exited.count(), 1);
    QCOMPARE(session.starts, 0);
}

void MainWindowTest::deviceSearchRunsBesideTheInitialWait_data()
{
    QTest::addColumn<int>("devices");
    QTest::addColumn<int>("countDelayMs");
    QTest::addColumn<bool>("showAskedEarly");  // a second copy asks for the window meanwhile
    QTest::newRow("a mouse, the search ends within the wait") << 1 << 300 << false;
    QTest::newRow("a mouse, the search outlasts the wait") << 1 << 1500 << false;
    QTest::newRow("a mouse, the window asked for during the search") << 1 << 1500 << true;
    QTest::newRow("no mouse, Suwnd 0") << 0 << 300 << false;
    QTest::newRow("no mouse, Suwnd 0, the window asked for") << 0 << 300 << true;
}

void MainWindowTest::deviceSearchRunsBesideTheInitialWait()
{
    QFETCH(int, devices);
    QFETCH(int, countDelayMs);
    QFETCH(bool, showAskedEarly);
    Config().opt.Suwnd = 0;
    FakeDevicePort session;
    session.devices = devices;
    session.countDelayMs = countDelayMs;
    CZorvanDlg window(session, false, kTitle);
    QSignalSpy exited(&window, &CZorvanDlg::exited);
    // The 10 ms timer samples visibility all through the test, and everShown stays true once set,
    // so even a brief show is caught.
    bool everShown = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, &window, [&] { everShown = everShown || window.isVisible(); });
    watch.start(10);
    if (devices == 0)
        CloseNextModal(CMsgDlg::kOk);
    QElapsedTimer clock;
    clock.start();
    // The device count arrives countDelayMs after the search starts, so Init returns before it and
    // the session is not started yet.
    QVERIFY(window.Init());  // the count is not in yet
    QCOMPARE(session.starts, 0);
    if (showAskedEarly)
        window.OnTrayMessage(514);
    if (devices == 0) {
        // The program ends without its window ever showing, the wait over or not.
        QTRY_COMPARE_WITH_TIMEOUT(exited.count(), 1, 3000);
        // Waits out the rest of the 1000 ms start-up wait, to prove the late show does not come
        // after the exit either.
        QTest::qWait(1000 - int(clock.elapsed()));
        QVERIFY(!everShown);
        QCOMPARE(session.starts, 0);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 4000);
    // Shown when both the wait (1000 ms from the search's start) and the search are over.
    QVERIFY(clock.elapsed() >= std::max(1000, countDelayMs) - 20);
    QCOMPARE(session.starts, 1);
}

void MainWindowTest::batteryIndicatorFollowsTheSession()
{
    FakeDevicePort session;
    CZorvanDlg window(session, false, kTitle);
    QVERIFY(window.Init());
    window.ShowMainWindow();
    CPowerDlg* power = window.PowerIndicator();
    QVERIFY(power->isHidden());
    // A reading that is not charging at 26 shows power2.png with the level text. Charging at 60
    // shows power_charging.png without text, and charging at 100 shows the text again. Losing the
    // device hides the indicator.
    emit session.powerRead(false, 26);
    QVERIFY(!power->isHidden());
    QCOMPARE(power->PictureName(), QStringLiteral("power2.png"));
    QVERIFY(power->ShowsLevelText());
    emit session.powerRead(true, 60);
    QCOMPARE(power->PictureName(), QStringLiteral("power_charging.png"));
    QVERIFY(!power->ShowsLevelText());
    emit session.powerRead(true, 100);
    QVERIFY(power->ShowsLevelText());
    emit session.deviceLost();
    QVERIFY(power->isHidden());
    Config().opt.ShowPower = 2;  // bit 1: the session never shows it
    emit session.powerRead(false, 80);
    QVERIFY(power->isHidden());
}

void MainWindowTest::changedMacrosHaveTheKeysWritten_data()
{
    QTest::addColumn<int>("applyNow");
    QTest::addColumn<size_t>("requests");
    // With ApplyNow on, a change of macros posts exactly one write of all keys; with it off
    // nothing is posted.
    QTest::newRow("ApplyNow on") << 1 << size_t(1);
    QTest::newRow("ApplyNow off") << 0 << size_t(0);
}

void MainWindowTest::changedMacrosHaveTheKeysWritten()
{
    QFETCH(int, applyNow);
    QFETCH(size_t, requests);
    Config().opt.ApplyNow = applyNow;
    FakeDevicePort session;
    CZorvanDlg window(session, false, kTitle);
    QVERIFY(window.Init());
    window.OnMacrosChanged();
    QCOMPARE(session.posted.size(), requests);
    if (requests > 0) {
        QCOMPARE(session.posted[0].flags, apply::kKeys);
        QCOMPARE(session.posted[0].data, apply::kAll);
    }
}

void MainWindowTest::restoreDefaultsRunsBehindTheProgressDialog()
{
    // An emulated port takes the place of the fake here, so that profile reads and progress writes
    // really run.
    const auto session = EmulatedPort();
    QVERIFY(session);
    QSignalSpy read(session.get(), &DevicePort::profileRead);
    CZorvanDlg window(*session, false, kTitle);
    QVERIFY(window.Init());
    // Waits up to 10 s for the first profile read to finish, so the reset does not start during
    // that read.
    QTRY_VERIFY_WITH_TIMEOUT(read.count() >= 1 && !session->Reading(), 10000);
    window.ShowMainWindow();
    // The mouse's reset is a write with progress; its end closes the progress dialog.
    QSignalSpy resets(session.get(), &DevicePort::progressEnded);
    CloseNextModal(CMsgDlg::kOk);  // confirms tc_msg5
    window.RestoreDefaults();
    QTRY_COMPARE(resets.count(), 1);

    CloseNextModal(CMsgDlg::kClosed);  // tc_msg5 not confirmed
    window.RestoreDefaults();
    // 200 ms gives a wrongly started reset time to show; the count must stay at 1.
    QTest::qWait(200);
    QCOMPARE(resets.count(), 1);

    session->Backend().EmulatedMouse()->SetLinked(false);  // refused (the editor shows why): nothing is asked
    const size_t shown = fixture_->Messages().size();
    window.RestoreDefaults();
    // Refused while unlinked: exactly one new message, tc_msg10, and no confirmation is asked for.
    QCOMPARE(fixture_->Messages().size(), shown + 1);
    QCOMPARE(fixture_->Messages().back().text, GetText("tc_msg10"));
    QTest::qWait(200);
    QCOMPARE(resets.count(), 1);
}

void MainWindowTest::exitSavesTheStoreAndTellsTheMouse()
{
    FakeDevicePort session;
    CZorvanDlg window(session, false, kTitle);
    QVERIFY(window.Init());
    window.ShowMainWindow();
    QSignalSpy exited(&window, &CZorvanDlg::exited);
    // The tray menu's last action is tc_exit: the store is saved at once, 0 is sent, and exited
    // follows later.
    window.TrayMenu()->actions().last()->trigger();
    QCOMPARE(session.exits, 1);
    QCOMPARE(session.told.back(), 0);
    QTRY_COMPARE(exited.count(), 1);
    QVERIFY(!window.isVisible());
}

void MainWindowTest::exitWaitsForTheWritesStillRunning()
{
    FakeDevicePort session;
    // holdWrites keeps each write's completion in heldWrites until the test calls it.
    session.holdWrites = true;
    CZorvanDlg window(session, false, kTitle);
    QVERIFY(window.Init());
    window.ShowMainWindow();
    QSignalSpy exited(&window, &CZorvanDlg::exited);
    window.ExitProgram();
    QCOMPARE(session.exits, 1);  // the store is saved at once
    QTest::qWait(200);
    // While a write is held, the window has not finished exiting after 200 ms.
    QCOMPARE(exited.count(), 0);
    QCOMPARE(session.heldWrites.size(), size_t(1));
    // Completing the held write with a default outcome lets the exit go on to exited.
    session.heldWrites.front()(ChangeOutcome{});
    QTRY_COMPARE(exited.count(), 1);
}

void MainWindowTest::anEndingWindowIsNotShownAgain()
{
    FakeDevicePort session;
    session.holdWrites = true;
    CZorvanDlg window(session, false, kTitle);
    QVERIFY(window.Init());
    window.ShowMainWindow();
    window.ExitProgram();
    // Neither the start-up's late show nor tray message 514 may bring back a window that is
    // ending.
    QTest::qWait(1200);  // past the start-up's late show
    window.OnTrayMessage(514);
    QVERIFY(!window.isVisible());
    QCOMPARE(session.told.back(), 0);
    // Completes the held write so the exit can finish before the window is destroyed.
    session.heldWrites.front()(ChangeOutcome{});
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
