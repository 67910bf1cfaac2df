// The one editing path as the pages see it (DevicePort): each change runs on the real session
// over the emulated mouse and is checked by the mouse's EEPROM bytes and the message the user
// is told.
#include "app/configuration.h"
#include "device/emulated/mouse_firmware.h"
#include "profile/rules/profile_edits.h"
#include "ui/live_device_port.h"
#include "ui/ui_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <cstring>

using namespace zorvan;
using namespace zorvan::test;

namespace {

using Bytes = std::vector<uint8_t>;

// What the mouse and the options are like when the change is made.
enum class Situation { kReady, kLightingLocked, kUnlinked, kApplyNowOff };

// One row of the table: the situation to set up, the edit to run, and what the session, the
// mouse's memory and the user must see afterwards.
struct ChangeCase {
    const char* name;
    Situation situation;
    // Sends the edit through ChangeLighting instead of ChangeSetting.
    bool lighting;
    std::function<Edit(ProfileRecord&, const DeviceDescription&)> edit;
    // kMade, kNotTaken or kRefused; only kMade is expected to give no message.
    ChangeResult result;
    // The profile holds the change (checked unless the change was refused).
    std::function<bool(const ProfileRecord&)> holdsChange;
    // The request written, and the bytes it writes at `address` of the active profile; without
    // a request the bytes there stay as they were.
    std::optional<ApplyRequest> request;
    // Offset inside the active profile's memory where the bytes are compared.
    int address;
    // Empty when no request is expected; eight bytes at address are then compared with their state
    // before the change.
    Bytes written;
};

Edit Rate500(ProfileRecord& p, const DeviceDescription& d)
{
    return SetPollingRate(p, 500, d);
}
bool HasRate500(const ProfileRecord& p)
{
    return p.pollingRate == 0x500;
}
Edit MainEffect2(ProfileRecord& p, const DeviceDescription& d)
{
    LightChange change;
    change.mode = 2;
    return SetMainLight(p, change, d, Options());
}
bool HasMainEffect2(const ProfileRecord& p)
{
    return p.mainLight.mode == 2;
}

// The rows are read through QTest data by their index, so their order is free.
const ChangeCase kCases[] = {
    {"a setting", Situation::kReady, false, Rate500, ChangeResult::kMade, HasRate500, ApplyRequest{0x20, 0}, 0x00,
     {0x02, 0x53}},
    {"a DPI colour",
     Situation::kReady,
     false,
     [](ProfileRecord& p, const DeviceDescription& d) { return SetDpiColour(p, 1, 0x302010, d); },
     ChangeResult::kMade,
     [](const ProfileRecord& p) { return p.dpiLevels[1].colour == 0x302010; },
     ApplyRequest{0x40, 1},
     0x30,
     {0x10, 0x20, 0x30, uint8_t(0x55 - 0x60)}},
    {"lighting", Situation::kReady, true, MainEffect2, ChangeResult::kMade, HasMainEffect2, ApplyRequest{0x02, 2}, 0xA0,
     {0x01}},
    {"lighting while the mouse's lighting is locked", Situation::kLightingLocked, true, MainEffect2,
     ChangeResult::kNotTaken, HasMainEffect2, std::nullopt, 0xA0, {}},
    {"a mouse that is not linked", Situation::kUnlinked, false, Rate500, ChangeResult::kRefused, HasRate500,
     std::nullopt, 0x00, {}},
    {"an edit the rules refuse",
     Situation::kReady,
     false,
     [](ProfileRecord& p, const DeviceDescription& d) { return SetPollingRate(p, 300, d); },
     ChangeResult::kRefused,
     HasRate500,
     std::nullopt,
     0x00,
     {}},
    {"ApplyNow 0 keeps it local", Situation::kApplyNowOff, false, Rate500, ChangeResult::kMade, HasRate500,
     std::nullopt, 0x00, {}},
};

// Compares the whole record as raw bytes, not field by field.
bool SameRecord(const ProfileRecord& a, const ProfileRecord& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Runs the case's change through `port` and waits for its result and for the writes; nothing
// when either does not come.
std::optional<ChangeOutcome> Change(DevicePort& port, const ChangeCase& c, const DeviceDescription& device)
{
    std::optional<ChangeOutcome> result;
    // The lambdas capture locals by reference; this is valid only because Change waits for both
    // callbacks before it returns.
    const ProfileEdit edit = [&](EditTarget& t) { return c.edit(t.profile, device); };
    const ChangeDone done = [&](const ChangeOutcome& r) { result = r; };
    if (c.lighting)
        port.ChangeLighting(edit, done);
    else
        port.ChangeSetting(edit, done);
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 10000))
        return std::nullopt;
    bool written = false;
    // Waited for even after a refusal, so the memory read that follows sees no write still in
    // flight.
    port.AfterWrites([&](const ChangeOutcome&) { written = true; });
    if (!QTest::qWaitFor([&] { return written; }, 10000))
        return std::nullopt;
    return result;
}

std::optional<ChangeOutcome> Switch(DevicePort& port, int index)
{
    std::optional<ChangeOutcome> result;
    // Waits only for the outcome; the caller waits for the read that follows.
    port.SelectProfile(index, [&](const ChangeOutcome& r) { result = r; });
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 10000))
        return std::nullopt;
    return result;
}

}  // namespace

class SettingsChangeTest : public QObject {
    Q_OBJECT
private slots:
    void aChangeEndsOnTheMouseAsItsOutcomeSays_data();
    void aChangeEndsOnTheMouseAsItsOutcomeSays();
    void aProfileSwitchEndsOnTheMouseAsItsOutcomeSays_data();
    void aProfileSwitchEndsOnTheMouseAsItsOutcomeSays();
};

void SettingsChangeTest::aChangeEndsOnTheMouseAsItsOutcomeSays_data()
{
    QTest::addColumn<int>("row");
    // A row carries only the index into kCases; the case itself stays in the table.
    for (size_t i = 0; i < std::size(kCases); ++i)
        QTest::newRow(kCases[i].name) << int(i);
}

void SettingsChangeTest::aChangeEndsOnTheMouseAsItsOutcomeSays()
{
    QFETCH(int, row);
    const ChangeCase& c = kCases[size_t(row)];
    UiFixture fixture;
    // Set before the session starts, like the other options.
    if (c.situation == Situation::kApplyNowOff)
        Config().opt.ApplyNow = 0;

    std::vector<ApplyRequest> written;  // outlives the session that fills it
    const auto live = StartedEmulatedPort();
    QVERIFY(live && live->CurrentDevice() && live->CurrentProfile());
    MouseFirmware* mouse = live->Backend().EmulatedMouse();
    const DeviceDescription device = *live->CurrentDevice();
    const ProfileRecord start = *live->CurrentProfile();
    const int active = mouse->State().activeProfile;
    // Compares exactly the expected bytes when a write is due, otherwise eight bytes that must
    // stay untouched.
    const int length = c.request ? int(c.written.size()) : 8;
    const Bytes before = mouse->Memory(active, c.address, length);
    // Set after the first read, so they affect only the change under test.
    mouse->SetLightingLocked(c.situation == Situation::kLightingLocked);
    mouse->SetLinked(c.situation != Situation::kUnlinked);
    QObject::connect(&live->Session(), &DeviceSession::requestWritten,
                     [&written](const ApplyRequest& request) { written.push_back(request); });

    const std::optional<ChangeOutcome> onMouse = Change(*live, c, device);
    QVERIFY(onMouse.has_value());
    QCOMPARE(int(onMouse->result), int(c.result));
    const ProfileRecord afterMouse = *live->CurrentProfile();
    // Only a refusal leaves the record untouched; kNotTaken still keeps the edit locally.
    if (c.result == ChangeResult::kRefused)
        QVERIFY(SameRecord(afterMouse, start));
    else
        QVERIFY(c.holdsChange(afterMouse));
    QCOMPARE(mouse->Memory(active, c.address, length), c.request ? c.written : before);
    // A change that did not reach the mouse tells the user why, once: the port shows what the
    // outcome says.
    QCOMPARE(fixture.Messages().size(), size_t(c.result == ChangeResult::kMade ? 0 : 1));
    // Every outcome except kMade carries a message, and that message is the one the fixture saw
    // shown.
    QCOMPARE(onMouse->message.has_value(), c.result != ChangeResult::kMade);
    if (onMouse->message)
        QCOMPARE(fixture.Messages().front().text, onMouse->message->text);
    // Exactly one request for a write, with its flags and data as the row gives them.
    QCOMPARE(written.size(), size_t(c.request ? 1 : 0));
    if (c.request) {
        QCOMPARE(written[0].flags, c.request->flags);
        QCOMPARE(written[0].data, c.request->data);
    }
}

void SettingsChangeTest::aProfileSwitchEndsOnTheMouseAsItsOutcomeSays_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("result");
    QTest::newRow("switched and read") << true << int(ChangeResult::kMade);
    // A mouse that is not linked makes the settings-change check refuse the switch.
    QTest::newRow("refused by the settings-change check") << false << int(ChangeResult::kRefused);
}

void SettingsChangeTest::aProfileSwitchEndsOnTheMouseAsItsOutcomeSays()
{
    QFETCH(bool, linked);
    QFETCH(int, result);
    UiFixture fixture;
    const auto live = StartedEmulatedPort();
    QVERIFY(live);
    MouseFirmware* mouse = live->Backend().EmulatedMouse();
    const int before = mouse->State().activeProfile;
    // Two profiles on among four: for example 3 gives 1, so the target always differs from the
    // active profile.
    const int target = (before + 2) % 4;
    mouse->SetLinked(linked);
    QSignalSpy read(live.get(), &DevicePort::profileRead);

    const std::optional<ChangeOutcome> onMouse = Switch(*live, target);
    QVERIFY(onMouse.has_value());
    QCOMPARE(int(onMouse->result), result);
    const bool made = result == int(ChangeResult::kMade);
    // A refused switch leaves the mouse's active profile where it was.
    QCOMPARE(int(mouse->State().activeProfile), made ? target : before);
    if (made) {
        // The switch is followed by a read of the profile now active.
        QTRY_VERIFY_WITH_TIMEOUT(read.count() >= 1 && !live->Reading(), 10000);
        QCOMPARE(live->CurrentProfileIndex(), target);
    }
}

QTEST_MAIN(SettingsChangeTest)
#include "settings_change_test.moc"
