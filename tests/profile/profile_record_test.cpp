// The profile record's own indexes and name field: never addressed outside the record.
#include "profile/records/profile_list.h"
#include "profile/records/profile_record.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace zorvan {
namespace {

// KeySetIndex keeps stored sets 0, 1 and 2 and maps every other value, negatives and both int32
// extremes included, to set 0, so CurrentKey always points into one of the three tables.
TEST(ProfileRecord, KeyAccessStaysInsideTheThreeKeyTablesWhateverTheStoredKeySet)
{
    struct Case {
        int32_t stored;
        int expectedSet;
    };
    // Each pair is the stored value and the set it must resolve to; {3, 0} shows that one past the
    // last table falls back to set 0 instead of being clamped to set 2.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}, {INT_MAX, 0}, {INT_MIN, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ProfileRecord profile{};
        profile.currentKeySet = c.stored;
        EXPECT_EQ(profile.KeySetIndex(), c.expectedSet);
        EXPECT_EQ(profile.CurrentKey(0), &profile.Key[c.expectedSet][0]);
        EXPECT_EQ(profile.CurrentKey(15), &profile.Key[c.expectedSet][15]);
        // Inside a set only keys 0 to 15 exist, so 16 and -1 give nullptr rather than an address
        // next to the table.
        EXPECT_EQ(profile.CurrentKey(16), nullptr);
        EXPECT_EQ(profile.CurrentKey(-1), nullptr);
    }
}

TEST(ProfileRecord, KeyAtRefusesIndexesOutsideTheTables)
{
    ProfileRecord profile{};
    // KeyAt takes the set first and then the key, and checks each index on its own.
    EXPECT_EQ(profile.KeyAt(2, 15), &profile.Key[2][15]);
    EXPECT_EQ(profile.KeyAt(3, 0), nullptr);
    EXPECT_EQ(profile.KeyAt(-1, 0), nullptr);
    EXPECT_EQ(profile.KeyAt(0, 16), nullptr);
    // INT_MIN must be refused just like -1.
    EXPECT_EQ(profile.KeyAt(0, INT_MIN), nullptr);
}

TEST(ProfileRecord, DpiLevelIndexesStayInsideTheEightRecords)
{
    struct Case {
        int32_t stored;
        int count;
    };
    // LevelCount clamps the stored count into 1..8: {9, 8} and {INT_MAX, 8} are capped at eight,
    // and {0, 1} and {-3, 1} are raised to one.
    const Case cases[] = {{1, 1}, {6, 6}, {8, 8}, {9, 8}, {0, 1}, {-3, 1}, {INT_MAX, 8}};
    // One record is reused across the cases because LevelCount reads only dpiLevelCount.
    ProfileRecord profile{};
    for (const Case& c : cases) {
        profile.dpiLevelCount = c.stored;
        EXPECT_EQ(profile.LevelCount(), c.count) << c.stored;
    }
    // DpiLevel accepts indexes 0 to 7 and returns nullptr for anything outside that range.
    EXPECT_EQ(profile.DpiLevel(7), &profile.dpiLevels[7]);
    EXPECT_EQ(profile.DpiLevel(8), nullptr);
    EXPECT_EQ(profile.DpiLevel(-1), nullptr);
}

TEST(ProfileRecord, NameKeepsNineteenUnitsAndClearsTheRestOfTheField)
{
    ProfileRecord profile{};
    // Only the first 19 units are kept, trailing space included, so name[19] is left as the
    // terminator.
    profile.SetName(u"A name much longer than nineteen units");
    EXPECT_EQ(profile.Name(), std::u16string_view(u"A name much longer "));
    EXPECT_EQ(profile.name[19], u'\0');

    // A shorter name written after a longer one must zero every unit past its end, so nothing of
    // the earlier name remains in the field.
    profile.SetName(u"Short");
    EXPECT_EQ(profile.Name(), std::u16string_view(u"Short"));
    for (int i = 5; i < kProfileNameUnits; ++i)
        EXPECT_EQ(profile.name[i], u'\0') << i;
}

TEST(ProfileRecord, NameWithoutTerminatorEndsAtTheField)
{
    ProfileRecord profile{};
    for (char16_t& unit : profile.name)
        unit = u'x';
    // With no terminator in the field, Name() stops at kProfileNameUnits and does not read past
    // the array.
    EXPECT_EQ(profile.Name().size(), size_t(kProfileNameUnits));
}

TEST(ProfileRecord, OnlyTheMagicWithANonZeroIdIsAProfile)
{
    struct Case {
        uint32_t magic;
        uint32_t id;
        bool valid;
    };
    // A record is valid only when it has the expected magic and a non-zero id; a zero id, any
    // other magic or a zero magic is refused.
    const Case cases[] = {{kProfileMagic, 0xD96A2C, true}, {kProfileMagic, 0, false}, {0xFCAA1235, 1, false}, {0, 1, false}};
    for (const Case& c : cases) {
        ProfileRecord profile{};
        profile.magic = c.magic;
        profile.id = c.id;
        EXPECT_EQ(profile.IsValid(), c.valid) << std::hex << c.magic << " " << c.id;
    }
}

// Four zero-initialised records that differ only in id, for the list tests that look a profile up
// by id.
std::array<ProfileRecord, 4> RecordsWithIds(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    std::array<ProfileRecord, 4> records{};
    const uint32_t ids[] = {a, b, c, d};
    for (size_t i = 0; i < 4; ++i)
        records[i].id = ids[i];
    return records;
}

TEST(ProfileList, HoldsNoProfileBeforeItIsAssigned)
{
    ProfileList list;
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_EQ(list.Current(), nullptr);
    EXPECT_EQ(list.At(0), nullptr);
    // An unassigned list reports -1 as its index and refuses SetCurrent even for index 0.
    EXPECT_EQ(list.CurrentIndex(), -1);
    EXPECT_FALSE(list.SetCurrent(0));
}

TEST(ProfileList, CurrentProfileIsTheRecordWithTheStoredIdOrTheFirst)
{
    struct Case {
        uint32_t currentId;
        int expected;
    };
    // With ids 5, 6, 7 and 8, id 7 is record 2; ids 99 and 0 match no record and fall back to
    // record 0.
    const Case cases[] = {{7, 2}, {5, 0}, {8, 3}, {99, 0}, {0, 0}};
    for (const Case& c : cases) {
        ProfileList list;
        list.Assign(RecordsWithIds(5, 6, 7, 8), c.currentId);
        EXPECT_EQ(list.CurrentIndex(), c.expected) << c.currentId;
    }
}

TEST(ProfileList, CurrentProfileIsAReferenceIntoTheListNotACopy)
{
    ProfileList list;
    list.Assign(RecordsWithIds(5, 6, 7, 8), 6);
    ASSERT_NE(list.Current(), nullptr);
    EXPECT_EQ(list.Current(), list.At(1));
    // The write goes through Current() and shows up through At(1), so the current profile lives in
    // the list's own storage.
    list.Current()->debounce = 42;
    EXPECT_EQ(list.At(1)->debounce, 42);

    EXPECT_TRUE(list.SetCurrent(3));
    EXPECT_EQ(list.Current(), list.At(3));
    // A refused SetCurrent leaves the current index where it was, here 3.
    EXPECT_FALSE(list.SetCurrent(4));
    EXPECT_FALSE(list.SetCurrent(-1));
    EXPECT_EQ(list.CurrentIndex(), 3);
    EXPECT_EQ(list.At(4), nullptr);

    // After Clear the list holds no records, so Current returns nullptr again.
    list.Clear();
    EXPECT_EQ(list.Current(), nullptr);
}

}  // namespace
}  // namespace zorvan
