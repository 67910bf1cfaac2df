// The macro page: recording from key events, inserting and editing events, the loop options,
// saving (file, apply request), the tree commands with their messages and the orphaned-key
// check, refusals while recording; the macro picker and the mouse-move dialog.
#include "app/configuration.h"
#include "app/function_catalogue.h"
#include "macro/macro_file.h"
#include "macro/macro_files.h"
#include "macro/macro_library.h"
#include "macro/macro_record.h"
#include "text/language_texts.h"
#include "ui/controls/macro_tree_model.h"
#include "ui/controls/png_btn.h"
#include "ui/controls/tree_ctrl_ex.h"
#include "ui/page_fixture.h"
#include "ui/dialogs/key_vk.h"
#include "ui/pages/macro_page.h"
#include "ui/dialogs/move_dlg.h"
#include "ui/dialogs/pick_macro_dlg.h"
#include "ui/ui_fixture.h"
#include "macro/time_stamp_id.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <cstring>

using namespace zorvan;
using namespace zorvan::test;

namespace {

// Drives the macro page through a PageHarness, a clock that the test sets, and scripted dialogs,
// against a macro folder that init fills with two files: Jump at the top and Reload under Games.
// Page() builds the page on first use and wires AnswersFrom(answers_) into it, so every message
// the page shows is collected and every question it asks is answered from fields the test set
// beforehand. Recorded rows are timed by now_, so a test moves time by setting now_ before each
// key event. The last tests use the macro picker and the mouse-move dialog on the same library and
// context.
constexpr uint32_t kJumpId = 0x020304;

// Builds Jump with two events: a press of code 0x20 with delay 40, then its release with delay 0.
// The page shows that delay as its own row between them, as the saving test checks.
StMacro Jump()
{
    StMacro m = NewEmptyMacro(QStringLiteral("Jump"));
    m.id = kJumpId;
    m.events[0] = {0x20, kActionPress, 40};
    m.events[1] = {0x20, kActionRelease, 0};
    return m;
}

void WriteMacro(const QString& path, const StMacro& macro)
{
    // The parent folders are made first so that nested paths such as Games/Reload.qxm can be
    // written; a failed open ends only this helper, with the failure recorded for the test.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const auto image = EncodeMacroFile(macro);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()));
}

// A key event as the X11 platform gives it, with the keysym that tells the sides apart.
void SendKey(QWidget* to, QEvent::Type type, int key, quint32 keysym = 0, bool autoRepeat = false)
{
    // The native scan code and the modifiers are zero, so only the key, the keysym and the
    // auto-repeat flag vary between the events the recording test sends.
    QKeyEvent event(type, key, Qt::NoModifier, 0, keysym, 0, QString(), autoRepeat);
    QApplication::sendEvent(to, &event);
}

// What the page asked and showed, with the answers the test gives.
struct Answers {
    // Every text passed to the message callback, in order; tests compare the whole list.
    std::vector<QString> messages;
    // Answers to text, number and key questions; an empty optional plays a cancelled dialog.
    std::optional<QString> text;
    std::optional<int> number;
    std::optional<unsigned> key;
    // What every confirmation returns; a test sets false to play a "no".
    bool confirm = true;
    // Paths the open and save file pickers return; both are empty by default.
    QString openFile;
    QString saveFile;
};

// The lambdas capture the Answers by reference, so a test can change an answer after the page
// exists and the next question sees it. editMove ignores the test's values and shifts the point by
// +1 in x and -1 in y, for example (5, 9) becomes (6, 8).
MacroPageDialogs AnswersFrom(Answers& a)
{
    MacroPageDialogs d;
    d.message = [&a](const QString& text) { a.messages.push_back(text); };
    d.confirm = [&a](const QString&) { return a.confirm; };
    d.askText = [&a](const QString&, int) { return a.text; };
    d.askNumber = [&a](const QString&, int, int, int) { return a.number; };
    d.captureKey = [&a](const QString&) { return a.key; };
    d.editMove = [](int x, int y) { return std::optional<QPoint>(QPoint(x + 1, y - 1)); };
    d.openMacroFile = [&a] { return a.openFile; };
    d.saveMacroFile = [&a](const QString&) { return a.saveFile; };
    return d;
}

}  // namespace

// Each slot runs between init and cleanup, so every test starts from freshly written macro files,
// an empty Answers and a page not yet built.
class MacroPageTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void recordingTurnsKeyEventsIntoRows_data();
    void recordingTurnsKeyEventsIntoRows();
    void whileRecordingOtherCommandsAndLeavingAreRefused();
    void savingNormalisesWritesAndAsksForTheKeys();
    void repeatCountIsKeptInRange_data();
    void repeatCountIsKeptInRange();
    void insertingAndEditingEvents();
    void treeMenusOfferWhatTheSpotAllows();
    void newRenameAndDeleteWithTheirMessages();
    void deletingAMacroResetsTheKeysThatUsedIt();
    void aSaveThatCannotBeWrittenKeepsTheEdits();
    void aMacroMergedFromTheMouseJoinsTheTreeUnderItsFileName();
    void pickerReturnsAMacroAndRefusesAFolder();
    void moveDialogKeepsItsBoxesInRange_data();
    void moveDialogKeepsItsBoxesInRange();

private:
    CMacroDlg& Page();
    MacroTreeItem* Item(const QString& text, MacroTreeItem* parent = nullptr);

    // Owns the device port and the profile; Written() lists the apply requests the page sent to
    // it.
    std::unique_ptr<PageHarness> h_;
    std::unique_ptr<PageContext> context_;
    // Built on the first Page() call, so a test can Prepare the profile before the page reads it.
    std::unique_ptr<CMacroDlg> page_;
    Answers answers_;
    // Counts calls of the macros-changed callback that init passes in the context.
    int macrosChanged_ = 0;
    // The page's clock: init sets 1000, and the recording test adds each event's time to it.
    int64_t now_ = 0;
};

void MacroPageTest::init()
{
    h_ = std::make_unique<PageHarness>();
    // The in-memory library and the file registry are emptied before the files are written, so
    // LoadMacroLibrary sees only the two macros written here.
    Macros().Clear();
    ForgetMacroFiles();
    // A 1 ms pause between time-stamp ids keeps the tests fast; cleanup sets it back to 20 ms.
    SetTimeStampIdPause(std::chrono::milliseconds(1));
    WriteMacro(MacroFolder() + "/Jump.qxm", Jump());
    WriteMacro(MacroFolder() + "/Games/Reload.qxm", [] {
        StMacro m = NewEmptyMacro(QStringLiteral("Reload"));
        m.id = 0x050607;
        return m;
    }());
    LoadMacroLibrary();
    // The last field is the macros-changed callback, which counts into macrosChanged_; the four
    // empty braces before it leave those fields empty.
    context_ = std::make_unique<PageContext>(PageContext{h_->port, Options(), Texts(), QRect(0, 0, 1024, 530), QFont(),
                                                         {}, {}, {}, {}, [this] { ++macrosChanged_; }});
    answers_ = Answers{};
    macrosChanged_ = 0;
    now_ = 1000;
}

void MacroPageTest::cleanup()
{
    // The page is destroyed first, since it holds the context, and the context holds the harness
    // port.
    page_.reset();
    context_.reset();
    h_.reset();
    Macros().Clear();
    ForgetMacroFiles();
    SetTimeStampIdPause(std::chrono::milliseconds(20));
}

CMacroDlg& MacroPageTest::Page()
{
    if (!page_) {
        page_ = std::make_unique<CMacroDlg>(*context_, nullptr);
        // Dialogs and clock are replaced before show(), so questions go to answers_ and times come
        // from now_.
        page_->SetDialogs(AnswersFrom(answers_));
        page_->SetClock([this] { return now_; });
        page_->show();
    }
    return *page_;
}

MacroTreeItem* MacroPageTest::Item(const QString& text, MacroTreeItem* parent)
{
    // Finds a child by its text under parent, or at the top level for nullptr; this builds the
    // page if needed.
    return Page().Tree().FindChild(parent, text);
}

void MacroPageTest::recordingTurnsKeyEventsIntoRows_data()
{
    QTest::addColumn<QList<int>>("keys");       // Qt key, negative for a release
    QTest::addColumn<QList<int>>("keysyms");
    QTest::addColumn<QList<int>>("repeats");    // 1: an auto-repeat event
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<QList<uint>>("expected");  // kind << 16 | value
    // Packs a row's kind and value into one number so rows compare as a flat list; for example
    // row(kRowDelay, 100) is kRowDelay << 16 | 100, which holds only while the value stays below
    // 65536.
    const auto row = [](int kind, uint value) { return uint(kind) << 16 | value; };
    // The auto-repeated presses at 30 and 60 ms add no rows, so the delay is the full 100 ms from
    // the first press to the release.
    QTest::newRow("A held: one press, one release")
        << QList<int>{Qt::Key_A, Qt::Key_A, Qt::Key_A, -Qt::Key_A} << QList<int>{0, 0, 0, 0}
        << QList<int>{0, 1, 1, 0} << QList<int>{0, 30, 60, 100}
        << QList<uint>{row(kRowPress, 0x41), row(kRowDelay, 100), row(kRowRelease, 0x41)};
    // The same Qt key gives 0xA1 with keysym 0xFFE2 and 0x10 with 0xFFE1; each 20 ms gap becomes a
    // delay row between events.
    QTest::newRow("right shift is 0xA1, left shift 0x10")
        << QList<int>{Qt::Key_Shift, -Qt::Key_Shift, Qt::Key_Shift} << QList<int>{0xFFE2, 0xFFE2, 0xFFE1}
        << QList<int>{0, 0, 0} << QList<int>{0, 20, 40}
        << QList<uint>{row(kRowPress, 0xA1), row(kRowDelay, 20), row(kRowRelease, 0xA1), row(kRowDelay, 20),
                       row(kRowPress, 0x10)};
    // Two presses at the same time give no delay row between them.
    QTest::newRow("the same millisecond: no delay")
        << QList<int>{Qt::Key_A, Qt::Key_B} << QList<int>{0, 0} << QList<int>{0, 0} << QList<int>{7, 7}
        << QList<uint>{row(kRowPress, 0x41), row(kRowPress, 0x42)};
}

void MacroPageTest::recordingTurnsKeyEventsIntoRows()
{
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, keysyms);
    QFETCH(QList<int>, repeats);
    QFETCH(QList<int>, times);
    QFETCH(QList<uint>, expected);
    CMacroDlg& page = Page();
    // Recording needs a selected macro; without one the page refuses, as the next test shows.
    page.SelectTreeItem(Item("Jump"));
    page.OnRecord();
    QVERIFY(page.Recording());
    // Starting a recording empties the three rows Jump had.
    QVERIFY(page.Rows().empty());
    for (int i = 0; i < keys.size(); ++i) {
        // The clock is set before each event, so a delay row is the difference of two times; for
        // example 0 then 100 gives a 100 ms row.
        now_ = 1000 + times[i];
        // Negative entries are releases, and the absolute value is the Qt key.
        SendKey(&page, keys[i] < 0 ? QEvent::KeyRelease : QEvent::KeyPress, std::abs(keys[i]), quint32(keysyms[i]),
                repeats[i] != 0);
    }
    QList<uint> rows;
    for (const EventRow& r : page.Rows())
        rows.append(uint(r.kind) << 16 | r.value);
    QCOMPARE(rows, expected);
    // Stopping keeps the recorded rows unsaved, so the save button shows.
    page.OnRecord();
    QVERIFY(!page.Recording());
    QVERIFY(page.SaveVisible());
}

void MacroPageTest::whileRecordingOtherCommandsAndLeavingAreRefused()
{
    CMacroDlg& page = Page();
    // With no macro selected, recording is refused with tc_macro_msg1 and does not start.
    page.OnRecord();
    QCOMPARE(answers_.messages, std::vector<QString>{GetText("tc_macro_msg1")});
    QVERIFY(!page.Recording());

    answers_.messages.clear();
    page.SelectTreeItem(Item("Jump"));
    page.OnRecord();
    // Each entry draws the same refusal while recording; the CanLeave check counts as one of the
    // eight messages.
    const std::function<void()> refused[] = {
        [&] { QVERIFY(!page.CanLeave()); }, [&] { page.OnNewMacro(); },       [&] { page.OnDeleteItem(); },
        [&] { page.OnSave(); },             [&] { page.OnModifyEvent(); },    [&] { page.OnDelayBox(); },
        [&] { page.OnLoopMode(1); },        [&] { page.RunMenuCommand(CMacroDlg::kMenuRename); },
    };
    for (const auto& command : refused)
        command();
    QCOMPARE(answers_.messages, std::vector<QString>(std::size(refused), GetText("tc_macro_msg17")));
    // The refused delay-box and loop-mode commands leave the box checked and the count radio
    // selected.
    QVERIFY(page.DelayBox()->isChecked());
    QVERIFY(page.LoopRadio(kLoopCount)->isChecked());
    // The tree ignores the mouse; inserting is allowed.
    QVERIFY(!page.TreeView()->MouseEnabled());
    answers_.messages.clear();
    // A captured key inserted while recording adds a row with no message.
    answers_.key = 0x42;
    page.Insert(CMacroDlg::kInsertPress);
    QCOMPARE(page.Rows().size(), size_t(1));
    QVERIFY(answers_.messages.empty());
    // Clicks are no events of the macro: the page's surface takes none, the tree's menu and
    // the page's buttons are refused.
    QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(20, 500));
    QTest::mouseClick(page.TreeView()->viewport(), Qt::RightButton, {}, QPoint(20, 5));
    QTest::mouseClick(page.DelayBox(), Qt::LeftButton);
    QCOMPARE(answers_.messages, std::vector<QString>(2, GetText("tc_macro_msg17")));
    QCOMPARE(page.Rows().size(), size_t(1));
    // Stopping the recording lets the page be left again.
    page.OnRecord();
    QVERIFY(page.CanLeave());
}

void MacroPageTest::savingNormalisesWritesAndAsksForTheKeys()
{
    // Key 2 of table 0 runs Jump, so saving Jump also has to write the keys.
    h_->Prepare([](ProfileRecord& p, int&) { p.Key[0][2] = KeyAssignment{kFunMacro, 3, kJumpId, {}, 0, 0}; });
    CMacroDlg& page = Page();
    page.SelectTreeItem(Item("Jump"));
    // The press's 40 ms delay shows as its own row between the two events.
    QCOMPARE(page.Rows(), (EventRows{{kRowPress, 0x20}, {kRowDelay, 40}, {kRowRelease, 0x20}}));
    QVERIFY(!page.SaveVisible());
    // press A, 10, 20, 30 ms, release A, built by inserting at the end.
    page.SelectEventRow(-1);
    page.OnDeleteEvent();
    // Deleting the first row until none remain empties the macro before it is rebuilt.
    while (!page.Rows().empty()) {
        page.SelectEventRow(0);
        page.OnDeleteEvent();
    }
    answers_.key = 0x41;
    page.Insert(CMacroDlg::kInsertPress);
    // Three delays in a row are inserted; the saved press carries 30 ms, not their 60 ms sum.
    for (int ms : {10, 20, 30}) {
        answers_.number = ms;
        page.Insert(CMacroDlg::kInsertDelay);
    }
    page.Insert(CMacroDlg::kInsertRelease);
    QVERIFY(page.SaveVisible());
    page.OnSave();
    QVERIFY(!page.SaveVisible());
    const std::optional<StMacro> file = ReadMacroFile(MacroFolder() + "/Jump.qxm");
    QVERIFY(file);
    QCOMPARE(MacroEventCount(*file), 2);
    const MacroEvent press = file->events[0];
    QCOMPARE(int(press.code), 0x41);
    QCOMPARE(int(press.delay), 30);
    // A successful save clears the macro's change flags.
    QCOMPARE(Macros().FindById(kJumpId)->flags, 0u);
    const std::vector<ApplyRequest> written = h_->Written();
    QCOMPARE(written.size(), size_t(1));
    // The one apply request sent is for the keys, with kAll as its data.
    QCOMPARE(written[0].flags, apply::kKeys);
    QCOMPARE(written[0].data, apply::kAll);
}

void MacroPageTest::repeatCountIsKeptInRange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("changed");
    // Typed counts are clamped to 1..250: 300 shows 250 and 0 shows 1. Emptying the box changes
    // nothing and shows no save button.
    QTest::newRow("300") << "300" << "250" << true;
    QTest::newRow("0") << "0" << "1" << true;
    QTest::newRow("12") << "12" << "12" << true;
    QTest::newRow("cleared") << "" << "" << false;
}

void MacroPageTest::repeatCountIsKeptInRange()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, changed);
    CMacroDlg& page = Page();
    page.SelectTreeItem(Item("Jump"));
    // Selecting all first makes the typed text replace the loaded count instead of adding to it;
    // Backspace then clears it.
    page.RepeatEdit()->selectAll();
    if (typed.isEmpty())
        QTest::keyClick(page.RepeatEdit(), Qt::Key_Backspace);
    else
        QTest::keyClicks(page.RepeatEdit(), typed);
    QCOMPARE(page.RepeatEdit()->text(), shown);
    QCOMPARE(page.SaveVisible(), changed);
}

void MacroPageTest::insertingAndEditingEvents()
{
    CMacroDlg& page = Page();
    // Inserting before any macro is selected is refused with tc_macro_msg1.
    page.Insert(CMacroDlg::kInsertPress);
    QCOMPARE(answers_.messages, std::vector<QString>{GetText("tc_macro_msg1")});
    page.SelectTreeItem(Item("Jump"));
    // Without a selection a key goes to the end, without 50 ms.
    answers_.key = 0x41;
    // Jump had three rows, so the appended press makes four.
    page.SelectEventRow(-1);
    page.Insert(CMacroDlg::kInsertPress);
    QCOMPARE(page.Rows().back(), (EventRow{kRowPress, 0x41}));
    QCOMPARE(page.Rows().size(), size_t(4));
    // With the first row selected (InsertBefore=1): 50 ms and the key before it.
    page.SelectEventRow(0);
    page.Insert(CMacroDlg::kInsertRelease);
    QCOMPARE(page.Rows()[0], (EventRow{kRowDelay, 50}));
    QCOMPARE(page.Rows()[1], (EventRow{kRowRelease, 0x41}));
    // A delay typed below MinDelay is raised to it; a cancelled dialog changes nothing.
    page.SelectEventRow(0);
    // 3 is below MinDelay and comes back as MinDelay; the reset number then plays a cancelled
    // dialog, which keeps the value.
    answers_.number = 3;
    page.OnModifyEvent();
    QCOMPARE(page.Rows()[0].value, uint32_t(Options().MinDelay));
    answers_.number.reset();
    page.OnModifyEvent();
    QCOMPARE(page.Rows()[0].value, uint32_t(Options().MinDelay));
    // 69 rows and a click: accepted, 71 events listed.
    while (!page.Rows().empty()) {
        page.SelectEventRow(0);
        page.OnDeleteEvent();
    }
    page.SelectEventRow(-1);
    // With no row selected, 69 presses go to the end without delays; with one click the count is
    // 71, so the click counts twice.
    for (int i = 0; i < 69; ++i)
        page.Insert(CMacroDlg::kInsertPress);
    answers_.messages.clear();
    page.Insert(kMouseLeft);
    QCOMPARE(CountedEvents(page.Rows()), 71);
    // A second click goes over the limit and is refused with tc_macro_msg18.
    page.Insert(kMouseLeft);
    QCOMPARE(answers_.messages, std::vector<QString>{GetText("tc_macro_msg18")});
}

void MacroPageTest::treeMenusOfferWhatTheSpotAllows()
{
    CMacroDlg& page = Page();
    const auto ids = [&page] {
        QList<int> list;
        for (const MenuEntry& e : page.LastMenu())
            list.append(e.code);
        return list;
    };
    // An empty spot offers new and import; a folder adds rename and delete; a macro offers export,
    // rename and delete, but no new.
    page.ShowTreeMenu({}, QPoint(10, 10));
    QCOMPARE(ids(), (QList<int>{CMacroDlg::kMenuNew, CMacroDlg::kMenuImport}));
    page.ShowTreeMenu(page.TreeModel()->IndexOf(Item("Games")), QPoint(10, 10));
    QCOMPARE(ids(), (QList<int>{CMacroDlg::kMenuNew, CMacroDlg::kMenuRename, CMacroDlg::kMenuDelete,
                                CMacroDlg::kMenuImport}));
    page.ShowTreeMenu(page.TreeModel()->IndexOf(Item("Jump")), QPoint(10, 10));
    QCOMPARE(ids(), (QList<int>{CMacroDlg::kMenuExport, CMacroDlg::kMenuRename, CMacroDlg::kMenuDelete}));
    // The menu stays open after ShowTreeMenu, so it is closed before the next test.
    CMenuDlg::CloseOpen();
}

void MacroPageTest::newRenameAndDeleteWithTheirMessages()
{
    CMacroDlg& page = Page();
    // A new macro under the selected folder, dirty until saved.
    page.SelectTreeItem(Item("Games"));
    // The name Burst.v2 gives the item Burst; the text from the dot on is dropped.
    answers_.text = QStringLiteral("Burst.v2");
    page.OnNewMacro();
    MacroTreeItem* burst = Item("Burst", Item("Games"));
    QVERIFY(burst);
    QCOMPARE(page.CurrentMacro(), std::optional<uint32_t>(burst->macroId));
    QVERIFY(page.SaveVisible());
    page.OnSave();
    // Saving writes the new macro into its folder's directory.
    QVERIFY(QFileInfo::exists(MacroFolder() + "/Games/Burst.qxm"));
    // Refused names and a name in use.
    for (const char* typed : {"my-macro", "50%"}) {
        answers_.text = QString::fromLatin1(typed);
        page.RunMenuCommand(CMacroDlg::kMenuRename);
    }
    answers_.text = QStringLiteral("reload");
    page.RunMenuCommand(CMacroDlg::kMenuRename);
    QCOMPARE(answers_.messages, (std::vector<QString>{GetText("tc_tip1"), GetText("tc_tip1"), GetText("tc_macro_msg8")}));
    QCOMPARE(macrosChanged_, 0);
    answers_.text = QStringLiteral("Spray");
    // A valid rename renames the file and counts one change.
    page.RunMenuCommand(CMacroDlg::kMenuRename);
    QVERIFY(QFileInfo::exists(MacroFolder() + "/Games/Spray.qxm"));
    QCOMPARE(macrosChanged_, 1);
    // Deleting the folder takes everything below it; "no" keeps it.
    page.SelectTreeItem(Item("Games"));
    // Answering no to the confirmation keeps the folder.
    answers_.confirm = false;
    page.RunMenuCommand(CMacroDlg::kMenuDelete);
    QVERIFY(Item("Games"));
    answers_.confirm = true;
    page.RunMenuCommand(CMacroDlg::kMenuDelete);
    QVERIFY(!Item("Games"));
    QVERIFY(!QFileInfo::exists(MacroFolder() + "/Games"));
    QVERIFY(!Macros().Contains(0x050607));
    // The count is polled while events are processed, as the second change notice may come after
    // the command returns.
    QTRY_COMPARE(macrosChanged_, 2);
    // The tree's delete button with nothing selected.
    answers_.messages.clear();
    // With nothing selected, the tree's delete button shows tc_macro_msg1.
    page.SelectTreeItem(nullptr);
    page.OnDeleteItem();
    QCOMPARE(answers_.messages, std::vector<QString>{GetText("tc_macro_msg1")});
}

void MacroPageTest::deletingAMacroResetsTheKeysThatUsedIt()
{
    const KeyAssignment macroKey{kFunMacro, 3, kJumpId, {}, 0, 0};
    h_->Prepare([&macroKey](ProfileRecord& p, int&) { p.Key[0][2] = macroKey; });
    CMacroDlg& page = Page();
    page.SelectTreeItem(Item("Jump"));
    page.RunMenuCommand(CMacroDlg::kMenuDelete);
    QVERIFY(!Macros().Contains(kJumpId));
    // The key that ran Jump is set back to the device's own KeyTables entry.
    QCOMPARE(h_->Profile().Key[0][2], h_->device.KeyTables[0][2]);
    // The reset is a correction; the window has the keys written once it hears of the change.
    QVERIFY(h_->Written().empty());
    // The deletion is reported once through the callback.
    QCOMPARE(macrosChanged_, 1);
}

void MacroPageTest::aSaveThatCannotBeWrittenKeepsTheEdits()
{
    CMacroDlg& page = Page();
    page.SelectTreeItem(Item("Jump"));
    answers_.key = 0x43;
    page.Insert(CMacroDlg::kInsertPress);
    // A folder in the way of the file.
    QVERIFY(QFile::remove(MacroFolder() + "/Jump.qxm"));
    QVERIFY(QDir().mkpath(MacroFolder() + "/Jump.qxm"));
    page.OnSave();
    // The failure shows one fixed message, and the save button, the change flag and the inserted
    // row all remain, so the edit can be saved later.
    QCOMPARE(answers_.messages, std::vector<QString>{QStringLiteral("Write macro file failed.")});
    QVERIFY(page.SaveVisible());
    QVERIFY(Macros().FindById(kJumpId)->flags & kMacroEventsChanged);
    QCOMPARE(page.Rows().back(), (EventRow{kRowPress, 0x43}));
}

void MacroPageTest::aMacroMergedFromTheMouseJoinsTheTreeUnderItsFileName()
{
    CMacroDlg& page = Page();
    // A profile read merges a macro named like one the folder holds: it gets a file of its own.
    StMacro fromMouse = Jump();
    // A new id and a changed delay make this a separate macro that shares Jump's name.
    fromMouse.id = 0x0F0F0F;
    fromMouse.events[0].delay = 90;
    QVERIFY(Add_Macro(fromMouse));
    // Refreshing builds the tree from the library; the name clash gets " (2)" appended, and a file
    // is written under that name.
    page.RefreshFromProfile();
    MacroTreeItem* merged = page.Tree().FindMacro(0x0F0F0F);
    QVERIFY(merged);
    QCOMPARE(merged->text, QStringLiteral("Jump (2)"));
    QCOMPARE(TreeItem_To_FilePath(merged), MacroFolder() + "/Jump (2).qxm");
    QVERIFY(ReadMacroFile(TreeItem_To_FilePath(merged)));
}

void MacroPageTest::pickerReturnsAMacroAndRefusesAFolder()
{
    CPickMacroDlg picker(nullptr, *context_);
    QVERIFY(picker.Loaded());
    CTreeCtrlEx* tree = picker.Tree();
    const QModelIndex games = tree->FindTopLevel(QStringLiteral("Games"));
    QVERIFY(games.isValid());
    tree->SelectItem(games);
    // OK on a folder is refused: there is no result, and one Tips message goes through the
    // fixture, not through the page dialogs.
    picker.OnOk();
    QCOMPARE(picker.Result(), std::optional<int>());
    QCOMPARE(h_->fixture.Messages().size(), size_t(1));
    QCOMPARE(h_->fixture.Messages()[0].caption, QStringLiteral("Tips"));
    QCOMPARE(h_->fixture.Messages()[0].text, GetText("tc_macro_msg1"));
    tree->SelectItem(tree->FindTopLevel(QStringLiteral("Jump")));
    picker.OnOk();
    // A macro gives its id as the result and accepts the dialog.
    QCOMPARE(picker.Result(), std::optional<int>(int(kJumpId)));
    QCOMPARE(picker.result(), int(QDialog::Accepted));
}

void MacroPageTest::moveDialogKeepsItsBoxesInRange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Input stops at the first non-digit, so 12a3 keeps 12, and values are clamped to -127..127.
    QTest::newRow("12a3") << "12a3" << "12";
    QTest::newRow("-200") << "-200" << "-127";
    QTest::newRow("200") << "200" << "127";
    QTest::newRow("-5") << "-5" << "-5";
}

void MacroPageTest::moveDialogKeepsItsBoxesInRange()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QCOMPARE(MoveBoxText(typed), kept);
    // Built with x 0 and y 9: an x of 0 shows an empty box, and y shows 9.
    CMoveDlg dialog(nullptr, 0, 9);
    QVERIFY(dialog.Loaded());
    QCOMPARE(dialog.XBox()->text(), QString());
    QCOMPARE(dialog.YBox()->text(), QStringLiteral("9"));
    dialog.XBox()->insert(typed);  // typed or pasted at once
    QCOMPARE(dialog.XBox()->text(), kept);
    // Return accepts the dialog; the result is the kept x with y unchanged.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QCOMPARE(dialog.Result(), QPoint(kept.toInt(), 9));
}

QTEST_MAIN(MacroPageTest)
#include "macro_page_test.moc"
