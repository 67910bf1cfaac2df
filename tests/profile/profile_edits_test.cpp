// The editing rules of the pages: what a picked function becomes, the left-click guard, the
// key-set switch rule, the nearest DPI value, lighting effect defaults and the request of
// every edit.
#include "profile/rules/profile_edits.h"

#include "profile/profile_fixture.h"
#include "text/language_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace zorvan {
namespace {

constexpr uint32_t kMiddle = 0x01000012;
constexpr uint32_t kRight = 0x01000013;
constexpr uint32_t kDpiUp = 0x080000A8;

// Fun builds a value-initialised KeyAssignment with only the function code and matrix position
// set, so whole-record comparisons against expected keys depend only on those two fields and
// whatever a test adds.
KeyAssignment Fun(uint32_t id, uint32_t matrix = 0)
{
    KeyAssignment key{};
    key.dwFunID = id;
    key.matrix = matrix;
    return key;
}

class ProfileEditsTest : public test::ProfileTest {
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        // Gives the left-click guard's message a known text, so refused edits can be checked
        // against it.
        SetText("tc_msg1", QStringLiteral("keep one left click"));
        // Defaults: key k on matrix position k + 1; set s differs so that resets are visible.
        for (int s = 0; s < kKeySets; ++s) {
            for (int k = 0; k < kKeysPerSet; ++k)
                defaults_[s][k] = Fun(0x01000014 + uint32_t(s), uint32_t(k + 1));
        }
        // The magic and a non-zero id make this a record AssignKey will edit;
        // AnInvalidProfileOrKeyIsNotEdited shows that id 0 is refused.
        profile_.magic = kProfileMagic;
        profile_.id = 0x123;
        // In every key set, key 0 (matrix 1) is the only left click and keys 1 and up carry
        // kRight. This makes key 0 the last left click of each set.
        for (int s = 0; s < kKeySets; ++s) {
            for (int k = 0; k < kKeysPerSet; ++k)
                profile_.Key[s][k] = Fun(kRight, uint32_t(k + 1));
            profile_.Key[s][0] = Fun(kFunLeftClick, 1);
        }
    }

    ProfileRecord profile_{};
    KeyTable defaults_{};
};

TEST_F(ProfileEditsTest, OnlyTheLastLeftClickCannotBeReassigned)
{
    struct Case {
        const char* name;
        int key;
        uint32_t function;
        bool secondLeftClick;
        bool changed;
    };
    // Moving the only left click away is refused. Assigning left click to it again counts as a
    // change. Any other key may change. Once key 7 also holds a left click, key 0 may move.
    const Case cases[] = {
        {"the only left click to middle", 0, kMiddle, false, false},
        {"the only left click stays left click", 0, kFunLeftClick, false, true},
        {"another key to middle", 4, kMiddle, false, true},
        {"one of two left clicks to middle", 0, kMiddle, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits its own copy, so a changed key does not leak into the next case.
        ProfileRecord p = profile_;
        if (c.secondLeftClick)
            p.Key[0][7] = Fun(kFunLeftClick, 8);
        const KeyAssignment before = p.Key[0][c.key];
        const Edit edit = AssignKey(p, c.key, Fun(c.function), defaults_);
        EXPECT_EQ(edit.IsChanged(), c.changed);
        if (c.changed) {
            EXPECT_EQ(p.Key[0][c.key].dwFunID, c.function);
            // A changed key asks for a key write, with the key index as the request data.
            EXPECT_EQ(edit.request.flags, apply::kKeys);
            EXPECT_EQ(edit.request.data, uint32_t(c.key));
        } else {
            // A refused edit carries the guard text and leaves the key exactly as it was.
            EXPECT_EQ(edit.message, QStringLiteral("keep one left click"));
            EXPECT_EQ(p.Key[0][c.key], before);
        }
    }
}

TEST_F(ProfileEditsTest, TheGuardLooksAtTheKeySetInUse)
{
    profile_.currentKeySet = 2;
    // With no left click in set 2, the guard refuses an ordinary function even on key 3. Assigning
    // a left click is accepted, lands in set 2 only, and set 0 keeps kRight at key 3.
    profile_.Key[2][0] = Fun(kRight, 1);  // set 2 has no left click at all
    EXPECT_FALSE(AssignKey(profile_, 3, Fun(kMiddle), defaults_).IsChanged());
    EXPECT_TRUE(AssignKey(profile_, 3, Fun(kFunLeftClick), defaults_).IsChanged());
    EXPECT_EQ(profile_.Key[2][3].dwFunID, kFunLeftClick);
    EXPECT_EQ(profile_.Key[0][3].dwFunID, kRight);
}

TEST_F(ProfileEditsTest, TheMatrixPositionComesFromTheModelsDefaultKey)
{
    // The caller's record says matrix 3, but the stored key gets 12 from defaults_[0][5]. The
    // passed matrix is ignored.
    defaults_[0][5].matrix = 12;
    KeyAssignment record = Fun(kMiddle, 3);
    ASSERT_TRUE(AssignKey(profile_, 5, record, defaults_).IsChanged());
    EXPECT_EQ(profile_.Key[0][5].matrix, 12u);
}

TEST_F(ProfileEditsTest, KeySetSwitchSitsOnTheSameKeyInAllSetsAndIsResetAway)
{
    profile_.currentKeySet = 1;
    // Set 1 is current, yet the switch is written to key 3 of every set.
    ASSERT_TRUE(AssignKey(profile_, 3, Fun(kFunKeySetSwitch), defaults_).IsChanged());
    for (int s = 0; s < kKeySets; ++s)
        EXPECT_EQ(profile_.Key[s][3].dwFunID, kFunKeySetSwitch) << "set " << s;

    // Replacing the switch puts kDpiUp only into the current set 1. Sets 0 and 2 fall back to
    // their own defaults, which differ per set, so the check also proves which table was used.
    const Edit edit = AssignKey(profile_, 3, Fun(kDpiUp), defaults_);
    ASSERT_TRUE(edit.IsChanged());
    EXPECT_EQ(edit.request.data, 3u);
    EXPECT_EQ(profile_.Key[0][3], defaults_[0][3]);
    EXPECT_EQ(profile_.Key[1][3].dwFunID, kDpiUp);
    EXPECT_EQ(profile_.Key[2][3], defaults_[2][3]);
}

TEST_F(ProfileEditsTest, AnAssignmentIntoOneSetIsLogged)
{
    KeyAssignment combo = Fun(0x020000A1);
    // In the log line, combination bytes 0x01 and 0x41 appear as the word 0x00004101, with byte 0
    // lowest.
    combo.stCombo[0] = 0x01;
    combo.stCombo[1] = 0x41;
    ASSERT_TRUE(AssignKey(profile_, 2, combo, defaults_).IsChanged());
    EXPECT_TRUE(Logged("pFile->Key[0][2]: dwFunID=0x20000a1, dwMacroID=0x00000000, dwParameter=0x00000000, "
                       "stCombo=0x00004101"));
}

TEST_F(ProfileEditsTest, AnInvalidProfileOrKeyIsNotEdited)
{
    ProfileRecord invalid = profile_;
    invalid.id = 0;
    EXPECT_FALSE(AssignKey(invalid, 2, Fun(kMiddle), defaults_).IsChanged());
    // Key indices 16 and -1 are both refused.
    EXPECT_FALSE(AssignKey(profile_, 16, Fun(kMiddle), defaults_).IsChanged());
    EXPECT_FALSE(AssignKey(profile_, -1, Fun(kMiddle), defaults_).IsChanged());
}

TEST_F(ProfileEditsTest, KeysWithoutANameGoBackToTheirDefault)
{
    // These texts name the fixture's functions, so the first repair pass finds nothing to change
    // in set 1.
    SetText("tc_click", QStringLiteral("Left"));
    SetText("tc_menu", QStringLiteral("Right"));
    SetText("tc_forward", QStringLiteral("Forward"));
    SetText("tc_back", QStringLiteral("Back"));
    DeviceDescription device;
    // KeyCount 8 limits the repair to keys 0..7, which is why key 9 is left alone below.
    device.Sensor = 1;
    device.KeyCount = 8;
    profile_.currentKeySet = 1;
    EXPECT_FALSE(RepairUnnamedKeys(profile_, device, Options(), Config().sensors, defaults_).IsChanged());

    profile_.Key[1][2] = Fun(0x080000FF, 3);  // a code without a name
    profile_.Key[1][5] = Fun(0x020000A1, 6);  // a combination without keys
    profile_.Key[1][9] = Fun(0x080000FF, 10); // beyond the model's keys
    profile_.Key[0][2] = Fun(0x080000FF, 3);  // another key set
    const ProfileRecord before = profile_;
    // Only keys of the current set below KeyCount that have no name go back to their defaults.
    // Request flags 0 means the repair is local only.
    const Edit edit = RepairUnnamedKeys(profile_, device, Options(), Config().sensors, defaults_);
    ASSERT_TRUE(edit.IsChanged());
    EXPECT_EQ(edit.request.flags, 0u);  // nothing is written to the mouse for it
    EXPECT_EQ(profile_.Key[1][2], defaults_[1][2]);
    EXPECT_EQ(profile_.Key[1][5], defaults_[1][5]);
    EXPECT_EQ(profile_.Key[1][9], before.Key[1][9]);
    EXPECT_EQ(profile_.Key[0][2], before.Key[0][2]);
    EXPECT_EQ(profile_.Key[1][0], before.Key[1][0]);
}

TEST_F(ProfileEditsTest, WhatAPickedFunctionBecomes)
{
    DeviceDescription device;
    // Extra keys index into ExKeys by the code's low byte. Index 1 gives parameter 0x1234. Index 0
    // holds 0, which counts as a key the model lacks. Index 3 lies past the three entries.
    device.ExKeys = {0, 0x1234, 0};
    struct Case {
        const char* name;
        uint32_t code;
        PickDetails details;
        bool changed;
        KeyAssignment expected;  // matrix filled in below
    };
    // A macro pick needs a macro id. A combination needs key bytes. A fire pick carries a count
    // and an interval. badFire's count 4 is over the limit.
    PickDetails macro;
    macro.macroId = 0xABCDE;
    PickDetails combo;
    combo.combo = {0x03, 0x41, 0, 0};
    PickDetails plainCombo;
    plainCombo.combo = {0, 0x41, 0x42, 0};
    PickDetails fire;
    fire.fireCount = 3;
    fire.fireInterval = 4;
    PickDetails badFire;
    badFire.fireCount = 4;
    auto with = [](uint32_t id, uint32_t macroId, std::array<uint8_t, 4> c, uint32_t parameter) {
        KeyAssignment k = Fun(id);
        k.dwMacroID = macroId;
        std::copy(c.begin(), c.end(), k.stCombo);
        k.dwParameter = parameter;
        return k;
    };
    // Traced results. A combination whose modifier byte 0 is zero turns 0x020000A1 into
    // 0x020000A0. Fire with count 3 and interval 4 gives 0x0A03, because the interval is raised to
    // 10 in the high byte. Snipe code 0x080003A6 becomes id 0x080000A6 with parameter 3.
    const Case cases[] = {
        {"macro", 0x05000000, macro, true, with(0x05000000, 0xABCDE, {}, 0)},
        {"macro without a choice", 0x05000000, {}, false, {}},
        {"combination with modifiers", 0x020000A1, combo, true, with(0x020000A1, 0, {0x03, 0x41, 0, 0}, 0)},
        {"combination of keys only", 0x020000A1, plainCombo, true, with(0x020000A0, 0, {0, 0x41, 0x42, 0}, 0)},
        {"empty combination", 0x020000A1, {}, false, {}},
        {"fire, interval raised to 10", 0x080000A4, fire, true, with(0x080000A4, 0, {}, 0x0A03)},
        {"fire count above 3", 0x080000A4, badFire, false, {}},
        {"snipe position 3", 0x080003A6, {}, true, with(0x080000A6, 0, {}, 3)},
        {"extra key 2", 0x0B000001, {}, true, with(0x0B000001, 0, {}, 0x1234)},
        {"extra key the model lacks", 0x0B000000, {}, false, {}},
        {"extra key index 3", 0x0B000003, {}, false, {}},
        {"plain function", kDpiUp, {}, true, with(kDpiUp, 0, {}, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileRecord p = profile_;
        const Edit edit = PickFunction(p, 6, c.code, c.details, device, defaults_);
        ASSERT_EQ(edit.IsChanged(), c.changed);
        if (c.changed) {
            KeyAssignment expected = c.expected;
            // Matrix 7 is defaults_[0][6].matrix (6 + 1), filled in whatever the pick.
            expected.matrix = 7;
            EXPECT_EQ(p.Key[0][6], expected);
        } else {
            EXPECT_EQ(p.Key[0][6], profile_.Key[0][6]);
        }
    }
    ProfileRecord p = profile_;
    // The lacking extra key also carries this message.
    EXPECT_EQ(PickFunction(p, 6, 0x0B000000, {}, device, defaults_).message, QStringLiteral("Wrong Ex Key Index"));
}

TEST_F(ProfileEditsTest, FireParameterFollowsTheDialogsLimits)
{
    // FireParameter puts the count in the low byte and the interval in the high byte, clamped to
    // 10..255. So (0, 4) gives 0x0A00 and (2, 300) gives 0xFF02. A count outside 0..3 gives an
    // empty result.
    EXPECT_EQ(FireParameter(3, 10), 0x0A03u);
    EXPECT_EQ(FireParameter(0, 4), 0x0A00u);
    EXPECT_EQ(FireParameter(2, 300), 0xFF02u);
    EXPECT_FALSE(FireParameter(4, 10));
    EXPECT_FALSE(FireParameter(-1, 10));
}

TEST(NearestDpi, ExactMatchElseSmallestDistanceElseLowerPosition)
{
    SensorDpiTable table;
    table.Sensor = 1;
    table.Count = 4;
    table.Values[0] = 400;
    table.Values[1] = 1100;
    table.Values[2] = 1200;
    table.Values[3] = 1300;
    // Traced cases. 1234 is 34 from 1200 and 66 from 1300, so it gets 1200. 1250 ties between 1200
    // and 1300 and takes the lower position. 750 ties between 400 and 1100 (both 350 away) and
    // takes 400. Values outside the table go to its ends.
    const std::pair<int, int> cases[] = {{1234, 1200}, {1250, 1200}, {1251, 1300}, {1300, 1300},
                                         {1, 400},     {65535, 1300}, {750, 400}};
    for (const auto& [typed, chosen] : cases)
        EXPECT_EQ(NearestDpi(table, typed), chosen) << typed;
    // A table with no values yields no DPI.
    EXPECT_FALSE(NearestDpi(SensorDpiTable{}, 800));
}

class DpiEditsTest : public test::ProfileTest {
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        // The model is adjusted before copying it, so device_ has six levels with DPI, X/Y and DPI
        // colour shown.
        DeviceDescription& d = UseDevice(0x3395);
        d.ShowDpi = 1;
        d.DpiLevelCount = 6;
        d.ShowXY = 1;
        d.ShowDpiColor = 1;
        device_ = d;
        // Four levels in use, each at 800 x 800.
        profile_.dpiLevelCount = 4;
        for (DpiLevelRecord& level : profile_.dpiLevels)
            level = {800, 800, 0xFF, 0};
    }

    DeviceDescription device_;
    ProfileRecord profile_{};
};

TEST_F(DpiEditsTest, LevelCountWithinTheModelsLevelsAndTheSyncRule)
{
    int current = 3;
    // Without the last flag, the count alone is written (0x80) and current stays 3. With it, 0x10
    // is added, current is reset to 0 and the data is 0. Counts 0 and 7 lie outside the model's
    // 1..6.
    Edit edit = SetLevelCount(profile_, 3, device_, false, current);
    ASSERT_TRUE(edit.IsChanged());
    EXPECT_EQ(profile_.dpiLevelCount, 3);
    EXPECT_EQ(edit.request.flags, 0x80u);
    EXPECT_EQ(current, 3);

    edit = SetLevelCount(profile_, 2, device_, true, current);
    EXPECT_EQ(edit.request.flags, 0x90u);
    EXPECT_EQ(edit.request.data, 0u);
    EXPECT_EQ(current, 0);

    for (const int bad : {0, 7})
        EXPECT_FALSE(SetLevelCount(profile_, bad, device_, false, current).IsChanged()) << bad;
}

TEST_F(DpiEditsTest, DpiValuesComeFromTheSensorsTable)
{
    // A value from the sensor's table sets both X and Y while X/Y are joined. The request names
    // the level.
    Edit edit = SetDpiValue(profile_, 1, 1600, std::nullopt, device_, Config().sensors);
    ASSERT_TRUE(edit.IsChanged()) << edit.message.toStdString();
    EXPECT_EQ(profile_.dpiLevels[1].x, 1600);
    EXPECT_EQ(profile_.dpiLevels[1].y, 1600);
    EXPECT_EQ(edit.request.flags, apply::kDpiLevels);
    EXPECT_EQ(edit.request.data, 1u);

    edit = SetDpiValue(profile_, 1, 1234, std::nullopt, device_, Config().sensors);
    EXPECT_FALSE(edit.IsChanged());
    EXPECT_TRUE(edit.message.contains(QStringLiteral("1234")));
    // Only levels 0..3 are in use, so level 4 is refused.
    EXPECT_FALSE(SetDpiValue(profile_, 4, 800, std::nullopt, device_, Config().sensors).IsChanged())
        << "level 5 is not in use";
    EXPECT_FALSE(SetDpiValue(profile_, 0, 800, 1600, device_, Config().sensors).IsChanged())
        << "a Y value needs separate X/Y";
}

TEST_F(DpiEditsTest, SeparateXYMakesEveryYItsXEitherWay)
{
    profile_.dpiLevels[2].y = 3200;
    // Turning separate X/Y on copies each X into Y (level 2's 3200 becomes 800). Data 0xFF asks
    // for every level.
    Edit edit = SetXYSeparate(profile_, true, device_);
    ASSERT_TRUE(edit.IsChanged());
    EXPECT_EQ(edit.request.flags, apply::kDpiLevels);
    EXPECT_EQ(edit.request.data, 0xFFu);
    EXPECT_EQ(profile_.dpiLevels[2].y, 800);

    ASSERT_TRUE(SetDpiValue(profile_, 2, 800, 1600, device_, Config().sensors).IsChanged());
    EXPECT_EQ(profile_.dpiLevels[2].x, 800);
    EXPECT_EQ(profile_.dpiLevels[2].y, 1600);
    ASSERT_TRUE(SetDpiValue(profile_, 2, 1200, std::nullopt, device_, Config().sensors).IsChanged());
    EXPECT_EQ(profile_.dpiLevels[2].y, 1600) << "moving X leaves Y";

    // Turning it off again copies X back into Y, so level 2's Y follows X to 1200.
    ASSERT_TRUE(SetXYSeparate(profile_, false, device_).IsChanged());
    EXPECT_EQ(profile_.dpiLevels[2].y, 1200);
}

TEST_F(DpiEditsTest, EachSettingPostsItsRequestOnlyWhereTheModelShowsIt)
{
    DeviceDescription all = device_;
    // all shows every setting; none below shows only DPI. Per the later checks, DebounceRange
    // 0x1E02 means a minimum of 2 and a maximum of 30.
    all.ShowUsbRate = all.ShowLOD = all.ShowRipple = all.ShowFixLine = all.ShowDebounce = all.SetDpiByClick = 1;
    AppOptions options;
    options.DebounceRange = 0x1E02;
    int current = 0;
    struct Case {
        const char* name;
        std::function<Edit(ProfileRecord&, const DeviceDescription&)> edit;
        uint32_t flags;
        uint32_t data;
    };
    // Each setting has its own request flag. Only the DPI colour names a level, 2, in its data.
    const Case cases[] = {
        {"rate", [](ProfileRecord& p, const DeviceDescription& d) { return SetPollingRate(p, 500, d); }, 0x20, 0},
        {"lod", [](ProfileRecord& p, const DeviceDescription& d) { return SetLod(p, 2, d); }, 0x200, 0},
        {"ripple", [](ProfileRecord& p, const DeviceDescription& d) { return SetRipple(p, true, d); }, 0x800, 0},
        {"angle", [](ProfileRecord& p, const DeviceDescription& d) { return SetAngleSnapping(p, true, d); }, 0x400, 0},
        {"colour", [](ProfileRecord& p, const DeviceDescription& d) { return SetDpiColour(p, 2, 0x123456, d); }, 0x40, 2},
        {"debounce", [&](ProfileRecord& p, const DeviceDescription& d) { return SetDebounce(p, 8, d, options); }, 0x1000, 0},
        {"current level",
         [&](ProfileRecord& p, const DeviceDescription& d) { return SetCurrentLevel(p, 3, d, current); }, 0x10, 0},
    };
    DeviceDescription none;
    none.ShowDpi = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileRecord p = profile_;
        const Edit edit = c.edit(p, all);
        ASSERT_TRUE(edit.IsChanged()) << edit.message.toStdString();
        EXPECT_EQ(edit.request.flags, c.flags);
        EXPECT_EQ(edit.request.data, c.data);
        ProfileRecord q = profile_;
        // On a model that hides the setting, the edit is refused with a message, and the copy
        // stays byte for byte as it was.
        const Edit refused = c.edit(q, none);
        EXPECT_FALSE(refused.IsChanged());
        EXPECT_FALSE(refused.message.isEmpty());
        EXPECT_EQ(std::memcmp(&q, &profile_, sizeof q), 0);
    }
    // Only the accepted run of the current-level case sets current.
    EXPECT_EQ(current, 3);
    ProfileRecord p = profile_;
    EXPECT_EQ(p.pollingRate, 0);
    // The stored rate is the code kRate1000, not the number 1000. 0x1000 matches no rate.
    ASSERT_TRUE(SetPollingRate(p, 1000, all).IsChanged());
    EXPECT_EQ(p.pollingRate, kRate1000);
    EXPECT_FALSE(SetPollingRate(p, 0x1000, all).IsChanged());
    EXPECT_FALSE(SetDebounce(p, 1, all, options).IsChanged()) << "below DebounceRange's minimum 2";
    EXPECT_FALSE(SetDebounce(p, 31, all, options).IsChanged()) << "above its maximum 30";
}

TEST(PointerSettingsEdit, TakesTheValuesTheDesktopKnowsAndRefusesOthersWhole)
{
    struct Case {
        const char* name;
        PointerChange change;
        bool changed;
    };
    const Case cases[] = {
        {"speed 20", {20, {}, {}, {}}, true},
        {"speed 21", {21, {}, {}, {}}, false},
        {"one screen", {{}, kWheelOneScreen, {}, {}}, true},
        {"wheel 0", {{}, 0, {}, {}}, false},
        {"wheel 11", {{}, 11, {}, {}}, false},
        {"double-click 200", {{}, {}, 200, {}}, true},
        {"double-click 950", {10, 3, 950, {}}, false},
        {"precision", {{}, {}, {}, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileRecord p{};
        p.pointerSpeed = 10;
        p.wheelLines = 3;
        p.doubleClickTime = 550;
        const ProfileRecord before = p;
        const Edit edit = SetPointerSettings(p, c.change);
        EXPECT_EQ(edit.IsChanged(), c.changed);
        if (!c.changed) {
            EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0) << "a refused change leaves every value";
            continue;
        }
        EXPECT_EQ(edit.request.flags, apply::kSystemPointer);
        // Fields the change leaves unset keep their starting values.
        EXPECT_EQ(p.pointerSpeed, c.change.pointerSpeed.value_or(10));
        EXPECT_EQ(p.wheelLines, c.change.wheelLines.value_or(3));
        EXPECT_EQ(p.doubleClickTime, c.change.doubleClickTime.value_or(550));
        EXPECT_EQ(p.enhancePrecision, c.change.enhancePrecision.value_or(false) ? 1 : 0);
    }
}

class LightEditsTest : public test::ProfileTest {
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        device_.ShowMainEffect = 1;
        device_.ShowLogoEffect = 1;
        device_.ShowDpi = 1;
        device_.ShowDpiLED = 1;
        device_.ShowSleep = 1;
        device_.SleepValues = {60, 90, 300};
        // The default cfg.ini's effect options: speed, brightness, colour choice.
        const LedEffectOption effects[] = {{0, 6, 1}, {6, 6, 1}, {8, 10, 0}, {6, 6, 0}, {6, 6, 1}, {6, 6, 0}, {0, 0, 0}};
        // LedOpt[mode - 1] gives an effect's defaults. Effect 3 takes {8, 10, 0}: speed 8,
        // brightness 10, no colour. Effect 1 takes {0, 6, 1}: no speed slider.
        std::copy(std::begin(effects), std::end(effects), options_.LedOpt.begin());
        // The main and logo effects start with distinct mode, speed, brightness and colour, so
        // kept and replaced values can be told apart.
        profile_.mainLight = {2, 3, 4, 0x0000FF, {}};
        profile_.logoLight = {1, 2, 5, 0x00FF00, {}};
    }

    DeviceDescription device_;
    AppOptions options_;
    ProfileRecord profile_{};
};

TEST_F(LightEditsTest, ANewMainEffectTakesItsSpeedAndBrightnessAndKeepsTheColour)
{
    LightChange change;
    change.mode = 3;
    const Edit edit = SetMainLight(profile_, change, device_, options_);
    ASSERT_TRUE(edit.IsChanged());
    EXPECT_EQ(edit.request.flags, apply::kLighting);
    EXPECT_EQ(edit.request.data, apply::kLightMain);
    // Mode 3 takes speed 8 and brightness 10 from its option entry, and the colour stays.
    EXPECT_EQ(profile_.mainLight.mode, 3);
    EXPECT_EQ(profile_.mainLight.speed, 8);
    EXPECT_EQ(profile_.mainLight.brightness, 10);
    EXPECT_EQ(profile_.mainLight.colour, 0x0000FF);

    change.colour = 0x112233;
    EXPECT_FALSE(SetMainLight(profile_, change, device_, options_).IsChanged()) << "effect 3 shows no colour";
    change.colour.reset();
    change.mode = 1;
    change.speed = 5;
    EXPECT_FALSE(SetMainLight(profile_, change, device_, options_).IsChanged()) << "effect 1 shows no speed";
    change.speed.reset();
    change.brightness = 9;
    ASSERT_TRUE(SetMainLight(profile_, change, device_, options_).IsChanged());
    // A shown brightness is accepted for effect 1, and its hidden speed is stored as 0.
    EXPECT_EQ(profile_.mainLight.speed, 0);
    EXPECT_EQ(profile_.mainLight.brightness, 9);
}

TEST_F(LightEditsTest, LedMaskRemovesMainEffects)
{
    // With mask 0x40, effect 0 is refused and 6 accepted. With 0x20, the reverse holds.
    device_.LedMask = 0x40;
    LightChange off;
    off.mode = 0;
    EXPECT_FALSE(SetMainLight(profile_, off, device_, options_).IsChanged());
    LightChange six;
    six.mode = 6;
    EXPECT_TRUE(SetMainLight(profile_, six, device_, options_).IsChanged());
    device_.LedMask = 0x20;
    EXPECT_FALSE(SetMainLight(profile_, six, device_, options_).IsChanged());
    EXPECT_TRUE(SetMainLight(profile_, off, device_, options_).IsChanged());
}

TEST_F(LightEditsTest, LogoModesShowTheirOwnControlsAndKeepTheSliders)
{
    LightChange change;
    change.mode = 3;
    const Edit edit = SetLogoLight(profile_, change, device_);
    ASSERT_TRUE(edit.IsChanged());
    EXPECT_EQ(edit.request.data, apply::kLightLogo);
    // Unlike the main effect, a new logo mode keeps the current speed, brightness and colour.
    EXPECT_EQ(profile_.logoLight.speed, 2);
    EXPECT_EQ(profile_.logoLight.brightness, 5);
    EXPECT_EQ(profile_.logoLight.colour, 0x00FF00);
    change.colour = 0x010203;
    EXPECT_FALSE(SetLogoLight(profile_, change, device_).IsChanged());
    change = {};
    change.speed = 6;
    EXPECT_FALSE(SetLogoLight(profile_, change, device_).IsChanged()) << "logo speed is 1..5";
    change.mode = 1;
    change.speed = 3;
    EXPECT_FALSE(SetLogoLight(profile_, change, device_).IsChanged()) << "logo effect 1 shows no speed";
    change.mode = 4;
    change.speed.reset();
    // Mode 4 with no other value is refused as well.
    EXPECT_FALSE(SetLogoLight(profile_, change, device_).IsChanged());
}

TEST_F(LightEditsTest, DpiLightSlidersBelongToTheirEffect)
{
    LightChange change;
    change.mode = 2;
    change.parameter = 4;
    const Edit edit = SetDpiLight(profile_, change, device_);
    ASSERT_TRUE(edit.IsChanged());
    EXPECT_EQ(edit.request.data, apply::kLightDpi);
    // Mode 2 stores its parameter, and its request names the DPI light.
    EXPECT_EQ(profile_.dpiEffectParameter, 4);
    LightChange speed;
    speed.speed = 5;
    EXPECT_FALSE(SetDpiLight(profile_, speed, device_).IsChanged()) << "mode 2 hides the speed";
    profile_.dpiEffectMode = 0;
    // Once the stored mode is 0, a lone speed is refused. Giving mode 1 with it is accepted.
    EXPECT_FALSE(SetDpiLight(profile_, speed, device_).IsChanged()) << "mode 0 stores nothing";
    speed.mode = 1;
    EXPECT_TRUE(SetDpiLight(profile_, speed, device_).IsChanged());
    EXPECT_EQ(profile_.dpiEffectSpeed, 5);
}

TEST_F(LightEditsTest, SleepTimeIsOneOfTheModelsValuesAndLockedUnderPid)
{
    // Only values from SleepValues (60, 90, 300) are accepted.
    Edit edit = SetSleepTime(profile_, 90, device_, false);
    ASSERT_TRUE(edit.IsChanged());
    EXPECT_EQ(edit.request.flags, apply::kSleepTime);
    EXPECT_EQ(profile_.sleepTime, 90);
    EXPECT_FALSE(SetSleepTime(profile_, 120, device_, false).IsChanged());
    EXPECT_FALSE(SetSleepTime(profile_, 0, device_, false).IsChanged()) << "0 ends the list, it is no value";
    // With the last argument true, both the sleep time and the light-off setting are refused.
    EXPECT_FALSE(SetSleepTime(profile_, 60, device_, true).IsChanged());
    edit = SetLightOffMoving(profile_, true, device_, false);
    ASSERT_TRUE(edit.IsChanged());
    EXPECT_EQ(edit.request.flags, apply::kLightOffMoving);
    EXPECT_FALSE(SetLightOffMoving(profile_, false, device_, true).IsChanged());
}

}  // namespace
}  // namespace zorvan
