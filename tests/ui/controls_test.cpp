// The skinned controls on Qt's button abstractions: image buttons in a QButtonGroup (mouse,
// keyboard, accessible names), combo buttons with long lists, and the pop-up list's group rows.
#include "ui/controls/combo_btn.h"
#include "ui/controls/png_btn.h"
#include "ui/controls/png_slider_bar.h"
#include "ui/controls/skin_accessibility.h"
#include "ui/dialogs/menu_dlg.h"
#include "ui/ui_fixture.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QSignalSpy>
#include <QTest>

#include <array>

using namespace zorvan;
using namespace zorvan::test;

// Qt Test runs init before and cleanup after each test function, so every test starts with a new
// UiFixture, the menu pictures loaded and the skin accessibility in place.
class ControlsTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        fixture_ = std::make_unique<UiFixture>();
        CMenuDlg::LoadPictures();
        // The accessibility tests below expect skin-specific roles, names, values and actions from
        // QAccessible::queryAccessibleInterface, so this has to be installed before any widget is
        // queried.
        InstallSkinAccessibility();
    }
    void cleanup()
    {
        // Some tests, such as comboKeyboardOpensAndSteps, end with a pop-up list still open;
        // closing it here stops it from outliving its test. The pictures and the fixture are then
        // released in the reverse order of init.
        CMenuDlg::CloseOpen();
        CMenuDlg::ReleasePictures();
        fixture_.reset();
    }

    void clickChangesCheckStateByKind_data();
    void clickChangesCheckStateByKind();
    void groupKeepsOneCheckedByMouseAndKeyboard();
    void accessibleNameAndStateComeFromTheButton();
    void screenReadersHearWhatEachButtonIs_data();
    void screenReadersHearWhatEachButtonIs();
    void screenReadersCanPressToggleAndOpen();
    void aSliderTellsItsValueAndMovesThroughItsOwner();
    void decorationIsLeftOut();
    void coloursAreNamed_data();
    void coloursAreNamed();
    void comboTakesManyItems();
    void comboKeyboardOpensAndSteps();
    void groupRowOpensSecondLevelAndReportsItsPick();
    void longListScrolls();

private:
    std::unique_ptr<UiFixture> fixture_;
};

namespace {

// A shown window with three radio-like image buttons side by side.
struct ButtonRow {
    // Parent of the buttons, so Qt deletes them when the row goes out of scope.
    QWidget window;
    // Raw pointers owned by the window through Qt parenting; they stay valid only while the row
    // lives.
    std::array<CPngBtn*, 3> buttons{};

    ButtonRow()
    {
        window.resize(200, 40);
        // Places the buttons at x = 10, 70 and 130, each 50 wide, so they do not overlap inside
        // the 200-wide window and a click at a button's centre reaches only that button.
        for (int i = 0; i < 3; ++i) {
            buttons[size_t(i)] = new CPngBtn(&window);
            buttons[size_t(i)]->setGeometry(10 + 60 * i, 10, 50, 20);
            buttons[size_t(i)]->SetText(QStringLiteral("b%1").arg(i));
            // Toggle mode without click-toggling, which the data table below calls a radio button:
            // a click checks it only inside a group.
            buttons[size_t(i)]->SetToggleMode(true);
        }
        // Shown and activated so that key events and focus changes work; tests that use the
        // keyboard wait for the window to become active first.
        window.show();
        window.activateWindow();
    }
};

}  // namespace

void ControlsTest::clickChangesCheckStateByKind_data()
{
    QTest::addColumn<bool>("toggle");
    QTest::addColumn<bool>("toggleOnClick");
    QTest::addColumn<bool>("inGroup");
    QTest::addColumn<bool>("checkedAfterClick");
    // Page buttons and radio buttons outside a group are checked only by their owner.
    QTest::newRow("push button") << false << false << false << false;
    QTest::newRow("push button in a group") << false << false << true << false;
    QTest::newRow("radio button alone") << true << false << false << false;
    // Only two kinds check themselves on a click: a grouped radio button, because the exclusive
    // group checks it, and a check box, which toggles on its own.
    QTest::newRow("radio button in a group") << true << false << true << true;
    QTest::newRow("check box") << true << true << false << true;
}

void ControlsTest::clickChangesCheckStateByKind()
{
    QFETCH(bool, toggle);
    QFETCH(bool, toggleOnClick);
    QFETCH(bool, inGroup);
    QFETCH(bool, checkedAfterClick);
    CPngBtn button;
    button.resize(40, 20);
    button.SetToggleMode(toggle, toggleOnClick);
    // Declared after the button, so it is destroyed first and the button leaves the group before
    // it is itself destroyed.
    QButtonGroup group;
    if (inGroup)
        group.addButton(&button);
    QSignalSpy clicked(&button, &CPngBtn::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(button.isChecked(), checkedAfterClick);
    // clicked fires once in every row, whether or not the check state changed.
    QCOMPARE(clicked.count(), 1);
    // The owner can always check it (the page button of the shown page).
    button.setChecked(true);
    QVERIFY(button.isChecked());
}

void ControlsTest::groupKeepsOneCheckedByMouseAndKeyboard()
{
    ButtonRow row;
    QVERIFY(QTest::qWaitForWindowActive(&row.window));
    QButtonGroup group;
    for (int i = 0; i < 3; ++i)
        group.addButton(row.buttons[size_t(i)], i);
    QSignalSpy picked(&group, &QButtonGroup::idClicked);
    // True only when the button at index is checked and every other button is unchecked.
    const auto checkedOnly = [&row](int index) {
        for (int i = 0; i < 3; ++i)
            if (row.buttons[size_t(i)]->isChecked() != (i == index))
                return false;
        return true;
    };

    QTest::mouseClick(row.buttons[1], Qt::LeftButton);
    QVERIFY(checkedOnly(1));
    // A second click on the checked button emits clicked but does not uncheck it, because the
    // group is exclusive.
    QTest::mouseClick(row.buttons[1], Qt::LeftButton);
    QVERIFY2(checkedOnly(1), "the checked button of a group stays checked");
    QTest::mouseClick(row.buttons[0], Qt::LeftButton);
    QVERIFY(checkedOnly(0));

    // The arrow keys move the check and the focus along the group.
    row.buttons[0]->setFocus(Qt::TabFocusReason);
    // The key is sent to the focused button 0; Right checks button 1 and moves the focus there.
    QTest::keyClick(row.buttons[0], Qt::Key_Right);
    QVERIFY(checkedOnly(1));
    QVERIFY(row.buttons[1]->hasFocus());
    // A disabled button is skipped.
    row.buttons[2]->SetDisabled(true);
    // Button 2 is the only one to the right and it is disabled, so nothing moves and no idClicked
    // is emitted.
    QTest::keyClick(row.buttons[1], Qt::Key_Right);
    QVERIFY(checkedOnly(1));
    QTest::keyClick(row.buttons[1], Qt::Key_Left);
    QVERIFY(checkedOnly(0));
    // Five picks: three mouse clicks (the repeat on button 1 counts), Right to 1 and Left to 0.
    // The blocked Right adds none.
    QCOMPARE(picked.count(), 5);
    QCOMPARE(picked.last().first().toInt(), 0);

    // Space on a disabled button does nothing; on an enabled one it clicks.
    QTest::keyClick(row.buttons[2], Qt::Key_Space);
    QVERIFY(checkedOnly(0));
    // Button 0 is already checked, yet Space still emits idClicked, raising the count from five to
    // six.
    QTest::keyClick(row.buttons[0], Qt::Key_Space);
    QCOMPARE(picked.count(), 6);
}

void ControlsTest::accessibleNameAndStateComeFromTheButton()
{
    // The window is never shown; the name and state come from the button's own properties, not
    // from being on screen.
    ButtonRow row;
    row.buttons[0]->setChecked(true);
    QAccessibleInterface* captioned = QAccessible::queryAccessibleInterface(row.buttons[0]);
    QVERIFY(captioned);
    // Without an accessible name, the caption set by ButtonRow ("b0") is spoken.
    QCOMPARE(captioned->text(QAccessible::Name), QStringLiteral("b0"));
    // Checkable because ButtonRow puts every button in toggle mode.
    QVERIFY(captioned->state().checkable);
    QVERIFY(captioned->state().checked);
    QVERIFY(captioned->state().focusable);
    // A picture-only button is named by its owner.
    row.buttons[1]->SetText(QString());
    row.buttons[1]->setAccessibleName(QStringLiteral("Lighting"));
    QCOMPARE(QAccessible::queryAccessibleInterface(row.buttons[1])->text(QAccessible::Name), QStringLiteral("Lighting"));
    // Only button 0 was checked, and there is no group here to move the check.
    QVERIFY(!QAccessible::queryAccessibleInterface(row.buttons[1])->state().checked);
}

void ControlsTest::screenReadersHearWhatEachButtonIs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("selectable");
    QTest::addColumn<QString>("value");
    QTest::newRow("push button") << "push" << int(QAccessible::Button) << false << false << "";
    QTest::newRow("check box") << "toggle" << int(QAccessible::CheckBox) << true << false << "";
    QTest::newRow("radio button") << "grouped" << int(QAccessible::RadioButton) << true << false << "";
    QTest::newRow("page tab") << "tab" << int(QAccessible::PageTab) << false << true << "";
    QTest::newRow("text") << "text" << int(QAccessible::StaticText) << false << false << "";
    // The combo box's value is "Two" because SelectIndex(1) picks the second of its two items
    // (indexes start at 0).
    QTest::newRow("combo box") << "combo" << int(QAccessible::ComboBox) << false << false << "Two";
}

void ControlsTest::screenReadersHearWhatEachButtonIs()
{
    QFETCH(QString, kind);
    QFETCH(int, role);
    QFETCH(bool, checkable);
    QFETCH(bool, selectable);
    QFETCH(QString, value);
    QWidget window;
    QButtonGroup group;
    CPngBtn* button = nullptr;
    if (kind == "combo") {
        auto* combo = new CComboBtn(&window);
        combo->AddItem(0, 1, QStringLiteral("One"));
        combo->AddItem(0, 2, QStringLiteral("Two"));
        combo->SelectIndex(1);
        // CComboBtn is used through a CPngBtn pointer, so the same checks below cover it.
        button = combo;
    } else {
        button = new CPngBtn(&window);
        button->SetText(QStringLiteral("Caption"));
    }
    button->setAccessibleName(QStringLiteral("Name"));
    // Push, text and combo stay in non-toggle mode, so their checked state (set below for every
    // kind) is not reported.
    button->SetToggleMode(kind == "toggle" || kind == "grouped" || kind == "tab");
    if (kind == "grouped")
        group.addButton(button);
    // SetSpokenRole replaces the role the button would report for itself, here a page tab or plain
    // text.
    if (kind == "tab")
        SetSpokenRole(button, QAccessible::PageTab);
    if (kind == "text")
        SetSpokenRole(button, QAccessible::StaticText);
    button->setChecked(true);
    window.show();

    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(button);
    QVERIFY(spoken);
    QCOMPARE(int(spoken->role()), role);
    QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Name"));
    QCOMPARE(spoken->text(QAccessible::Value), value);
    // A combo box's value is also its text, as screen readers read it.
    QCOMPARE(spoken->textInterface() ? spoken->textInterface()->text(0, 100) : QString(), value);
    QCOMPARE(bool(spoken->state().checkable), checkable);
    // Checked is reported exactly where checkable is. The page tab is in toggle mode and checked,
    // but it is reported as selected instead.
    QCOMPARE(bool(spoken->state().checked), checkable);
    QCOMPARE(bool(spoken->state().selected), selectable);
    // Without a name of its own a button is named by its caption; a combo box is not named
    // by its value.
    button->setAccessibleName(QString());
    QCOMPARE(spoken->text(QAccessible::Name), kind == "combo" ? QString() : QStringLiteral("Caption"));
    button->SetDisabled(true);
    QVERIFY(spoken->state().disabled);
}

void ControlsTest::screenReadersCanPressToggleAndOpen()
{
    ButtonRow row;
    // Button 0 becomes a push button and button 1 a check box that toggles on a click.
    row.buttons[0]->SetToggleMode(false);
    row.buttons[1]->SetToggleMode(true, true);
    QSignalSpy pressed(row.buttons[0], &QAbstractButton::clicked);
    // Fetches the action interface afresh each time, so it reflects the button's current enabled
    // state.
    const auto action = [](QWidget* widget) { return QAccessible::queryAccessibleInterface(widget)->actionInterface(); };
    QVERIFY(action(row.buttons[0])->actionNames().contains(QAccessibleActionInterface::pressAction()));
    action(row.buttons[0])->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(pressed.count(), 1);
    // Toggle on the check box checks it, as a click would.
    action(row.buttons[1])->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(row.buttons[1]->isChecked());
    // A disabled button offers nothing and does nothing.
    row.buttons[0]->SetDisabled(true);
    // Once disabled, the button no longer lists the press action, and asking for it anyway does
    // not emit clicked.
    QVERIFY(!action(row.buttons[0])->actionNames().contains(QAccessibleActionInterface::pressAction()));
    action(row.buttons[0])->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(pressed.count(), 1);

    // Added after the window was shown, so it needs its own show() call to become visible.
    auto* combo = new CComboBtn(&row.window);
    combo->setGeometry(10, 10, 100, 20);
    combo->AddItem(0, 1, QStringLiteral("One"));
    combo->show();
    QSignalSpy chosen(combo, &QAbstractButton::clicked);
    // Opening the list through the screen reader shows the pop-up but does not count as a choice;
    // cleanup closes the list.
    action(combo)->doAction(QAccessibleActionInterface::showMenuAction());
    QVERIFY(CMenuDlg::Current());
    QCOMPARE(chosen.count(), 0);
}

void ControlsTest::aSliderTellsItsValueAndMovesThroughItsOwner()
{
    // The bar has no parent, so the unique_ptr owns it.
    std::unique_ptr<CPngSliderBar> bar(NewSmallPngSliderBar(nullptr, {QRect(0, 0, 261, 10), QStringLiteral("bar_nr.png"),
                                                                       QStringLiteral("bar_ov.png"),
                                                                       QStringLiteral("slider.png"), 3, 0, 5, 7}));
    QVERIFY(bar);
    // The values are discrete, so 1600 is the third entry, and the first and last entries (400 and
    // 6400) become the minimum and maximum reported to screen readers.
    bar->SetValues({400, 800, 1600, 3200, 6400});
    bar->SpreadScaleEvenly(5);
    bar->SetValue(1600);
    bar->setAccessibleName(QStringLiteral("DPI 3"));
    bar->show();
    bool allowed = false;
    // The bar asks its owner through queryChange before it accepts a change. The lambda writes
    // allowed into *ok, and because allowed is captured by reference, setting it to true later
    // flips the answer.
    connect(bar.get(), &SliderBarBase::queryChange, this, [&allowed](int, int, int, bool* ok) { *ok = allowed; });
    QSignalSpy set(bar.get(), &SliderBarBase::valueSet);

    // The accessible slider is the thumb, yet it is named by the bar's accessible name.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(bar->Thumb(1));
    QVERIFY(spoken);
    QCOMPARE(spoken->role(), QAccessible::Slider);
    QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("DPI 3"));
    QAccessibleValueInterface* value = spoken->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), 1600);
    QCOMPARE(value->minimumValue().toInt(), 400);
    QCOMPARE(value->maximumValue().toInt(), 6400);
    // A screen reader's change is asked like a key's: refused, then allowed; a value the
    // slider does not have changes nothing.
    value->setCurrentValue(3200);
    QCOMPARE(bar->Value(), 1600);
    allowed = true;
    // 3000 is not one of the five values, so even an allowed request leaves 1600.
    value->setCurrentValue(3000);
    QCOMPARE(bar->Value(), 1600);
    value->setCurrentValue(3200);
    QCOMPARE(bar->Value(), 3200);
    // valueSet fires once, only for the accepted move to 3200.
    QCOMPARE(set.count(), 1);
    QCOMPARE(spoken->text(QAccessible::Value), QStringLiteral("3200"));
}

void ControlsTest::decorationIsLeftOut()
{
    QWidget window;
    auto* frame = new QWidget(&window);
    new CPngBtn(frame);
    // Hiding the frame also hides the button inside it: the frame is reported invisible and has no
    // accessible children.
    HideFromScreenReaders(frame);
    window.show();
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(frame);
    QVERIFY(spoken->state().invisible);
    QCOMPARE(spoken->childCount(), 0);
}

void ControlsTest::coloursAreNamed_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<QString>("name");
    // The lighting page's preset colours, and the ends of the scale.
    QTest::newRow("red") << 255 << 0 << 0 << "red";
    QTest::newRow("orange") << 255 << 80 << 0 << "orange";
    QTest::newRow("light orange") << 255 << 156 << 51 << "orange";
    QTest::newRow("raspberry") << 228 << 0 << 127 << "pink";
    QTest::newRow("orchid") << 209 << 113 << 174 << "pink";
    QTest::newRow("sky blue") << 46 << 167 << 224 << "sky blue";
    QTest::newRow("purple") << 96 << 25 << 134 << "purple";
    QTest::newRow("yellow green") << 140 << 179 << 36 << "yellow green";
    QTest::newRow("violet") << 168 << 85 << 247 << "purple";
    QTest::newRow("soft red") << 239 << 68 << 68 << "red";
    QTest::newRow("brown") << 120 << 60 << 10 << "brown";
    QTest::newRow("grey") << 128 << 128 << 128 << "grey";
    QTest::newRow("white") << 255 << 255 << 255 << "white";
    QTest::newRow("black") << 0 << 0 << 0 << "black";
}

void ControlsTest::coloursAreNamed()
{
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(QString, name);
    // Packs the colour with red in the low byte, so orange (255, 80, 0) becomes 0x0050FF.
    QCOMPARE(SpokenColour(red | (green << 8) | (blue << 16)), name);
}

void ControlsTest::comboTakesManyItems()
{
    QWidget owner;
    owner.resize(300, 200);
    auto* combo = new CComboBtn(&owner);
    combo->setGeometry(10, 10, 111, 30);
    owner.show();
    // The values run from 1000 to 1299 in insertion order, so value 1000 + i sits at index i.
    for (int i = 0; i < 300; ++i)
        combo->AddItem(0, 1000 + i, QStringLiteral("item %1").arg(i));
    // 1250 is found at index 250, and the button's text follows the selection.
    QVERIFY(combo->SelectValue(1250));
    QCOMPARE(combo->SelectedIndex(), 250);
    QCOMPARE(combo->Text(), QStringLiteral("item 250"));
    QTest::mouseClick(combo, Qt::LeftButton);
    CMenuDlg* list = CMenuDlg::Current();
    QVERIFY(list);
    QCOMPARE(list->RowCount(), 300);
    // With 300 rows, the list is limited to the screen's available height and takes exactly the
    // rectangle given by ListRect.
    QVERIFY2(list->height() <= owner.screen()->availableGeometry().height(), "the list fits on the screen");
    QCOMPARE(list->geometry(), combo->ListRect());
    QSignalSpy chosen(combo, &CComboBtn::clicked);
    // Choosing a value emits clicked once, selects the value and closes the list.
    combo->Choose(1299);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(combo->SelectedValue(), 1299);
    QVERIFY(CMenuDlg::Current() == nullptr);
}

void ControlsTest::comboKeyboardOpensAndSteps()
{
    QWidget owner;
    owner.resize(300, 200);
    auto* combo = new CComboBtn(&owner);
    combo->setGeometry(10, 10, 111, 30);
    for (int value : {5, 6, 7})
        combo->AddItem(0, value, QString::number(value));
    combo->SelectValue(6);
    owner.show();
    QSignalSpy chosen(combo, &CComboBtn::clicked);
    // Down moves from 6 to 7 and reports the choice.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->SelectedValue(), 7);
    // 7 is the last item, so Down stays there and emits nothing; the count of two comes from the
    // first Down and the Up.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->SelectedValue(), 7);
    QTest::keyClick(combo, Qt::Key_Up);
    QCOMPARE(combo->SelectedValue(), 6);
    QCOMPARE(chosen.count(), 2);
    // Space opens the list instead of reporting a choice.
    QTest::keyClick(combo, Qt::Key_Space);
    QVERIFY(CMenuDlg::Current() != nullptr);
    QCOMPARE(chosen.count(), 2);
}

void ControlsTest::groupRowOpensSecondLevelAndReportsItsPick()
{
    QWidget owner;
    owner.resize(300, 300);
    owner.show();
    // Each entry is text, value and child entries; only "Media" has children, which makes row 1 a
    // group row.
    std::vector<MenuEntry> entries{{QStringLiteral("Left"), 0x11, {}},
                                   {QStringLiteral("Media"), 0x04000000,
                                    {{QStringLiteral("Play"), 0x04000022, {}},
                                     {QStringLiteral("Stop"), 0x04000023, {}},
                                     {QStringLiteral("Mute"), 0x04000028, {}}}},
                                   {QStringLiteral("Right"), 0x13, {}}};
    CMenuDlg* menu = CMenuDlg::Open(&owner, entries, 120, owner.mapToGlobal(QPoint(10, 200)), 0xC8C8C8, 0x646464);
    QSignalSpy picked(menu, &CMenuDlg::picked);
    QVERIFY(menu->IsGroupRow(1));
    QVERIFY(!menu->IsGroupRow(0));

    // Hovering the group row is enough to open the second level.
    QTest::mouseMove(menu, menu->RowRect(1).center());
    CMenuDlg* second = menu->SecondLevel();
    QVERIFY(second);
    QCOMPARE(second->RowCount(), 3);
    // Beside the list, its last row level with the group row.
    QCOMPARE(second->geometry().left(), menu->geometry().right() + 1);
    // The second level's last row (index 2) starts at the same screen height as group row 1, so
    // the sub-list extends upward from the group row.
    QCOMPARE(second->mapToGlobal(second->RowRect(2).topLeft()).y(), menu->mapToGlobal(menu->RowRect(1).topLeft()).y());

    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->RowRect(1).center());
    QCOMPARE(picked.count(), 0);  // a group row picks nothing

    // The centre of "Stop" is mapped from second-level coordinates into the first menu's, because
    // the mouse events are sent to the first menu, which passes them on to the open second level.
    const QPoint stop = menu->mapFromGlobal(second->mapToGlobal(second->RowRect(1).center()));
    QTest::mouseMove(menu, stop);
    QCOMPARE(second->HoverRow(), 1);
    // Moving onto the second level keeps it open and does not replace it.
    QCOMPARE(menu->SecondLevel(), second);
    QTest::mouseClick(menu, Qt::LeftButton, {}, stop);
    QCOMPARE(picked.count(), 1);
    // The pick reports the child's value, 0x04000023 for "Stop", through the first menu's picked
    // signal.
    QCOMPARE(picked.first().first().value<int32_t>(), 0x04000023);
}

void ControlsTest::longListScrolls()
{
    QWidget owner;
    owner.show();
    std::vector<MenuEntry> entries;
    for (int i = 0; i < 200; ++i)
        entries.push_back({QString::number(i), i, {}});
    CMenuDlg* menu = CMenuDlg::Open(&owner, entries, 80, QPoint(0, 0), 0xC8C8C8, 0x646464);
    const int shown = menu->VisibleRows();
    QVERIFY(shown > 0 && shown < 200);
    // A row below the visible part has an empty rectangle.
    QVERIFY(menu->RowRect(shown).isEmpty());
    // The keys move the hovered row and scroll it into view.
    for (int i = 0; i < shown + 2; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->HoverRow(), shown + 1);
    // Scrolled just far enough for the hovered row to be the last visible one: with shown = 10,
    // row 11 is hovered and rows 2 to 11 are visible.
    QCOMPARE(menu->FirstRow(), 2);
    QVERIFY(!menu->RowRect(shown + 1).isEmpty());
    QSignalSpy picked(menu, &CMenuDlg::picked);
    QTest::keyClick(menu, Qt::Key_Return);
    QCOMPARE(picked.count(), 1);
    // Return picks the hovered row, whose value is its index shown + 1.
    QCOMPARE(picked.first().first().value<int32_t>(), shown + 1);
}

// Creates the application and runs every private slot of ControlsTest; the moc include is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
