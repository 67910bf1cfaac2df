// Reading part of the active profile (what a zorvanctl command needs): which areas are asked
// for, what is decoded and what is left alone, and that such a read never reaches the local
// store while the edits made after it do.
#include "profile/io/profile_read.h"

#include "app/function_catalogue.h"
#include "device/eeprom_map.h"
#include "mouse_fixture.h"
#include "profile/records/eeprom_codec.h"
#include "profile/session/profile_state.h"
#include "profile/files/profile_store.h"

#include <gtest/gtest.h>

#include <atomic>

namespace zorvan {
namespace {

// Index of the model in the default cfg.ini that these tests emulate.
constexpr int kModel3325 = 0;  // DEV_1: main lighting, no logo lighting

class PartialRead : public test::MouseTest {
protected:
    void SetUp() override
    {
        MouseTest::SetUp();
        UseModel(kModel3325);
        // Discards any requests made while the mouse and profiles were set up, so AddressesRead
        // sees only the test's own read.
        Mouse().TakeRequests();
    }

    bool ReadPart(const ReadScope& scope, ProfileRecord& working)
    {
        // The working record starts as the session's current copy, so fields the scope does not
        // read keep the session's values.
        working = *Profiles().CurrentCopy();
        return GetProfilePart(Link(), abort_, scope, working, extras_);
    }

    // The EEPROM addresses the read asked for.
    std::vector<int> AddressesRead()
    {
        // Expands each request into every address it covers and consumes the log. Address 100 with
        // length 3 gives 100, 101 and 102.
        std::vector<int> addresses;
        for (const auto& [command, address, length] : Mouse().TakeRequests())
            for (int a = address; a < address + length; ++a)
                addresses.push_back(a);
        return addresses;
    }

    std::atomic<bool> abort_{false};
    ProfileReadExtras extras_;
};

TEST_F(PartialRead, SettingsReadTheSettingsAndLeaveTheKeys)
{
    // Both the polling rate and key 1's matrix entry are changed on the mouse. A settings read
    // should pick up the first and leave the second alone.
    Mouse().Poke(eeprom::kPollingRate, {0x08, 0x4D});
    Mouse().Poke(eeprom::kKeyMatrix, {0x01, 0x04, 0x00, 0x50});  // key 1: middle on the mouse
    ProfileRecord working{};
    ASSERT_TRUE(ReadPart(ReadScope::Settings(), working));
    EXPECT_EQ(working.pollingRate, 0x125);
    EXPECT_EQ(working.Key[0][0].dwFunID, Profiles().CurrentCopy()->Key[0][0].dwFunID) << "keys are not read";
    // Every address asked for must lie below the combo blocks, outside the key matrix and, on this
    // model, outside the logo lighting area.
    for (const int a : AddressesRead()) {
        EXPECT_LT(a, eeprom::kComboBlocks) << a;
        EXPECT_FALSE(a >= eeprom::kKeyMatrix && a < eeprom::kMainLight) << a;
        EXPECT_FALSE(a >= eeprom::kLogoLight && a < eeprom::kKeyMatrix) << "no logo lighting on this model: " << a;
    }
}

TEST_F(PartialRead, AKeyReadsItsOwnAreasOnly)
{
    const DeviceDescription& device = Config().devices[kModel3325];
    // The matrix position is 1-based, and each entry takes four bytes. Position 3 therefore sits
    // at kKeyMatrix plus 8.
    const int position = int(device.KeyTables[0][2].matrix);  // key 3
    ASSERT_GT(position, 0);
    Mouse().Poke(eeprom::kKeyMatrix + 4 * (position - 1), {0x01, 0x04, 0x00, 0x50});
    Mouse().Poke(eeprom::kPollingRate, {0x08, 0x4D});
    ProfileRecord working{};
    // Bit 2 of the mask selects key index 2 of set 0, which is the key poked above.
    ASSERT_TRUE(ReadPart(ReadScope::Keys(1u << 2), working));
    EXPECT_EQ(working.Key[0][2].dwFunID, kFunMiddleButton);
    EXPECT_NE(working.pollingRate, 0x125) << "the settings are not read";
    for (const int a : AddressesRead()) {
        const bool matrix = a >= eeprom::kKeyMatrix && a < eeprom::kKeyMatrix + 64;
        const bool combo = a >= eeprom::ComboBlockAddress(position) && a < eeprom::ComboBlockAddress(position) + 32;
        // The name range skips the macro block's first byte and runs through offset 30.
        const bool name = a > eeprom::MacroBlockAddress(position) && a <= eeprom::MacroBlockAddress(position) + 30;
        EXPECT_TRUE(matrix || combo || name) << a;
    }
}

TEST_F(PartialRead, NeverReachesTheStoreWhileTheEditsAfterItDo)
{
    // Copy 0 as stored before the mouse was changed, used to check that the file keeps it.
    const ProfileRecord stored = *Profiles().Copy(0);
    Mouse().Poke(eeprom::kPollingRate, {0x08, 0x4D});
    ProfileRecord working{};
    ASSERT_TRUE(ReadPart(ReadScope::Settings(), working));
    // Committing the partial read puts the mouse's polling rate into the session's current copy.
    ASSERT_TRUE(CommitPartialRead(Profiles(), 0, ReadScope::Settings(), working, extras_));
    EXPECT_EQ(Profiles().CurrentCopy()->pollingRate, 0x125) << "the edits start from what the mouse holds";

    ASSERT_TRUE(Profiles().EditCurrent([](ProfileRecord& p) { p.debounce = 7; }));
    // Save and reload: the file must keep the old polling rate but take the debounce edit.
    ASSERT_TRUE(SavePro(Profiles()));
    ASSERT_TRUE(LoadPro(Profiles()));
    const ProfileRecord saved = *Profiles().Copy(0);
    EXPECT_EQ(saved.pollingRate, stored.pollingRate) << "the partial read stayed out of the store";
    EXPECT_EQ(saved.debounce, 7) << "the edit made after it did not";

    // A whole read is the mouse's profile and is saved as it is.
    ProfileRecord whole = *Profiles().CurrentCopy();
    // A whole read, committed and saved, does carry the mouse's polling rate into the file.
    ASSERT_TRUE(GetProfile(Link(), abort_, whole, extras_));
    ASSERT_TRUE(CommitProfileRead(Profiles(), 0, whole, extras_));
    ASSERT_TRUE(SavePro(Profiles()));
    ASSERT_TRUE(LoadPro(Profiles()));
    EXPECT_EQ(Profiles().Copy(0)->pollingRate, 0x125);
}

}  // namespace
}  // namespace zorvan
