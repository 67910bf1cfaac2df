// The device session against the emulated mouse, found by the real search: take-over and the
// background read, the mouse's own events, the reset window, reads that abort each other, the
// settings-change check, restore defaults, the lighting lock, and recovery after an unplug.
#include "device/eeprom_map.h"
#include "device/event_dispatch.h"
#include "device/emulated/firmware_state.h"
#include "profile/records/eeprom_codec.h"
#include "profile/rules/profile_edits.h"
#include "profile/files/profile_store.h"
#include "profile/session/profile_state.h"
#include "session_fixture.h"
#include "text/language_texts.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zorvan {
namespace {

// Adds two readers of the shared profile list on top of the session fixture. Both are meant for
// use once MakeSession has built the session.
class DeviceSessionTest : public test::SessionTest {
protected:
    int CurrentIndex()
    {
        // The index is read while Profiles().profileLock is held, and the lock is released as soon
        // as this call returns.
        std::lock_guard lock(Profiles().profileLock);
        return Profiles().profiles.CurrentIndex();
    }
    // When CurrentCopy has nothing, this gives a value-initialised record, so a test that compares
    // its fields sees zeros instead of failing on an empty optional.
    ProfileRecord Current() { return Profiles().CurrentCopy().value_or(ProfileRecord{}); }
};

TEST_F(DeviceSessionTest, TakeOverReadsTheActiveProfileAndSavesTheStore)
{
    MakeSession();
    Mouse().SetBattery(55, true);
    ASSERT_TRUE(Connect());
    // Connect starts exactly one read, the take-over. That read may still be running at this
    // point, which is why the test waits for readFinished next.
    EXPECT_EQ(counts_.readStarted, 1);
    EXPECT_TRUE(RunUntil([&] { return counts_.readFinished == 1; }));
    EXPECT_EQ(counts_.profileRead, 1);
    EXPECT_GE(counts_.deviceChanged, 2) << "start-up and take-over lay the pages out";
    // The battery is queried only after the read, so its count is polled with the longer 3000
    // limit.
    EXPECT_TRUE(RunUntil([&] { return counts_.power == 1; }, 3000)) << "the battery is asked after the read";
    EXPECT_EQ(CurrentIndex(), 0);
    const DeviceDescription* device = CurrentDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(Profiles().dpiLevel.load(), device->DefaultLevel);
    // The store file is named from the device's CID and MID. Once the take-over has finished, it
    // must have the fixed store size.
    EXPECT_EQ(test::ReadFile(dir_.File(ProfileStoreName(device->CID, device->MID))).size(), kProfileStoreSize);
    EXPECT_TRUE(LogHas("Init Pro OK"));
    EXPECT_TRUE(LogHas("OnSyncOk"));
    EXPECT_TRUE(Dev().Connected());
    EXPECT_TRUE(Dev().UnderPid());
}

TEST_F(DeviceSessionTest, BatteryAbove100IsIgnored)
{
    MakeSession();
    // The level is pushed past 100 through a copied FirmwareState and Restore, after SetBattery
    // has set a valid starting value.
    Mouse().SetBattery(100, false);
    FirmwareState state = Mouse().State();
    state.battery = 101;
    Mouse().Restore(state);
    ASSERT_TRUE(Connect());
    // 0x65 is the 101 written above. The log line shows that the answer arrived, and power staying
    // at 0 shows that the answer was dropped.
    EXPECT_TRUE(RunUntil([&] { return LogHas("GetPower: nPower=0x65, bCharging=0x0"); }, 3000));
    EXPECT_EQ(counts_.power, 0);
}

TEST_F(DeviceSessionTest, DpiLevelEventsBelowDmOnlyAndPollingRateEvents)
{
    MakeSession();
    ASSERT_TRUE(Connect());
    // dm is the model's level count, so the accepted levels run from 0 to dm - 1, and dm itself is
    // one past the last level.
    const int dm = CurrentDevice()->DpiLevelCount;
    std::vector<int> levels;
    QObject::connect(&Dev(), &DeviceSession::dpiLevelChanged, [&](int level) { levels.push_back(level); });
    // The second argument is the event kind. Kind 1 is a DPI level event, and kind 2 is a
    // polling-rate event carrying a rate byte.
    Notifier().PostMouseEvent(dm - 1, 1);
    Notifier().PostMouseEvent(dm, 1);
    Notifier().PostMouseEvent(2, 2);
    Pump(50);
    EXPECT_EQ(levels, std::vector<int>{dm - 1});
    EXPECT_EQ(Profiles().dpiLevel.load(), dm - 1);
    // Rate byte 2 is the byte that PollingRateOfByte maps to kRate500. Byte 3 maps to no rate,
    // which is why the next event leaves the rate alone.
    EXPECT_EQ(Current().pollingRate, kRate500);
    Notifier().PostMouseEvent(3, 2);  // no rate of its own: the profile keeps its rate
    Pump(50);
    EXPECT_EQ(Current().pollingRate, kRate500);
}

TEST_F(DeviceSessionTest, AResetEventWithinFiveSecondsOfRestoreDefaultsIsNotRead)
{
    MakeSession();
    ASSERT_TRUE(Connect());
    int64_t now = 100000;
    // Swapping tickCount for a clock the test moves by hand makes the five-second window exact.
    // The first event comes 3000 after the reset and the second 6000 after it.
    Dev().tickCount = [&] { return now; };
    Dev().ResetProfileToDefaults();
    now += 3000;
    Notifier().PostMouseEvent(0, 3);
    Pump(50);
    EXPECT_TRUE(LogHas("this is reset notify, do not process"));
    // Only the take-over read has started, so the kind-3 event inside the window started nothing.
    EXPECT_EQ(counts_.readStarted, 1);
    now += 3000;
    Notifier().PostMouseEvent(0, 3);
    // At 6000 past the reset the window is over, so the same kind-3 event now starts a read.
    ASSERT_TRUE(RunUntil([&] { return counts_.profileRead == 2; }));
    EXPECT_EQ(counts_.readStarted, 2);
}

TEST_F(DeviceSessionTest, ASecondProfileSwitchAbortsTheFirstRead)
{
    MakeSession();
    ASSERT_TRUE(Connect());
    Notifier().PostMouseEvent(0, 3);
    // The pump runs long enough for the first switch's read to be under way, so the second event
    // lands in the middle of that read.
    Pump(100);
    ASSERT_TRUE(Dev().Reading());
    Notifier().PostMouseEvent(0, 3);
    ASSERT_TRUE(Settle());
    // Three reads start and three finish: the take-over, the aborted one and the second switch.
    // Only two of them deliver a profile.
    EXPECT_EQ(counts_.readStarted, 3);
    EXPECT_EQ(counts_.readFinished, 3);
    EXPECT_EQ(counts_.profileRead, 2) << "the take-over read and the second switch; the first switch was aborted";
    EXPECT_EQ(LogCount("Init Pro OK"), 2);
    // syncFlag is set again once the last read has ended.
    EXPECT_TRUE(Profiles().syncFlag.load());
}

// A profile file brought in through the editor waits for a running read (which would put the
// mouse's profile back over it) and is then written to the mouse.
TEST_F(DeviceSessionTest, AnImportIsRefusedWhileAReadRunsAndWrittenAfterIt)
{
    MakeSession();
    ASSERT_TRUE(Connect());
    // The test settles first so that the import collides with the read started below, not with the
    // take-over read.
    ASSERT_TRUE(Settle());
    SettingsEditor& editor = Editor();
    const QString file = dir_.File(QStringLiteral("profile.qxa"));
    const int32_t rate = Current().pollingRate;
    // The test exports a file whose rate is kRate250 and then puts the old rate back. After that,
    // only the import can bring 250 into the profile.
    Profiles().EditCurrent([](ProfileRecord& p) { p.pollingRate = kRate250; });
    ASSERT_TRUE(editor.ExportProfile(file));
    Profiles().EditCurrent([rate](ProfileRecord& p) { p.pollingRate = rate; });

    Notifier().PostMouseEvent(0, 3);
    Pump(100);
    ASSERT_TRUE(Dev().Reading());
    const ProfileImport refused = editor.ImportProfile(file);
    EXPECT_FALSE(refused);
    ASSERT_TRUE(refused.outcome.message);
    // tc_adv_str15 is the same text the settings check gives while a read runs.
    EXPECT_EQ(refused.outcome.message->text, GetText("tc_adv_str15"));
    ASSERT_TRUE(Settle());
    // The refused import left nothing behind: the finished read kept the mouse's own rate.
    EXPECT_NE(Current().pollingRate, kRate250);

    ASSERT_TRUE(editor.ImportProfile(file));
    EXPECT_EQ(Current().pollingRate, kRate250);
    ASSERT_TRUE(Dev().WaitApplied(std::chrono::seconds(10)));
    // 04 51 is the pair for kRate250: rate byte 4 followed by 0x55 - 4.
    EXPECT_EQ(Memory(eeprom::kPollingRate, 2), (std::vector<uint8_t>{0x04, 0x51}));
}

TEST_F(DeviceSessionTest, SelectingAProfileSwitchesTheMouseAndReadsIt)
{
    MakeSession();
    ASSERT_TRUE(Connect());
    // Await turns the Done callback into the value it reports. True means the switch to profile 2
    // succeeded.
    ASSERT_EQ(Await([&](DeviceSession::Done done) { Dev().SelectProfile(2, done); }), true);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Mouse().State().activeProfile, 2);
    EXPECT_EQ(CurrentIndex(), 2);
    // Profile 7 fails with SetCurProfile Err in the log. The mouse's active profile and the list
    // index both stay at 2.
    EXPECT_EQ(Await([&](DeviceSession::Done done) { Dev().SelectProfile(7, done); }), false);
    EXPECT_TRUE(LogHas("SetCurProfile Err"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Mouse().State().activeProfile, 2);
    EXPECT_EQ(CurrentIndex(), 2);
}

// The bytes the take-over read found stay with the session until the mouse may hold others:
// it reported a change, something was written, another read was asked for.
TEST_F(DeviceSessionTest, TheBytesOfAWholeReadAreKeptUntilTheMouseMayHoldOthers)
{
    MakeSession();
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Settle());
    // Each case is one way the mouse may come to hold other bytes, and each must drop the kept
    // copy.
    struct Case {
        const char* name;
        std::function<void()> action;
    };
    const Case cases[] = {
        {"a DPI level event", [&] { Notifier().PostMouseEvent(1, 1); }},
        {"a change written", [&] { Dev().Post(ApplyRequest{apply::kPollingRate, 0}); }},
        {"a whole-mouse job",
         [&] { Await([&](DeviceSession::Done done) { Dev().RunWholeMouseJob([] { return true; }, done); }); }},
        {"a partial read", [&] {
             Dev().SetReadScope(ReadScope::Settings());
             Dev().StartProfileRead();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every round starts a fresh whole read, so the copy that the previous case dropped is
        // rebuilt before the next action.
        Dev().SetReadScope(ReadScope::Whole());
        Dev().StartProfileRead();
        // LastReadBytes stays empty from the moment a read is asked for until that read completes.
        EXPECT_FALSE(Dev().LastReadBytes()) << "none while a read is asked for";
        ASSERT_TRUE(Settle());
        const std::optional<ProfileBytes> kept = Dev().LastReadBytes();
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->Profile(), Mouse().State().activeProfile);
        std::vector<uint8_t> base(eeprom::kBaseAreaEnd);
        // Take fills base from offset 0. The copy must equal the emulated memory's base area byte
        // for byte.
        ASSERT_TRUE(kept->Take(0, base.data(), int(base.size())));
        EXPECT_EQ(base, Memory(0, eeprom::kBaseAreaEnd));
        c.action();
        ASSERT_TRUE(Settle());
        // The extra pump after Settle lets signals queued by the action be handled before the copy
        // is checked.
        Pump(50);
        EXPECT_FALSE(Dev().LastReadBytes());
    }
}

TEST_F(DeviceSessionTest, SettingsChangeCheck)
{
    // refusal renders a message as caption:text, or as an empty string when there is none, so each
    // check compares as one string.
    const auto refusal = [](const std::optional<ShownMessage>& refused) {
        return refused ? refused->caption + u':' + refused->text : QString();
    };
    // Every refusal here carries the Warning caption.
    const auto warning = [](TextKey key) { return QStringLiteral("Warning:") + GetText(key); };
    MakeSession();
    EXPECT_EQ(refusal(Dev().SettingsChangeRefusal()), warning("tc_msg15")) << "no mouse";
    EXPECT_FALSE(Dev().DesktopChangeRefusal()) << "the desktop's pointer settings need no mouse";
    ASSERT_TRUE(Connect());
    EXPECT_FALSE(Dev().SettingsChangeRefusal());

    // Clearing syncFlag makes the session look as if a read were running. The flag is put back
    // before the next check.
    Profiles().syncFlag = false;
    EXPECT_EQ(refusal(Dev().SettingsChangeRefusal()), warning("tc_adv_str15")) << "a read runs";
    EXPECT_EQ(refusal(Dev().DesktopChangeRefusal()), warning("tc_adv_str15")) << "its end replaces the profile";
    Profiles().syncFlag = true;

    Mouse().SetLinked(false);
    EXPECT_EQ(refusal(Dev().SettingsChangeRefusal()), warning("tc_msg10")) << "the receiver has lost its mouse";
    // With ApplyNow off, a receiver that has lost its mouse is no longer a reason to refuse.
    Config().opt.ApplyNow = 0;
    EXPECT_FALSE(Dev().SettingsChangeRefusal()) << "nothing is sent at once, so nothing is asked";
    EXPECT_TRUE(messages_->Messages().empty()) << "the checks show nothing: their callers do";
}

TEST_F(DeviceSessionTest, AnEditIsWrittenByTheWorkerAndTheLightingLockRefusesLighting)
{
    MakeSession();
    ASSERT_TRUE(Connect());
    Edit edit;
    // SetPollingRate changes the record and returns the Edit that describes the change, which
    // Apply then hands on for writing.
    Profiles().EditCurrent([&](ProfileRecord& p) { edit = SetPollingRate(p, 500, *CurrentDevice()); });
    ASSERT_TRUE(Dev().Apply(edit));
    ASSERT_TRUE(Dev().WaitApplied(std::chrono::seconds(5)));
    // 02 53 is the pair for kRate500: rate byte 2 followed by 0x55 - 2.
    EXPECT_EQ(Memory(eeprom::kPollingRate, 2), (std::vector<uint8_t>{0x02, 0x53}));

    // The seven main-lighting bytes are kept here to show that the locked attempt writes nothing.
    const std::vector<uint8_t> lighting = Memory(eeprom::kMainLight, 7);
    Mouse().SetLightingLocked(true);
    LightChange change;
    change.mode = 2;
    Profiles().EditCurrent([&](ProfileRecord& p) { edit = SetMainLight(p, change, *CurrentDevice(), Options()); });
    ASSERT_TRUE(edit.IsChanged());
    const std::optional<ChangeOutcome> locked = AwaitChange([&](ChangeDone done) { Dev().ApplyLighting(edit, done); });
    ASSERT_TRUE(locked);
    // kNotTaken with the text tc_adv_str29 is the answer while lighting is locked. The edit itself
    // stays in the profile.
    EXPECT_EQ(locked->result, ChangeResult::kNotTaken);
    EXPECT_EQ(TextOf(locked->message), GetText("tc_adv_str29"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Memory(eeprom::kMainLight, 7), lighting);
    EXPECT_EQ(Current().mainLight.mode, 2) << "the profile keeps the change";

    Mouse().SetLightingLocked(false);
    // The same edit is sent again once the lock is off, and this time it must be taken.
    const std::optional<ChangeOutcome> taken = AwaitChange([&](ChangeDone done) { Dev().ApplyLighting(edit, done); });
    EXPECT_TRUE(taken && taken->Made());
    ASSERT_TRUE(Dev().WaitApplied(std::chrono::seconds(5)));
    EXPECT_EQ(Memory(eeprom::kMainLight, 1), std::vector<uint8_t>{0x01}) << "profile mode 2 is mouse mode 1";
}

TEST_F(DeviceSessionTest, WithApplyNowOffChangesWaitAndAreWrittenTogether)
{
    MakeSession();
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Settle());
    // ApplyNow 0 makes Apply collect changes into a pending request instead of writing them.
    Config().opt.ApplyNow = 0;
    int pendingNews = 0;
    QObject::connect(&Dev(), &DeviceSession::pendingChanged, [&] { ++pendingNews; });
    const std::vector<uint8_t> rate = Memory(eeprom::kPollingRate, 2);
    const auto apply = [&](const std::function<Edit(ProfileRecord&)>& change) {
        Edit edit;
        Profiles().EditCurrent([&](ProfileRecord& p) { edit = change(p); });
        ASSERT_TRUE(Dev().Apply(edit));
    };
    const DeviceDescription device = *CurrentDevice();
    apply([&](ProfileRecord& p) { return SetPollingRate(p, 500, device); });
    apply([&](ProfileRecord& p) { return SetPollingRate(p, 250, device); });
    // Two rate edits merge into the single kPollingRate flag.
    EXPECT_EQ(Dev().PendingRequest().flags, apply::kPollingRate);
    apply([&](ProfileRecord& p) { return SetDebounce(p, 14, device, Options()); });
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Memory(eeprom::kPollingRate, 2), rate) << "nothing is written before the user asks";
    EXPECT_EQ(Dev().PendingRequest().flags, apply::kPollingRate | apply::kDebounce);
    // pendingChanged fires once, when the first change makes something pending, not once per edit.
    EXPECT_EQ(pendingNews, 1);

    Mouse().SetLinked(false);
    // WritePending while the mouse is unlinked is refused, and the changes stay pending.
    const ChangeOutcome refused = Dev().WritePending();
    EXPECT_EQ(refused.result, ChangeResult::kRefused) << "written now, so the mouse must answer";
    EXPECT_EQ(TextOf(refused.message), GetText("tc_msg10"));
    EXPECT_TRUE(Dev().ChangesPending());
    Mouse().SetLinked(true);
    ASSERT_TRUE(Dev().WritePending());
    EXPECT_FALSE(Dev().ChangesPending());
    // The second notice is the pending set going back to empty.
    EXPECT_EQ(pendingNews, 2);
    ASSERT_TRUE(Dev().WaitApplied(std::chrono::seconds(5)));
    EXPECT_EQ(Memory(eeprom::kPollingRate, 2), (std::vector<uint8_t>{0x04, 0x51})) << "the last rate chosen";

    // A new pending change is made here so the read below has something to discard.
    apply([&](ProfileRecord& p) { return SetPollingRate(p, 1000, device); });
    Dev().StartProfileRead();
    EXPECT_TRUE(RunUntil([&] { return !Dev().ChangesPending(); })) << "a read puts the mouse's profile back";
}

TEST_F(DeviceSessionTest, ALightingChangeOnTheMouseIsReadBack)
{
    MakeSession();
    ASSERT_TRUE(Connect());
    int changed = 0;
    QObject::connect(&Dev(), &DeviceSession::lightingChanged, [&] { ++changed; });
    const int before = Current().mainLight.mode;
    // The button press changes the mode inside the emulated mouse. The session must learn of the
    // change through the mouse's event.
    Mouse().Press(MouseButton::kLightMode);
    ASSERT_TRUE(RunUntil([&] { return changed == 1; }));
    ProfileRecord expected{};
    std::vector<uint8_t> bytes = Memory(eeprom::kMainLight, 8);
    // The expected mode is decoded from the mouse's own eight bytes with EEPROM_To_MainRGB, so the
    // test does not fix a mode number.
    EEPROM_To_MainRGB(std::span<const uint8_t, 8>(bytes.data(), 8), expected.mainLight);
    EXPECT_EQ(Current().mainLight.mode, expected.mainLight.mode);
    EXPECT_NE(Current().mainLight.mode, before);
}

// A lighting event of a zone the model does not show (the first model has no logo lighting) is
// not read back; one of a zone it shows is.
TEST_F(DeviceSessionTest, OnlyLightingZonesTheModelShowsAreReadBack)
{
    MakeSession();
    ASSERT_TRUE(Connect());
    // The battery is asked after the read: its exchange must not count as a read-back below.
    ASSERT_TRUE(RunUntil([&] { return counts_.power >= 1; }, 3000));
    ASSERT_TRUE(Settle());
    // This model shows no logo lighting, which is why the logo case must be dropped.
    ASSERT_EQ(CurrentDevice()->ShowLogoEffect, 0);
    int changed = 0;
    QObject::connect(&Dev(), &DeviceSession::lightingChanged, [&] { ++changed; });
    QObject::connect(&Dev(), &DeviceSession::dpiLightingChanged, [&] { ++changed; });
    struct Case {
        int kind;
        bool readBack;
    };
    // DPI-lighting and main-lighting events each raise one of the two signals counted in changed.
    for (const Case c : {Case{kEventLogoLight, false}, Case{kEventDpiLight, true}, Case{kEventMainLight, true}}) {
        SCOPED_TRACE(c.kind);
        // Each read-back costs exactly one request to the mouse, and a dropped event costs none.
        const int requests = Mouse().RequestCount();
        const int before = changed;
        Notifier().PostMouseEvent(0, c.kind);
        if (c.readBack)
            EXPECT_TRUE(RunUntil([&] { return changed == before + 1; }, 3000));
        else
            Pump(100);
        EXPECT_EQ(changed - before, c.readBack ? 1 : 0);
        EXPECT_EQ(Mouse().RequestCount() - requests, c.readBack ? 1 : 0);
    }
}

TEST_F(DeviceSessionTest, RestoreDefaultsResetsProfileOneAndTheMouseAndIgnoresItsResetEvent)
{
    MakeSession();
    ASSERT_TRUE(Connect());
    // factory is the base area as the emulated mouse starts, before any edit.
    const std::vector<uint8_t> factory = Memory(0, eeprom::kBaseAreaEnd);
    Edit edit;
    Profiles().EditCurrent([&](ProfileRecord& p) { edit = SetPollingRate(p, 125, *CurrentDevice()); });
    ASSERT_TRUE(Dev().Apply(edit));
    ASSERT_TRUE(Dev().WaitApplied(std::chrono::seconds(5)));
    // This makes sure the 125 rate actually reached the mouse, so the restore has something to
    // undo.
    ASSERT_NE(Memory(0, eeprom::kBaseAreaEnd), factory);

    std::vector<int> percents;
    QObject::connect(&Dev(), &DeviceSession::progress, [&](int p) { percents.push_back(p); });
    // The argument is the user's answer, and true accepts. The profile list is reset before this
    // call returns, ahead of the mouse's progress.
    ASSERT_TRUE(Editor().RestoreDefaults([] { return true; }));
    EXPECT_EQ(CurrentIndex(), 0);
    EXPECT_EQ(Current().pollingRate, CurrentDevice()->ReportRate);
    EXPECT_EQ(Profiles().dpiLevel.load(), CurrentDevice()->DefaultLevel);
    ASSERT_TRUE(RunUntil([&] { return counts_.progressEnded == 1; }));
    // The progress signal reports these six steps in this order, ending at 100.
    EXPECT_EQ(percents, (std::vector<int>{20, 60, 70, 80, 90, 100}));
    EXPECT_EQ(Memory(0, eeprom::kBaseAreaEnd), factory);
    // The mouse's own reset event arrives later and is ignored, so readStarted stays at the
    // take-over's 1.
    ASSERT_TRUE(RunUntil([&] { return LogHas("this is reset notify, do not process"); }, 3000));
    EXPECT_EQ(counts_.readStarted, 1);
}

// Restore defaults changes nothing, neither the profile nor the mouse, when the user declines,
// while a read runs, when a read started while the user answered, or without a mouse.
TEST_F(DeviceSessionTest, RestoreDefaultsRefusedOrDeclinedChangesNothing)
{
    struct Case {
        const char* name;
        std::function<void()> before;
        std::function<bool()> ask;
        TextKey shown;  // the refusal's text key, if any
    };
    // No case may write anything, so every case ends with kRefused and its own text key.
    const std::vector<Case> cases = {
        {"declined", [] {}, [] { return false; }, {}},
        {"a read runs", [this] { Dev().StartProfileRead(); }, [] { return true; }, "tc_adv_str15"},
        {"a read started while the user answered", [] {},
         [this] {
             // The read is started from inside the answer callback, so only a check made after the
             // user answers can catch it.
             Dev().StartProfileRead();
             return true;
         },
         "tc_adv_str15"},
        {"no mouse",
         [this] {
             // The mouse is unplugged and the test waits for Connected() to turn false, so the
             // refusal follows the session's own state.
             Mouse().SetPlugged(false);
             ASSERT_TRUE(RunUntil([this] { return !Dev().Connected(); }));
         },
         [] { return true; }, "tc_msg15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counters and session are renewed for each case, so one case's read or unplug does not
        // leak into the next.
        counts_ = {};
        MakeSession();
        ASSERT_TRUE(Connect());
        // The rate is changed only in the local copy and never written. Seeing 125 afterwards
        // therefore proves the profile was not reset.
        Profiles().EditCurrent([](ProfileRecord& p) { p.pollingRate = 125; });
        const std::vector<uint8_t> before = Memory(0, eeprom::kBaseAreaEnd);
        // A fresh message collector is used for each case.
        messages_.emplace();
        c.before();
        const ChangeOutcome restored = Editor().RestoreDefaults(c.ask);
        EXPECT_EQ(restored.result, ChangeResult::kRefused);
        EXPECT_EQ(TextOf(restored.message), GetText(c.shown));
        EXPECT_EQ(Current().pollingRate, 125);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(counts_.progressEnded, 0);
        EXPECT_EQ(Memory(0, eeprom::kBaseAreaEnd), before);
    }
}

// The mouse is unplugged at request `n` of a read: nothing of the read is taken over, the
// mouse is reported gone, and once it is back the session takes it over and reads it again.
TEST_F(DeviceSessionTest, UnplugDuringAReadLeavesTheLocalCopyAndRecovers)
{
    // The unplug points range from the first request to deep inside the read.
    for (const int n : {1, 2, 40, 60}) {
        SCOPED_TRACE(n);
        MakeSession();
        counts_ = {};
        ASSERT_TRUE(Connect());
        // A profile the mouse does not hold, so a partial take-over would show.
        Profiles().EditCurrent([](ProfileRecord& p) { p.ripple = 7; });
        const ProfileRecord before = Current();
        // The emulated mouse goes away at request n of the read that the next event starts.
        Mouse().UnplugAtRequest(n);
        Notifier().PostMouseEvent(0, 3);
        ASSERT_TRUE(RunUntil([&] { return counts_.deviceLost == 1 && !Dev().Reading(); }));
        EXPECT_EQ(counts_.profileRead, 1);
        const ProfileRecord after = Current();
        // memcmp compares the whole record byte for byte, so any field the read touched would
        // show.
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
        EXPECT_FALSE(Dev().Connected());

        Mouse().SetPlugged(true);
        // Recovery runs a new take-over read, and the 15000 limit leaves room for the replug to be
        // noticed.
        ASSERT_TRUE(RunUntil([&] { return counts_.profileRead == 2 && !Dev().Reading(); }, 15000));
        EXPECT_TRUE(Dev().Connected());
        // The mouse holds ripple 0, so seeing 0 shows the recovery read was taken over.
        EXPECT_EQ(Current().ripple, 0);
    }
}

// Lost, refused and garbled answers to the read's first request (every attempt): the read
// ends within the answer time-outs, nothing is taken over, and the next read works.
TEST_F(DeviceSessionTest, AnUnansweredReadEndsWithinItsTimeOutsAndTheNextOneWorks)
{
    for (const FaultKind fault : {FaultKind::kNoAnswer, FaultKind::kRefuse, FaultKind::kGarbage}) {
        SCOPED_TRACE(int(fault));
        MakeSession();
        counts_ = {};
        ASSERT_TRUE(Connect());
        // The battery query follows the take-over; it must not take one of the faults.
        ASSERT_TRUE(RunUntil([&] { return counts_.power == 1; }, 3000));
        Profiles().EditCurrent([](ProfileRecord& p) { p.ripple = 7; });
        // The fault is injected Options().Retry times, once for each attempt the read makes.
        Mouse().InjectFault(fault, Options().Retry);
        // The limit used below is (Retry + 1) * 1500 ms; for a Retry of 3 that is 6000 ms.
        Notifier().PostMouseEvent(0, 3);
        // Retry attempts of about a second each.
        ASSERT_TRUE(RunUntil([&] { return counts_.readFinished == 2; }, (Options().Retry + 1) * 1500));
        EXPECT_EQ(counts_.profileRead, 1);
        EXPECT_EQ(Current().ripple, 7);
        // The failed read logs profile -1, and the session stays connected afterwards.
        EXPECT_TRUE(LogHas("Mouse profile is -1"));
        EXPECT_TRUE(Dev().Connected());
        Notifier().PostMouseEvent(0, 3);
        ASSERT_TRUE(RunUntil([&] { return counts_.profileRead == 2 && !Dev().Reading(); }));
        // The ripple is back at 0, so the second read was taken over in full.
        EXPECT_EQ(Current().ripple, 0);
    }
}

// What the reader finds wrong reaches the user through the session's notice, which the window
// shows and zorvanctl prints: the read itself shows nothing.
TEST_F(DeviceSessionTest, AReadOfDpiValuesTheSensorDoesNotKnowTellsTheUserOnce)
{
    MakeSession();
    FirmwareState state = Mouse().State();
    const uint8_t unknown[] = {0x00, 0x00, 0x00, 0x55, 0x00, 0x00, 0x00, 0x55};
    // The eight bytes go into the active profile's DPI level area before connecting, so the
    // take-over read finds them.
    std::copy(std::begin(unknown), std::end(unknown), state.profiles[state.activeProfile].begin() + eeprom::kDpiLevels);
    Mouse().Restore(state);
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Settle());
    // Exactly one notice arrives and no message box is shown.
    EXPECT_EQ(notices_, QStringList{QStringLiteral("Get wrong dpi from device")});
    EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(DeviceSessionTest, UnplugDuringAWholeProfileWriteShowsTheFailureAndRecovers)
{
    MakeSession();
    ASSERT_TRUE(Connect());
    Mouse().UnplugAtRequest(10);
    // Posting the import flags with apply::kAll asks for the whole profile to be written.
    Dev().Worker().Post(apply::kImportFlags, apply::kAll);
    // The mouse leaves at its tenth request, so the write never completes and WaitApplied gives up
    // after 20 seconds.
    EXPECT_FALSE(Dev().WaitApplied(std::chrono::seconds(20)));
    ASSERT_TRUE(RunUntil([&] { return !notices_.isEmpty(); }));
    // The notice text is compared with its exact spaces.
    EXPECT_EQ(notices_, QStringList{QStringLiteral("   Update settings failed!      ")});
    ASSERT_TRUE(RunUntil([&] { return counts_.deviceLost == 1; }));
    Mouse().SetPlugged(true);
    // After the replug, the take-over read must finish before a new edit is applied.
    ASSERT_TRUE(RunUntil([&] { return counts_.profileRead == 2 && !Dev().Reading(); }, 15000));
    Edit edit;
    Profiles().EditCurrent([&](ProfileRecord& p) { edit = SetPollingRate(p, 250, *CurrentDevice()); });
    ASSERT_TRUE(Dev().Apply(edit));
    EXPECT_TRUE(Dev().WaitApplied(std::chrono::seconds(5)));
    // 04 51 is the kRate250 pair, written by the first edit after recovery.
    EXPECT_EQ(Memory(eeprom::kPollingRate, 2), (std::vector<uint8_t>{0x04, 0x51}));
}

}  // namespace
}  // namespace zorvan
