// New profiles and reset to defaults, from the current device and the options.
#include "profile/rules/profile_defaults.h"

#include "macro/time_stamp_id.h"
#include "profile_fixture.h"
#include "text/language_texts.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zorvan {
namespace {

using test::ProfileTest;

class ProfileDefaults : public ProfileTest {
protected:
    // Model 0x3395 shows 4 of its 8 levels. The options and two default keys are set so each value
    // a new profile takes can be traced to one source.
    void SetUp() override
    {
        ProfileTest::SetUp();
        DeviceDescription& d = UseDevice(0x3395);
        d.DpiLevelCount = 4;
        d.DpiLevels = {400, 800, 1600, 3200, 6400, 12800, 20000, 26000};
        d.DpiColours = {0x0000FF, 0xFF0000, 0x00FF00, 0xFF0080, 0x03C6FA, 0x6A03FA, 0xFF00FF, 0xFFFF00};
        d.ReportRate = kRate1000;
        d.ShowLOD = 2;
        d.SleepTime = 300;
        d.SleepTimeCheck = 1;
        d.DpiLedMode = 0x030502;
        Config().opt.EnhancePrecision = 1;
        Config().opt.Debounce = 12;
        Config().opt.LEDParam = {3, 10, 8, 255, 0, 128};
        // Only these two default keys are non-zero, and a new profile's key tables must equal the
        // whole default block byte for byte.
        Config().defaultKeys[0][0] = KeyAssignment{0x01000011, 1, 0, {0, 0, 0, 0}, 0, 0};
        Config().defaultKeys[2][15] = KeyAssignment{0x020000A1, 16, 0, {0x01, 0x43, 0, 0}, 0, 0};
    }
    DeviceDescription& Device() { return Config().devices[0]; }
};

TEST_F(ProfileDefaults, NewProfileTakesTheDeviceOptionsAndDefaultKeys)
{
    // The test expects the polling rate from ReportRate, LOD from ShowLOD, and debounce from the
    // option since the model sets none. Lighting comes from LEDParam, with its last three values
    // in reverse order as the colour, so 255, 0, 128 gives 0x8000FF. The DPI effect is expected as
    // mode 2, speed 5 and parameter 3 from the bytes of DpiLedMode.
    const ProfileRecord p = MakeNewProfile(u"Profile 1");
    EXPECT_TRUE(p.IsValid());
    EXPECT_EQ(p.Name(), std::u16string_view(u"Profile 1"));
    EXPECT_EQ(p.currentKeySet, 0);
    EXPECT_EQ(std::memcmp(p.Key, Config().defaultKeys, sizeof p.Key), 0);
    EXPECT_EQ(p.pollingRate, kRate1000);
    EXPECT_EQ(p.wheelLines, 3);
    EXPECT_EQ(p.doubleClickTime, 550);
    EXPECT_EQ(p.pointerSpeed, 10);
    EXPECT_EQ(p.enhancePrecision, 1);
    EXPECT_EQ(p.pointerTrails, 0);
    EXPECT_EQ(p.xySeparate, 0);
    EXPECT_EQ(p.sensor, 0x3395);
    EXPECT_EQ(p.lod, 2);
    EXPECT_EQ(p.ripple, 0);
    EXPECT_EQ(p.angleSnapping, 0);
    EXPECT_EQ(p.sleepTime, 300);
    EXPECT_EQ(p.debounce, 12);
    EXPECT_EQ(p.lightOffMoving, 1);
    EXPECT_EQ(p.dpiEffectMode, 2);
    EXPECT_EQ(p.dpiEffectSpeed, 5);
    EXPECT_EQ(p.dpiEffectParameter, 3);
    EXPECT_EQ(p.mainLight.mode, 3);
    EXPECT_EQ(p.mainLight.brightness, 10);
    EXPECT_EQ(p.mainLight.speed, 8);
    EXPECT_EQ(p.mainLight.colour, 0x8000FF);
    EXPECT_EQ(p.dpiLevels[1].x, 800);
    EXPECT_EQ(p.dpiLevels[1].y, 800);
    EXPECT_EQ(p.dpiLevels[1].colour, 0xFF0000);
}

TEST_F(ProfileDefaults, ModelDebounceWinsOverTheOption)
{
    // A non-zero model debounce of 7 is expected to win over the option's 12.
    Device().Debounce = 7;
    EXPECT_EQ(MakeNewProfile(u"x").debounce, 7);
}

TEST_F(ProfileDefaults, VisibleLevelsFollowDmAndTheLevelCountDpiUiLevels)
{
    struct Case {
        int32_t dm;
        int32_t uiLevels;
        int visible;
        int32_t count;
    };
    // The cases are DM, DpiUILevels, visible levels and level count. DM is capped at 8 visible
    // levels. A DpiUILevels of 0 makes the count equal the visible levels, and otherwise
    // DpiUILevels is the count, as in 4 and 2 giving four visible levels and a count of 2. Hidden
    // levels have x 0.
    const Case cases[] = {{4, 0, 4, 4}, {4, 2, 4, 2}, {8, 6, 8, 6}, {1, 0, 1, 1}, {12, 0, 8, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "DM " << c.dm << " DpiUILevels " << c.uiLevels);
        Device().DpiLevelCount = c.dm;
        Device().DpiUiLevels = c.uiLevels;
        const ProfileRecord p = MakeNewProfile(u"x");
        EXPECT_EQ(p.dpiLevelCount, c.count);
        for (int i = 0; i < kDpiLevels; ++i) {
            EXPECT_EQ(p.dpiLevels[i].hidden, i < c.visible ? 0 : 1) << i;
            EXPECT_EQ(p.dpiLevels[i].x, i < c.visible ? Device().DpiLevels[size_t(i)] : 0) << i;
        }
    }
}

TEST_F(ProfileDefaults, LogoLightingNeverExceedsItsModesAndSpeeds)
{
    struct Case {
        uint8_t mode;
        uint8_t speed;
        int32_t logoMode;
        int32_t logoSpeed;
    };
    // The main light keeps any mode and speed. The logo takes mode 1 for modes above 3 and is
    // capped at speed 5, so 6 and 10 give 1 and 5, while 0 and 1 stay as they are.
    const Case cases[] = {{3, 5, 3, 5}, {4, 5, 1, 5}, {6, 10, 1, 5}, {2, 6, 2, 5}, {0, 1, 0, 1}, {255, 255, 1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "LEDParam mode " << int(c.mode) << " speed " << int(c.speed));
        Config().opt.LEDParam = {c.mode, 7, c.speed, 1, 2, 3};
        const ProfileRecord p = MakeNewProfile(u"x");
        EXPECT_EQ(p.mainLight.mode, c.mode);
        EXPECT_EQ(p.mainLight.speed, c.speed);
        EXPECT_EQ(p.logoLight.mode, c.logoMode);
        EXPECT_EQ(p.logoLight.speed, c.logoSpeed);
        EXPECT_EQ(p.logoLight.brightness, 7);
        // The logo colour reverses LEDParam's last three values, so 1, 2, 3 gives 0x030201.
        EXPECT_EQ(p.logoLight.colour, 0x030201);
    }
}

TEST_F(ProfileDefaults, ProfilesMadeOneAfterAnotherHaveDistinctIds)
{
    const ProfileRecord a = MakeNewProfile(u"a");
    const ProfileRecord b = MakeNewProfile(u"b");
    // Ids are non-zero, distinct even when made in quick succession, and fit in 24 bits.
    EXPECT_NE(a.id, 0u);
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.id & 0xFF000000u, 0u);
}

TEST(TimeStampId, FormsTheIdFromTheTimeOfDay)
{
    struct Case {
        int hour, minute, second, millisecond;
        uint32_t id;
    };
    // Fixed expected ids for three times of day, including the last millisecond of the day.
    const Case cases[] = {{13, 37, 42, 300, 0xD96A2C}, {21, 0, 0, 0, 0x500000}, {23, 59, 59, 999, 0x7EFBE7}};
    for (const Case& c : cases)
        EXPECT_EQ(TimeStampId(c.hour, c.minute, c.second, c.millisecond), c.id) << c.hour << ":" << c.minute;
}

TEST_F(ProfileDefaults, ResetRefillsTheRecordButKeepsMagicIdAndTheLastReservedArea)
{
    // The reset profile takes its name from this text, and it is cleared again at the end so other
    // tests do not see it.
    SetText("tc_msg14", QStringLiteral("Default"));
    ProfileRecord p{};
    p.magic = 0x12345678;  // kept even when it is not a profile's
    p.id = 0xD96A2C;
    std::memset(p.reserved1, 0xAB, sizeof p.reserved1);
    std::memset(p.reserved3, 0xCD, sizeof p.reserved3);
    p.currentKeySet = 2;
    p.Key[0][0].dwFunID = 0x080000A2;
    p.ripple = 1;
    p.SetName(u"Mine");

    ResetProfileToDefaults(p);

    EXPECT_EQ(p.magic, 0x12345678u);
    EXPECT_EQ(p.id, 0xD96A2Cu);
    // The reset keeps the magic, the id and reserved3, clears reserved1, and refills the name, key
    // set, keys and options.
    for (uint8_t b : p.reserved3)
        EXPECT_EQ(b, 0xCD);
    for (uint8_t b : p.reserved1)
        EXPECT_EQ(b, 0);
    EXPECT_EQ(p.Name(), std::u16string_view(u"Default"));
    EXPECT_EQ(p.currentKeySet, 0);
    EXPECT_EQ(p.Key[0][0].dwFunID, 0x01000011u);
    EXPECT_EQ(p.ripple, 0);
    // The level count comes from the DM of 4 set in SetUp.
    EXPECT_EQ(p.dpiLevelCount, 4);
    SetText("tc_msg14", QString());
}

TEST_F(ProfileDefaults, WithoutACurrentDeviceANewProfileIsStillWellFormed)
{
    // An index of -1 leaves no current device. The profile is still valid, with sensor 0 and every
    // DPI level hidden.
    Config().SetCurrentDeviceIndex(-1);
    const ProfileRecord p = MakeNewProfile(u"x");
    EXPECT_TRUE(p.IsValid());
    EXPECT_EQ(p.sensor, 0);
    for (const DpiLevelRecord& level : p.dpiLevels)
        EXPECT_EQ(level.hidden, 1);
}

}  // namespace
}  // namespace zorvan
