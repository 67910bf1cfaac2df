// The message dialog's inputs: text, number and the capture of a key combination.
#include "text/language_texts.h"
#include "ui/controls/png_btn.h"
#include "ui/dialogs/key_capture.h"
#include "ui/dialogs/key_vk.h"
#include "ui/dialogs/msg_dlg.h"
#include "ui/ui_fixture.h"

#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <vector>

using namespace zorvan;
using namespace zorvan::test;

namespace {

// One key event of a sequence: virtual key, released, milliseconds since the first event.
struct KeyStep {
    int vk;
    bool up;
    // Offset from the sequence's first event; captureRules adds 5000 before feeding it to the
    // capture.
    int64_t atMs;
};
using Steps = std::vector<KeyStep>;

// Virtual-key values used by the rows below; kRightShift is separate from kShift so the capture
// can tell the sides apart.
constexpr int kCtrl = 17, kShift = 16, kAlt = 18, kRightShift = 161, kA = 0x41, kB = 0x42, kC = 0x43, kD = 0x44;

// Each key goes down and comes up 20 ms later, and the next key follows gapMs after the previous
// one: Presses({kCtrl, kA}) gives Ctrl down at 0 and up at 20, then A down at 100 and up at 120.
Steps Presses(std::initializer_list<int> vks, int64_t gapMs = 100)
{
    Steps steps;
    int64_t t = 0;
    for (const int vk : vks) {
        steps.push_back({vk, false, t});
        steps.push_back({vk, true, t + 20});
        t += gapMs;
    }
    return steps;
}

// A key event as the window system gives it (key symbol and X11 key code for the side).
void SendKey(QWidget* to, QEvent::Type type, int key, quint32 scanCode = 0, quint32 keySym = 0,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // scanCode goes into the native scan code and keySym into the native virtual key; sendEvent
    // delivers the event at once, without the event loop.
    QKeyEvent event(type, key, modifiers, scanCode, keySym, 0);
    QApplication::sendEvent(to, &event);
}

void Tap(QWidget* to, int key, quint32 scanCode = 0, quint32 keySym = 0)
{
    SendKey(to, QEvent::KeyPress, key, scanCode, keySym);
    SendKey(to, QEvent::KeyRelease, key, scanCode, keySym);
}

// Runs `act` on the message dialog once it is open.
void WhenOpen(const std::function<void(CMsgDlg*)>& act)
{
    // The dialog is opened by a blocking call made after WhenOpen returns, so this polls every 30
    // ms from inside that call's loop until a CMsgDlg is the active modal widget; it keeps trying
    // for as long as none opens.
    QTimer::singleShot(30, [act] {
        if (auto* dialog = qobject_cast<CMsgDlg*>(QApplication::activeModalWidget()))
            act(dialog);
        else
            WhenOpen(act);
    });
}

// Finds OK by its translated text and gives null when no button carries it.
CPngBtn* OkButton(QWidget* dialog)
{
    for (CPngBtn* button : dialog->findChildren<CPngBtn*>()) {
        if (button->Text() == GetText("tc_ok"))
            return button;
    }
    return nullptr;
}

}  // namespace

// Lets Steps and Combo serve as QtTest data columns.
Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(Combo)

class MsgDlgTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        fixture_ = std::make_unique<UiFixture>();
        // The shared capture memory is reset before each test so that keys captured earlier cannot
        // carry over.
        SharedCaptureMemory() = CaptureMemory{};
    }
    void cleanup() { fixture_.reset(); }

    void keyEventsBecomeVirtualKeys_data();
    void keyEventsBecomeVirtualKeys();
    void captureRules_data();
    void captureRules();
    void captureTakesEveryKeyOfTheDialog();
    void modifierBoxesGiveTheModifiers();
    void numberBoxKeepsToTheRange();
    void textAndNumberAnswers();
    void withoutBackgroundInputsAnswerNothing();

private:
    std::unique_ptr<UiFixture> fixture_;
};

void MsgDlgTest::keyEventsBecomeVirtualKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<uint>("scanCode");
    QTest::addColumn<uint>("keySym");
    QTest::addColumn<int>("vk");
    // The keypad modifier separates keypad 7 (0x67) from 7 (0x37), and a shifted & still gives 7's
    // key. Left and right are told apart by key symbol or key code. A Shift with neither native
    // code counts as left (16), and a key with no code gives 0.
    QTest::newRow("A") << int(Qt::Key_A) << 0 << 0u << 0u << 0x41;
    QTest::newRow("7") << int(Qt::Key_7) << 0 << 0u << 0u << 0x37;
    QTest::newRow("shifted 7 (&)") << int(Qt::Key_Ampersand) << int(Qt::ShiftModifier) << 0u << 0u << 0x37;
    QTest::newRow("keypad 7") << int(Qt::Key_7) << int(Qt::KeypadModifier) << 0u << 0u << 0x67;
    QTest::newRow("keypad *") << int(Qt::Key_Asterisk) << int(Qt::KeypadModifier) << 0u << 0u << 0x6A;
    QTest::newRow("F12") << int(Qt::Key_F12) << 0 << 0u << 0u << 0x7B;
    QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << 0u << 0u << 0x0D;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 0u << 0u << 0x0D;
    QTest::newRow("; by its US key") << int(Qt::Key_Semicolon) << 0 << 0u << 0u << 0xBA;
    QTest::newRow("left Ctrl by key symbol") << int(Qt::Key_Control) << 0 << 0u << 0xFFE3u << 17;
    QTest::newRow("right Ctrl by key symbol") << int(Qt::Key_Control) << 0 << 37u << 0xFFE4u << 163;
    QTest::newRow("right Alt by key code") << int(Qt::Key_Alt) << 0 << 108u << 0u << 165;
    QTest::newRow("AltGr") << int(Qt::Key_AltGr) << 0 << 0u << 0u << 165;
    QTest::newRow("right Shift by key symbol") << int(Qt::Key_Shift) << 0 << 0u << 0xFFE2u << 161;
    QTest::newRow("Shift without native codes: left") << int(Qt::Key_Shift) << 0 << 0u << 0u << 16;
    QTest::newRow("right Win by key code") << int(Qt::Key_Meta) << 0 << 134u << 0u << 92;
    QTest::newRow("a key without a code") << int(Qt::Key_VolumeUp) << 0 << 0u << 0u << 0;
}

void MsgDlgTest::keyEventsBecomeVirtualKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(uint, scanCode);
    QFETCH(uint, keySym);
    QFETCH(int, vk);
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), scanCode, keySym, 0);
    QCOMPARE(VirtualKeyOf(event), vk);
}

void MsgDlgTest::captureRules_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<bool>("boxes");
    QTest::addColumn<bool>("single");
    QTest::addColumn<Combo>("expected");

    // Combo holds the modifier bits first and then up to three keys. Ctrl is 0x01 and Alt 0x04, so
    // Ctrl Alt A gives 0x05 with A. A key after a finished combination, a fourth key, or a pause
    // of 1000 ms or more starts over, while a pause of 999 ms goes on.
    QTest::newRow("Ctrl Alt A") << Presses({kCtrl, kAlt, kA}) << false << false << Combo{0x05, kA, 0, 0};
    QTest::newRow("Ctrl Alt A then B starts again") << Presses({kCtrl, kAlt, kA, kB}) << false << false
                                                    << Combo{0, kB, 0, 0};
    QTest::newRow("three keys, a fourth starts again") << Presses({kA, kB, kC, kD}) << false << false
                                                       << Combo{0, kD, 0, 0};
    QTest::newRow("held Ctrl repeats as one")
        << Steps{{kCtrl, false, 0}, {kCtrl, false, 30}, {kCtrl, false, 60}, {kA, false, 90}} << false << false
        << Combo{0x01, kA, 0, 0};
    QTest::newRow("Ctrl released and pressed again") << Presses({kCtrl, kCtrl}) << false << false
                                                     << Combo{0x01, 0, 0, 0};
    QTest::newRow("Ctrl A Ctrl starts again with Ctrl") << Presses({kCtrl, kA, kCtrl}) << false << false
                                                        << Combo{0x01, 0, 0, 0};
    QTest::newRow("a pause of a second starts again")
        << Steps{{kCtrl, false, 0}, {kCtrl, true, 10}, {kA, false, 1010}} << false << false << Combo{0, kA, 0, 0};
    QTest::newRow("just under a second goes on")
        << Steps{{kCtrl, false, 0}, {kCtrl, true, 10}, {kA, false, 999}} << false << false << Combo{0x01, kA, 0, 0};
    QTest::newRow("right Shift and left Shift") << Presses({kRightShift, kA}) << false << false
                                                << Combo{0x20, kA, 0, 0};
    QTest::newRow("the same key twice is kept once") << Steps{{kA, false, 0}, {kA, true, 10}, {kA, false, 20}}
                                                     << false << false << Combo{0, kA, 0, 0};
    QTest::newRow("boxes: modifier keys are not seen") << Presses({kShift, kA, kB}) << true << false
                                                       << Combo{0, kA, kB, 0};
    QTest::newRow("single key: each press alone") << Presses({kCtrl, kA, kB}) << false << true
                                                  << Combo{0, kB, 0, 0};
    QTest::newRow("Enter and Esc are keys") << Presses({13, 27}) << false << false << Combo{0, 13, 27, 0};
}

void MsgDlgTest::captureRules()
{
    QFETCH(Steps, steps);
    QFETCH(bool, boxes);
    QFETCH(bool, single);
    QFETCH(Combo, expected);
    CaptureMemory memory;
    ComboCapture capture(memory, boxes, single);
    for (const KeyStep& s : steps)
        capture.OnKey(s.vk, s.up, 5000 + s.atMs);
    QCOMPARE(capture.Current(), expected);
}

void MsgDlgTest::captureTakesEveryKeyOfTheDialog()
{
    CMsgDlg dialog(nullptr, CMsgDlg::kCapture, GetText("tc_combo_tips"), QString(), false);
    // The first flag turns the modifier boxes on and the second captures single keys; here both
    // are off.
    dialog.SetCaptureOptions(false, false);
    QVERIFY(dialog.InputBox() != nullptr);
    // The box is read-only, so keys go into the capture and not into its text.
    QVERIFY(dialog.InputBox()->isReadOnly());
    // Right Shift by its key symbol, then Enter and Esc: captured, the dialog stays.
    SendKey(&dialog, QEvent::KeyPress, Qt::Key_Shift, 62, 0xFFE2, Qt::ShiftModifier);
    SendKey(&dialog, QEvent::KeyRelease, Qt::Key_Shift, 62, 0xFFE2);
    Tap(&dialog, Qt::Key_Return);
    Tap(&dialog, Qt::Key_Escape);
    QCOMPARE(dialog.Captured(), (Combo{0x20, 13, 27, 0}));
    QCOMPARE(dialog.InputBox()->text(), QStringLiteral("R-Shift + Enter + Esc"));
    // A result of 0 means Enter and Esc were captured as keys and did not close the dialog.
    QCOMPARE(dialog.result(), 0);

    // Right Ctrl by its X11 key code alone, left Alt by the Qt key alone, then A.
    dialog.SetCaptureOptions(false, true);
    // With single keys on, key code 105 alone gives the right Ctrl, bit 0x10, with no key.
    Tap(&dialog, Qt::Key_Control, 105);
    QCOMPARE(dialog.Captured(), (Combo{0x10, 0, 0, 0}));
    dialog.SetCaptureOptions(false, false);
    Tap(&dialog, Qt::Key_Alt);
    Tap(&dialog, Qt::Key_A);
    QCOMPARE(dialog.Captured(), (Combo{0x04, kA, 0, 0}));
    // The keyboard's own repeats never reach the capture.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&dialog, &repeat);
    QCOMPARE(dialog.Captured(), (Combo{0x04, kA, 0, 0}));
}

void MsgDlgTest::modifierBoxesGiveTheModifiers()
{
    struct Case {
        std::vector<int> ticked;  // box indexes: 0 Shift, 1 Ctrl, 2 Alt, 3 Win
        std::optional<Combo> result;
        bool tooLong;
    };
    const Case cases[] = {
        {{1}, Combo{0x01, kA, kB, 0}, false},
        {{1, 2}, std::nullopt, true},  // four elements: tc_msg29, the dialog stays
    };
    for (const Case& c : cases) {
        int messages = 0;
        // The dialog is driven from inside the blocking CaptureCombo below. With the boxes on,
        // Shift pressed on the keyboard adds nothing.
        WhenOpen([&](CMsgDlg* dialog) {
            SendKey(dialog, QEvent::KeyPress, Qt::Key_Shift);  // not seen with boxes
            QCOMPARE(dialog->InputBox()->text(), QString());
            for (const int i : c.ticked)
                QTest::mouseClick(dialog->ModifierBox(i), Qt::LeftButton);
            Tap(dialog, Qt::Key_A);
            Tap(dialog, Qt::Key_B);
            if (c.tooLong) {
                // Two ticked boxes plus A and B would be too long, so OK opens tc_msg29 over the
                // capture dialog. It is answered, then the capture dialog is closed 20 ms later,
                // which makes CaptureCombo give nullopt.
                WhenOpen([&](CMsgDlg* message) {
                    ++messages;
                    QCOMPARE(message->accessibleDescription(), GetText("tc_msg29"));
                    message->done(CMsgDlg::kOk);
                    QTimer::singleShot(20, dialog, [dialog] { dialog->done(CMsgDlg::kClosed); });
                });
            }
            QTest::mouseClick(OkButton(dialog), Qt::LeftButton);
        });
        // true turns on the modifier boxes, so Ctrl comes from box 1 and gives 0x01 with A and B.
        const auto combo = CMsgDlg::CaptureCombo(nullptr, GetText("tc_combo_tips"), true, false);
        QCOMPARE(combo, c.result);
        QCOMPARE(messages, c.tooLong ? 1 : 0);
    }
}

void MsgDlgTest::numberBoxKeepsToTheRange()
{
    CMsgDlg dialog(nullptr, CMsgDlg::kNumber, QStringLiteral("Count"), QString(), false);
    // Typing "1a5" leaves "15", because letters are dropped; a further 0 makes 100 with the cursor
    // at the end, position 3.
    dialog.SetInputLimits(0, 1, 100);
    QLineEdit* box = dialog.InputBox();
    QTest::keyClicks(box, QStringLiteral("1a5"));
    QCOMPARE(box->text(), QStringLiteral("15"));  // digits only
    QTest::keyClick(box, Qt::Key_0);
    QCOMPARE(box->text(), QStringLiteral("100"));
    QCOMPARE(box->cursorPosition(), 3);
    QCOMPARE(dialog.StatusText(), QStringLiteral("%1   1 - 100").arg(GetText("tc_tip4")));
    // OK with a number below the range keeps the dialog open with the range shown.
    box->setText(QStringLiteral("0"));
    QTest::keyClick(&dialog, Qt::Key_Return);
    QCOMPARE(dialog.result(), 0);
    QCOMPARE(dialog.StatusText(), QStringLiteral("%1  1 - 100").arg(GetText("tc_tip4")));
}

void MsgDlgTest::textAndNumberAnswers()
{
    struct Case {
        const char* typed;
        int key;  // ends the dialog
        std::optional<QString> text;
    };
    const Case texts[] = {
        {"Fire", Qt::Key_Return, QStringLiteral("Fire")},
        {"", Qt::Key_Return, std::nullopt},       // empty: as cancelled
        {"Fire", Qt::Key_Escape, std::nullopt},   // Esc cancels
        {"Sniper rifle", Qt::Key_Return, QStringLiteral("Sniper")},  // at most six characters
    };
    for (const Case& c : texts) {
        WhenOpen([&c](CMsgDlg* dialog) {
            QTest::keyClicks(dialog->InputBox(), QString::fromLatin1(c.typed));
            QTest::keyClick(dialog->InputBox(), Qt::Key(c.key));  // the box hands it on
        });
        QCOMPARE(CMsgDlg::AskText(nullptr, QStringLiteral("Name"), 6), c.text);
    }
    WhenOpen([](CMsgDlg* dialog) {
        QTest::keyClicks(dialog->InputBox(), QStringLiteral("42"));
        // The keypad Enter also accepts, and the number comes back as 42.
        QTest::keyClick(dialog->InputBox(), Qt::Key_Enter);
    });
    QCOMPARE(CMsgDlg::AskNumber(nullptr, QStringLiteral("Count"), 3, 1, 100), std::optional<int>(42));
}

void MsgDlgTest::withoutBackgroundInputsAnswerNothing()
{
    const QString app = fixture_->UseSkinCopy();
    QVERIFY(QFile::remove(app + QStringLiteral("skins/msg_nr.png")));
    // Nothing answers these calls, so with msg_nr.png removed each one has to give nullopt without
    // opening a dialog that would wait for input.
    QCOMPARE(CMsgDlg::AskText(nullptr, QStringLiteral("Name"), 0), std::nullopt);
    QCOMPARE(CMsgDlg::AskNumber(nullptr, QStringLiteral("Count"), 0, 0, 10), std::nullopt);
    QCOMPARE(CMsgDlg::CaptureCombo(nullptr, QString(), false, false), std::nullopt);
}

QTEST_MAIN(MsgDlgTest)
#include "msg_dlg_test.moc"
