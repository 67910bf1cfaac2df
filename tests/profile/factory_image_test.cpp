// The factory on-board profiles of the product's models: every area encoded from a new
// profile decodes back to that profile.
#include "profile/records/factory_image.h"

#include "app/message_box.h"
#include "device/eeprom_map.h"
#include "profile/records/combo_block.h"
#include "profile/records/eeprom_codec.h"
#include "profile/records/function_codes.h"
#include "profile/records/key_codes.h"
#include "profile/rules/profile_defaults.h"
#include "profile_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace zorvan {
namespace {

using test::ProfileTest;

// Fixture whose SetUp loads the configuration file from the default data directory into Config(),
// so the tests see its device slots; the temporary log directory and the message collector exist
// only while that load runs.
class FactoryImage : public ProfileTest {
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        test::TempDir dir;
        MessageCollector messages;
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(LoadConfiguration(test::DefaultDataDir() + "cfg.ini", dir.File("Log.txt"), Config()));
        // ResetLog comes only after the load, once the log written during it is done.
        ResetLog();
    }

    // The models of the product data.
    static std::vector<int> Models()
    {
        // Collects the slot indexes in ascending order, keeping only those whose device entry
        // holds a model; with no such slot the result is empty, which the first test asserts
        // against.
        std::vector<int> models;
        for (int i = 0; i < kDeviceSlots; ++i) {
            if (Config().devices[size_t(i)].HoldsModel())
                models.push_back(i);
        }
        return models;
    }
};

// Adds n bytes from offset at and keeps the low eight bits, so a value and its complement sum to
// 0x55: bytes 0x03 and 0x52 give 0x55. The caller must keep at + n within the image.
int Sum(const std::vector<uint8_t>& image, size_t at, size_t n)
{
    return std::accumulate(image.begin() + long(at), image.begin() + long(at + n), 0) & 0xFF;
}

// Every check value of the base area holds.
void ExpectChecks(const std::vector<uint8_t>& image)
{
    // Each single setting is a two-byte pair whose bytes must sum to 0x55 modulo 256.
    for (uint16_t pair : {eeprom::kPollingRate, eeprom::kDpiLevelCount, eeprom::kCurrentDpiLevel, eeprom::kLod,
                          eeprom::kDebounce, eeprom::kSleepTime, eeprom::kAngleSnapping, eeprom::kRipple,
                          eeprom::kLightOffMoving})
        EXPECT_EQ(Sum(image, pair, 2), 0x55) << "pair at " << pair;
    // All eight DPI level entries and all eight colour entries are checked, four bytes each,
    // whatever the profile's level count is.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Sum(image, eeprom::kDpiLevels + 4 * i, 4), 0x55) << "DPI level " << i;
        EXPECT_EQ(Sum(image, eeprom::kDpiColours + 4 * i, 4), 0x55) << "DPI colour " << i;
    }
    // Sixteen four-byte matrix entries, one per key position.
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ(Sum(image, eeprom::kKeyMatrix + 4 * p, 4), 0x55) << "matrix entry " << p;
    EXPECT_EQ(Sum(image, eeprom::kMainLight, 7), 0x55);
}

// The keys of the profile's key set, read back as the profile read reads them.
void ExpectKeysReadBack(const std::vector<uint8_t>& image, const ProfileRecord& profile)
{
    // Only keys with a matrix position are compared; matrix 0 means the key has no position and is
    // skipped.
    for (int k = 0; k < kKeysPerSet; ++k) {
        const KeyAssignment& written = *profile.CurrentKey(k);
        if (written.matrix == 0)
            continue;
        SCOPED_TRACE(testing::Message() << "key " << k << std::hex << " dwFunID 0x" << written.dwFunID);
        // Matrix positions count from 1, so position p uses the entry at kKeyMatrix + 4 * (p - 1):
        // p = 3 reads offset +8.
        const int p = int(written.matrix);
        const uint32_t code = DecodeMatrixEntry(std::span<const uint8_t, 4>(&image[eeprom::kKeyMatrix + 4 * (p - 1)], 4));
        const auto block = std::span(image).subspan(eeprom::ComboBlockAddress(p), kComboBlockReadSize);
        // Every field starts at zero and only the matrix is copied in, so fields the decode leaves
        // alone compare as zero.
        KeyAssignment read{};
        read.matrix = written.matrix;
        ASSERT_TRUE(HardwareCodeToKeyInfo(code, block, u"", p, profile.sensor, read));
        // Decoding names a combination key by its class alone.
        EXPECT_EQ(read.dwFunID, written.dwFunID == kFunCombo ? kFunComboRead : written.dwFunID);
        EXPECT_TRUE(std::equal(std::begin(read.stCombo), std::end(read.stCombo), std::begin(written.stCombo)));
        EXPECT_EQ(read.dwParameter, written.dwParameter);
    }
}

// For every model slot, each factory image is checked field by field against a new profile built
// for that model.
TEST_F(FactoryImage, EveryAreaReadsBackAsTheNewProfileOfTheModel)
{
    ASSERT_FALSE(Models().empty());
    for (int model : Models()) {
        SCOPED_TRACE(testing::Message() << "[DEV_" << model + 1 << "]");
        Config().SetCurrentDeviceIndex(model);
        const DeviceDescription& device = *CurrentDevice();
        // BuildFactoryImages can return several areas; the loop below requires each to be a full
        // profile in size and byte-equal to the first, so only images[0] is decoded.
        const auto images = BuildFactoryImages(device);
        const ProfileRecord p = MakeNewProfile(u"", device, Options(), device.KeyTables);

        for (const auto& image : images) {
            ASSERT_EQ(image.size(), size_t(eeprom::kProfileSize));
            EXPECT_EQ(image, images[0]);
        }
        const std::vector<uint8_t>& image = images[0];
        ExpectChecks(image);

        EXPECT_EQ(PollingRateOfByte(image[eeprom::kPollingRate]), p.pollingRate);
        EXPECT_EQ(image[eeprom::kDpiLevelCount], p.dpiLevelCount);
        // The current level byte comes from the device's DefaultLevel, not from the profile.
        EXPECT_EQ(image[eeprom::kCurrentDpiLevel], device.DefaultLevel);
        EXPECT_EQ(image[eeprom::kLod], p.lod);
        // Only the levels in use are decoded; levels past the count are covered only by the checks
        // in ExpectChecks.
        for (int i = 0; i < p.dpiLevelCount; ++i) {
            const DpiRegisters r =
                UnpackDpiEntry(std::span<const uint8_t, 4>(&image[eeprom::kDpiLevels + 4 * i], 4));
            EXPECT_EQ(CodeToDpi(r.xCode, r.xFlag), p.dpiLevels[i].x) << "level " << i;
            EXPECT_EQ(CodeToDpi(r.yCode, r.yFlag), p.dpiLevels[i].y) << "level " << i;
            // The colour takes three of the four bytes of each colour entry.
            EXPECT_EQ(DecodeColour(std::span<const uint8_t, 3>(&image[eeprom::kDpiColours + 4 * i], 3)),
                      p.dpiLevels[i].colour);
        }

        const DpiEffect effect = DecodeDpiEffect(std::span<const uint8_t, 6>(&image[eeprom::kDpiEffect], 6));
        EXPECT_EQ(effect.mode, p.dpiEffectMode);
        EXPECT_EQ(effect.speed, p.dpiEffectSpeed);
        EXPECT_EQ(effect.parameter, p.dpiEffectParameter);

        LightingBlock logo{};
        EEPROM_To_LogoRGB(std::span<const uint8_t, 10>(&image[eeprom::kLogoLight], 10), logo);
        EXPECT_EQ(logo.mode, p.logoLight.mode);
        EXPECT_EQ(logo.speed, p.logoLight.speed);
        EXPECT_EQ(logo.brightness, p.logoLight.brightness);
        EXPECT_EQ(logo.colour, p.logoLight.colour);

        LightingBlock main{};
        EEPROM_To_MainRGB(std::span<const uint8_t, 8>(&image[eeprom::kMainLight], 8), main);
        EXPECT_EQ(main.mode, p.mainLight.mode);
        EXPECT_EQ(main.speed, p.mainLight.speed);
        EXPECT_EQ(main.brightness, p.mainLight.brightness);
        EXPECT_EQ(main.colour, p.mainLight.colour);

        EXPECT_EQ(image[eeprom::kDebounce], p.debounce);
        // Sleep time is stored in tens: image byte 90 stands for profile value 900.
        EXPECT_EQ(image[eeprom::kSleepTime] * 10, p.sleepTime);
        EXPECT_EQ(image[eeprom::kAngleSnapping], p.angleSnapping);
        EXPECT_EQ(image[eeprom::kRipple], p.ripple);
        EXPECT_EQ(image[eeprom::kLightOffMoving], p.lightOffMoving);

        ExpectKeysReadBack(image, p);
        // All bytes from the macro blocks to the end of the image must be zero.
        EXPECT_TRUE(std::all_of(image.begin() + eeprom::kMacroBlocks, image.end(), [](uint8_t b) { return b == 0; }))
            << "macro slots are empty";
    }
}

// Setting currentKeySet picks which set CurrentKey returns, so each set is encoded and read back
// in turn.
TEST_F(FactoryImage, EveryKeySetReadsBack)
{
    for (int model : Models()) {
        Config().SetCurrentDeviceIndex(model);
        const DeviceDescription& device = *CurrentDevice();
        ProfileRecord p = MakeNewProfile(u"", device, Options(), device.KeyTables);
        for (int set = 0; set < kKeySets; ++set) {
            SCOPED_TRACE(testing::Message() << "[DEV_" << model + 1 << "] key set " << set);
            p.currentKeySet = set;
            ExpectKeysReadBack(EncodeProfileImage(p, 0), p);
        }
    }
}

// Writes one key of each function kind into set 0 at indexes 0 to 5, with matrix positions 1 to 6,
// and reads each one back from the encoded image.
TEST_F(FactoryImage, KeyFunctionsOfEveryKindReadBack)
{
    Config().SetCurrentDeviceIndex(2);  // the 0x3395 model
    const DeviceDescription& device = *CurrentDevice();
    ProfileRecord p = MakeNewProfile(u"", device, Options(), device.KeyTables);
    const KeyAssignment keys[] = {
        {0x080000A4, 1, 0, {0, 0, 0, 0}, 0x0A03, 0},        // fire
        {0x080000A6, 2, 0, {0, 0, 0, 0}, 15, 0},            // fixed 800 DPI
        {kFunCombo, 3, 0, {0x05, 0x70, 0, 0}, 0, 0},        // Ctrl+Alt+F1
        {0x03000039, 4, 0, {0, 0, 0, 0}, 0, 0},             // AC Bookmarks
        {0x080000B0, 5, 0, {0, 0, 0, 0}, 0, 0},             // profile switch
        {0x080000A2, 6, 0, {0, 0, 0, 0}, 0, 0},             // key off
    };
    for (size_t k = 0; k < std::size(keys); ++k)
        p.Key[0][k] = keys[k];
    ExpectKeysReadBack(EncodeProfileImage(p, 0), p);
}

TEST_F(FactoryImage, PositionsNoKeyUsesCarryCodeZeroAndUnknownFunctionsFFFFFF)
{
    Config().SetCurrentDeviceIndex(0);
    ProfileRecord p = MakeNewProfile(u"", *CurrentDevice(), Options(), CurrentDevice()->KeyTables);
    // These two keys have matrix positions 1 and 2, so they fill entries 0 and 1 of the lambda
    // below, which counts from 0.
    p.Key[0][0] = {0x080000AB, 1, 0, {0, 0, 0, 0}, 0, 0};    // no hardware code
    p.Key[0][1] = {0x05000000, 2, 0x123, {0, 0, 0, 0}, 0, 0}; // macro: no macros in factory content
    p.Key[0][2].matrix = 40;                                 // beyond the matrix: ignored
    const auto image = EncodeProfileImage(p, 0);
    auto entry = [&](int p) { return std::vector<uint8_t>(&image[eeprom::kKeyMatrix + 4 * p], &image[eeprom::kKeyMatrix + 4 * p + 4]); };
    // FF FF FF 58 still passes the check: 3 × 0xFF + 0x58 = 0x355, whose low byte is 0x55.
    EXPECT_EQ(entry(0), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x58}));
    EXPECT_EQ(entry(1), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x58}));
    // Entries 2 and 15 hold code zero, with 0x55 as the whole check byte.
    EXPECT_EQ(entry(2), (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x55}));
    EXPECT_EQ(entry(15), (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x55}));
}

// The out-of-range inputs are pulled into range: rate 1000 is written as kRate500, a level count
// of 12 as 8, and a requested current level of 9 as 7, the last of eight; every check pair still
// sums correctly.
TEST_F(FactoryImage, OutOfRangeValuesStillGiveAReadableImage)
{
    Config().SetCurrentDeviceIndex(0);
    ProfileRecord p = MakeNewProfile(u"", *CurrentDevice(), Options(), CurrentDevice()->KeyTables);
    p.pollingRate = 1000;  // decimal: not a rate value
    p.dpiLevelCount = 12;
    const auto image = EncodeProfileImage(p, 9);
    EXPECT_EQ(PollingRateOfByte(image[eeprom::kPollingRate]), kRate500);
    EXPECT_EQ(image[eeprom::kDpiLevelCount], 8);
    EXPECT_EQ(image[eeprom::kCurrentDpiLevel], 7);
    ExpectChecks(image);
}

}  // namespace
}  // namespace zorvan
