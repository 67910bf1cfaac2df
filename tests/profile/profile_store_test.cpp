// The local profile store ("CID.dct", "PRO_%02x%02x.dct") and the profile export files: names,
// sizes, what a damaged store gives, and the macro rules of export and import.
#include "profile/files/profile_store.h"

#include "macro/macro_library.h"
#include "macro/macro_record.h"
#include "mouse_fixture.h"
#include "profile/records/function_codes.h"
#include "profile/files/profile_transfer.h"
#include "profile/session/profile_state.h"
#include "text/language_texts.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstring>

namespace zorvan {
namespace {

constexpr int kModel = 2;  // DEV_3: CID 0x1A, MID 0x03, DM 8

// Each value is appended as its four raw bytes in host byte order, the layout the store and CID
// files are built from here.
QByteArray U32s(std::initializer_list<uint32_t> values)
{
    QByteArray bytes;
    for (uint32_t v : values)
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    return bytes;
}

// Falls back to the given text when the language table has none for the key, so the expectations
// hold without a language file.
QString TextOr(TextKey key, const char* fallback)
{
    const QString text = GetText(key);
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

class ProfileStore : public test::MouseTest {
protected:
    // Every test starts with model index 2 selected, and the store and CID file names depend on
    // that model.
    void SetUp() override
    {
        MouseTest::SetUp();
        Config().SetCurrentDeviceIndex(kModel);
    }
    // The store name is "PRO_" followed by the model's CID and MID as two lower-case hex digits
    // each.
    QString StorePath() const { return dir_.File(QStringLiteral("PRO_1a03.dct")); }
    // A store file holding `records` with `currentId`.
    QByteArray StoreImage(uint32_t currentId, const std::array<ProfileRecord, 4>& records)
    {
        // The image is the 4-byte current id followed by the four records copied raw, back to
        // back.
        QByteArray image = U32s({currentId});
        image.append(reinterpret_cast<const char*>(records.data()), sizeof records);
        return image;
    }
    // Copies of the session's four profiles, taken in slot order.
    std::array<ProfileRecord, 4> Records()
    {
        std::array<ProfileRecord, 4> records{};
        for (int i = 0; i < 4; ++i)
            records[size_t(i)] = *Profiles().Copy(i);
        return records;
    }
};

TEST_F(ProfileStore, NamesCarryCidAndMidInLowerCaseHex)
{
    EXPECT_EQ(ProfileStoreName(0x1A, 0x05), QStringLiteral("PRO_1a05.dct"));
    // Each id is written with two digits, so 0x05 becomes "05" and 0x10 becomes "10".
    EXPECT_EQ(ProfileStoreName(0x1A, 0x10), QStringLiteral("PRO_1a10.dct"));
}

TEST_F(ProfileStore, SaveAndLoadKeepRecordsAndTheCurrentProfile)
{
    EXPECT_FALSE(LoadPro(Profiles(), dir_.Path()));  // no store yet: four new profiles
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(QString::fromStdU16String(std::u16string(Profiles().Copy(i)->Name())),
                  QStringLiteral("%1 %2").arg(GetText("tc_msg35")).arg(i + 1));
    // Changing lod and moving the current profile to 2 means both the record contents and the
    // current index must survive the save and load.
    ASSERT_TRUE(Profiles().EditCurrent([](ProfileRecord& p) { p.lod = 2; }));
    {
        // The list is changed only while profileLock is held.
        std::lock_guard lock(Profiles().profileLock);
        Profiles().profiles.SetCurrent(2);
    }
    const auto saved = Records();
    ASSERT_TRUE(SavePro(Profiles(), dir_.Path()));
    // The file the save writes has exactly kProfileStoreSize bytes.
    EXPECT_EQ(QFile(StorePath()).size(), kProfileStoreSize);
    EXPECT_TRUE(Logged("SavePro: cid=1a, mid=03"));

    {
        std::lock_guard lock(Profiles().profileLock);
        // Emptying the list first shows that LoadPro refills it from the file.
        Profiles().profiles.Clear();
    }
    ASSERT_TRUE(LoadPro(Profiles(), dir_.Path()));
    EXPECT_EQ(Profiles().profiles.CurrentIndex(), 2);
    // All four records must come back byte for byte.
    EXPECT_EQ(std::memcmp(Records().data(), saved.data(), sizeof saved), 0);
    EXPECT_TRUE(Logged("LoadPro ok: cid=1a, mid=03"));
}

TEST_F(ProfileStore, StoreOfAnotherSizeGivesNewProfiles)
{
    // The first load finds no store and creates four new profiles, which are used to build the
    // image.
    LoadPro(Profiles(), dir_.Path());
    const QByteArray good = StoreImage(Records()[1].id, Records());
    const uint32_t oldId = Records()[1].id;
    // A file one byte short and one byte long are both rejected. A rejected store gives new
    // profiles, with a new id in record 1, and makes record 0 current.
    for (const qsizetype size : {kProfileStoreSize - 1, kProfileStoreSize + 1}) {
        QByteArray image = good;
        image.resize(size, '\0');
        ASSERT_TRUE(test::WriteFile(StorePath(), image));
        ClearLog();
        EXPECT_FALSE(LoadPro(Profiles(), dir_.Path())) << size;
        EXPECT_TRUE(Logged("LoadPro err: wrong size"));
        EXPECT_NE(Profiles().Copy(1)->id, oldId);
        EXPECT_EQ(Profiles().profiles.CurrentIndex(), 0);
    }
}

TEST_F(ProfileStore, UnknownCurrentIdMakesRecordZeroCurrent)
{
    LoadPro(Profiles(), dir_.Path());
    const auto records = Records();
    // A current id that no stored record carries falls back to record 0, while the records
    // themselves still load unchanged.
    ASSERT_TRUE(test::WriteFile(StorePath(), StoreImage(0xABCDEF, records)));
    ASSERT_TRUE(LoadPro(Profiles(), dir_.Path()));
    EXPECT_EQ(Profiles().profiles.CurrentIndex(), 0);
    EXPECT_EQ(Profiles().Copy(3)->id, records[3].id);
}

// Records of a store are taken as they are, except one that is not a profile at all: the writer
// refuses a profile without id, so the mouse could never be written from it.
TEST_F(ProfileStore, ARecordThatIsNotAProfileBecomesANewProfileInItsPlace)
{
    LoadPro(Profiles(), dir_.Path());
    auto records = Records();
    // Record 1 gets a foreign magic and record 2 a zero id, so both fail IsValid.
    records[1].magic = 0x12345678;
    records[2].id = 0;
    records[3].currentKeySet = 7;  // odd, but a profile: kept as it is
    // The stored current id is record 2's id, which is 0.
    ASSERT_TRUE(test::WriteFile(StorePath(), StoreImage(records[2].id, records)));
    ClearLog();
    // LoadPro reports false when any record had to be replaced, yet records 0 and 3 are still kept
    // byte for byte.
    EXPECT_FALSE(LoadPro(Profiles(), dir_.Path()));
    EXPECT_TRUE(Logged("LoadPro err: record 1 is not a profile (magic=0x12345678, id=0x" +
                       QString::number(records[1].id, 16).toStdString() + ")"));
    EXPECT_TRUE(Logged("LoadPro err: record 2 is not a profile (magic=0xfcaa1234, id=0x0)"));
    const auto loaded = Records();
    EXPECT_EQ(std::memcmp(&loaded[0], &records[0], sizeof records[0]), 0);
    EXPECT_EQ(std::memcmp(&loaded[3], &records[3], sizeof records[3]), 0);
    // Each replacement is a valid new profile named with text tc_msg35 and its 1-based slot
    // number.
    for (const int i : {1, 2}) {
        EXPECT_TRUE(loaded[size_t(i)].IsValid()) << i;
        EXPECT_EQ(QString::fromStdU16String(std::u16string(loaded[size_t(i)].Name())),
                  QStringLiteral("%1 %2").arg(GetText("tc_msg35")).arg(i + 1));
    }
    // The stored current id named the record that was replaced: record 0 is current.
    EXPECT_EQ(Profiles().profiles.CurrentIndex(), 0);
}

TEST_F(ProfileStore, FailedSaveLeavesTheOldStore)
{
    LoadPro(Profiles(), dir_.Path());
    ASSERT_TRUE(SavePro(Profiles(), dir_.Path()));
    const QByteArray before = test::ReadFile(StorePath());
    // A data folder that is a file cannot take a store.
    ASSERT_TRUE(test::WriteFile(dir_.File("blocked"), "x"));
    // The trailing slash makes the path a folder inside a file, so creating the store there fails.
    EXPECT_FALSE(SavePro(Profiles(), dir_.File("blocked/")));
    const std::vector<std::string> lines = LogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("SavePro: CreateFile err=", 0) == 0; }));
    // The failed save leaves the earlier store exactly as it was.
    EXPECT_EQ(test::ReadFile(StorePath()), before);
}

TEST_F(ProfileStore, LastDeviceFile)
{
    struct Case {
        QByteArray content;
        int device;
    };
    // CID.dct holds two uint32 values, CID and then MID. A known pair selects its model, while an
    // unknown pair, a short file or no file at all falls back to device 0.
    const Case cases[] = {
        {U32s({0x1A, 0x03}), 2},  // a model of cfg.ini
        {U32s({0x1A, 0x77}), 0},  // unknown model
        {U32s({0x1A}), 0},        // short file
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(test::WriteFile(dir_.File("CID.dct"), c.content));
        LoadCID(dir_.Path());
        EXPECT_EQ(Config().CurrentDeviceIndex(), c.device);
    }
    QFile::remove(dir_.File("CID.dct"));
    LoadCID(dir_.Path());
    EXPECT_EQ(Config().CurrentDeviceIndex(), 0);
    // The fallback to device 0 logs that model's CID and MID.
    EXPECT_TRUE(Logged("LoadCID ok: cid=1a, mid=01"));

    Config().SetCurrentDeviceIndex(3);
    // SaveCID writes the current model's CID and MID; model 3 gives 0x1A and 0x04.
    ASSERT_TRUE(SaveCID(dir_.Path()));
    EXPECT_EQ(test::ReadFile(dir_.File("CID.dct")), U32s({0x1A, 0x04}));
}

class ProfileTransfer : public ProfileStore {
protected:
    void SetUp() override
    {
        ProfileStore::SetUp();
        // Each transfer test starts from four loaded profiles.
        LoadPro(Profiles(), dir_.Path());
    }
    QString File() const { return dir_.File(QStringLiteral("p.qxa")); }

    // Macro keys k = 0..n-1 over the three key sets (16 per set), each with its own macro.
    void MacroKeys(int n)
    {
        ASSERT_TRUE(Profiles().EditCurrent([n](ProfileRecord& p) {
            for (int i = 0; i < n; ++i) {
                // Key i goes to set i / 16 and key i % 16, so i = 17 lands in set 1 at key 1. Each
                // key gets macro id 0x1000 + i.
                KeyAssignment& key = *p.KeyAt(i / 16, i % 16);
                key.dwFunID = kFunMacro;
                key.dwMacroID = uint32_t(0x1000 + i);
            }
        }));
        // Library macros with the same ids are added after the keys have been edited.
        for (int i = 0; i < n; ++i)
            AddMacro(uint32_t(0x1000 + i), QStringLiteral("m%1").arg(i));
    }
    StMacro FileMacro(const QByteArray& image, int slot)
    {
        StMacro m{};
        // An export file holds the record first and then StMacro slots, so slot s starts at
        // sizeof(ProfileRecord) + s * sizeof(StMacro).
        std::memcpy(&m, image.constData() + sizeof(ProfileRecord) + sizeof(StMacro) * size_t(slot), sizeof m);
        return m;
    }
};

TEST_F(ProfileTransfer, ExportStoresTheMacrosOfTheFirstTenMacroKeys)
{
    // Twelve macro keys are set but the file has only kProfileExportMacros slots; each slot holds
    // the macro of the key with the same number, in key order.
    MacroKeys(12);
    // The export stores the session's DPI level in savedDpiLevel, in both the file's record and
    // the current profile.
    Profiles().dpiLevel = 3;
    ASSERT_TRUE(ExportProfile(Profiles(), File()));
    const QByteArray image = test::ReadFile(File());
    ASSERT_EQ(image.size(), kProfileExportSize);
    for (int slot = 0; slot < kProfileExportMacros; ++slot)
        EXPECT_EQ(FileMacro(image, slot).id, uint32_t(0x1000 + slot)) << slot;
    ProfileRecord record{};
    std::memcpy(&record, image.constData(), sizeof record);
    EXPECT_EQ(record.savedDpiLevel, 3);
    EXPECT_EQ(Profiles().CurrentCopy()->savedDpiLevel, 3);
    EXPECT_TRUE(Logged("ExportProfile: g_nCurDpiLevel=3"));
}

TEST_F(ProfileTransfer, ExportToAnUnwritablePlaceFailsWithItsReason)
{
    ASSERT_TRUE(test::WriteFile(dir_.File("blocked"), "x"));
    const ChangeOutcome exported = ExportProfile(Profiles(), dir_.File("blocked/p.qxa"));
    // A failed export reports kFailed and carries the message the user sees.
    EXPECT_EQ(exported.result, ChangeResult::kFailed);
    ASSERT_TRUE(exported.message);
    EXPECT_EQ(exported.message->text, QStringLiteral("Create profile failed."));
}

TEST_F(ProfileTransfer, ImportingTwiceOverwritesTheLibraryMacros)
{
    MacroKeys(3);
    ASSERT_TRUE(ExportProfile(Profiles(), File()));
    for (int round = 0; round < 2; ++round) {
        // The library copy is changed before every import. The import restores repeatCount 1 from
        // the file and keeps the count at 3, so a macro with a known id is overwritten, not
        // duplicated.
        Macros().Update(0x1001, [](StMacro& m) { m.repeatCount = 99; });
        ASSERT_TRUE(ImportProfile(Profiles(), File()));
        EXPECT_EQ(Macros().Count(), 3);
        EXPECT_EQ(Macros().FindById(0x1001)->repeatCount, 1);
        EXPECT_EQ(Profiles().CurrentCopy()->Key[0][1].dwMacroID, 0x1001u);
    }
}

TEST_F(ProfileTransfer, ImportAddsForeignMacrosOnceUnderNewIds)
{
    MacroKeys(2);
    // Key 5 uses the same macro as key 0.
    ASSERT_TRUE(Profiles().EditCurrent([](ProfileRecord& p) { p.Key[0][5] = p.Key[0][0]; }));
    ASSERT_TRUE(ExportProfile(Profiles(), File()));
    // With the library empty, the file's macros are foreign, so they are added under new ids.
    Macros().Clear();
    const uint32_t ownId = Profiles().CurrentCopy()->id;
    Profiles().dpiLevel = 6;
    ASSERT_TRUE(ImportProfile(Profiles(), File()));
    ASSERT_EQ(Macros().Count(), 2);
    const ProfileRecord now = *Profiles().CurrentCopy();
    // The profile keeps its own id; only the settings come from the file.
    EXPECT_EQ(now.id, ownId);
    EXPECT_NE(now.Key[0][0].dwMacroID, 0x1000u);
    // Keys that shared a macro in the file still share one after the ids are remapped, which is
    // why only two macros are added.
    EXPECT_EQ(now.Key[0][5].dwMacroID, now.Key[0][0].dwMacroID);
    EXPECT_TRUE(Macros().Contains(now.Key[0][1].dwMacroID));
    // The saved level of the file (-1 when exported) is not a level: 0.
    EXPECT_EQ(Profiles().dpiLevel.load(), 0);
}

TEST_F(ProfileTransfer, ImportRefusals)
{
    MacroKeys(1);
    Profiles().dpiLevel = 1;
    ASSERT_TRUE(ExportProfile(Profiles(), File()));
    const QByteArray good = test::ReadFile(File());
    const ProfileRecord before = *Profiles().CurrentCopy();

    QByteArray idZero = good;
    // Zeroing bytes 4 to 7 of the record gives the refusal the case list names as id 0.
    std::memset(idZero.data() + 4, 0, 4);
    QByteArray badMacro = good;
    std::memset(badMacro.data() + sizeof(ProfileRecord), 0x11, 4);  // macro magic
    struct Case {
        const char* name;
        QByteArray content;  // empty with `write` false: no file
        bool write;
        QString message;
    };
    // A missing file gives text tc_tip2 followed by " 2", or "Open Profile Err = 2" when the text
    // table lacks it.
    const QString openText = GetText("tc_tip2").isEmpty() ? QStringLiteral("Open Profile Err = 2")
                                                           : GetText("tc_tip2") + QStringLiteral(" 2");
    const Case cases[] = {
        {"missing", {}, false, openText},
        {"empty", {}, true, QStringLiteral("Read profile failed.")},
        {"id 0", idZero, true, TextOr("tc_tip3", "This is not a valid profile")},
        {"macro magic", badMacro, true, TextOr("tc_tip3", "This is not a valid profile")},
    };
    // Every case starts from an empty library and a fresh file, and every refusal must leave the
    // current profile byte for byte as it was.
    for (const Case& c : cases) {
        Macros().Clear();
        QFile::remove(File());
        if (c.write) {
            ASSERT_TRUE(test::WriteFile(File(), c.content));
        }
        const ProfileImport imported = ImportProfile(Profiles(), File());
        EXPECT_EQ(imported.outcome.result, ChangeResult::kRefused) << c.name;
        EXPECT_EQ(imported.outcome.message.value_or(ShownMessage{}).text, c.message) << c.name;
        const ProfileRecord now = *Profiles().CurrentCopy();
        EXPECT_EQ(std::memcmp(&now, &before, sizeof before), 0) << c.name;
    }
    EXPECT_TRUE(Logged("Add_Macro: FAILED, dwMagicNumber=0x11111111"));

    // The unchanged file still imports and restores level 1, the level saved at export.
    ASSERT_TRUE(test::WriteFile(File(), good));
    EXPECT_TRUE(ImportProfile(Profiles(), File()));
    EXPECT_EQ(Profiles().dpiLevel.load(), 1);
}

// A refused import changes nothing, also not the macro library: every macro the file would bring
// is checked before the first one is merged.
TEST_F(ProfileTransfer, ARefusedImportLeavesTheLibraryAsItWas)
{
    MacroKeys(3);
    ASSERT_TRUE(ExportProfile(Profiles(), File()));
    const QByteArray good = test::ReadFile(File());
    QByteArray badThird = good;
    // Only the third macro slot has its magic broken, so the first two are valid and must still
    // not be merged.
    std::memset(badThird.data() + sizeof(ProfileRecord) + 2 * sizeof(StMacro), 0x11, 4);  // macro magic
    const ProfileRecord before = *Profiles().CurrentCopy();
    struct Case {
        const char* name;
        QByteArray content;
        int libraryMacros;  // before the import: the first 0x1000 + n of the file's macros
        int filler;         // other macros, to fill the library
    };
    const Case cases[] = {
        {"the third macro is not a macro, the first is known", badThird, 1, 0},
        {"the third macro is not a macro, none is known", badThird, 0, 0},
        {"the two new macros do not fit", good, 1, kMacroLibraryMax - 2},
    };
    for (const Case& c : cases) {
        Macros().Clear();
        for (int i = 0; i < c.libraryMacros; ++i)
            AddMacro(uint32_t(0x1000 + i), QStringLiteral("kept%1").arg(i), kLoopCount, 7);
        for (int i = 0; i < c.filler; ++i)
            AddMacro(uint32_t(0x200000 + i), QStringLiteral("f%1").arg(i));
        const std::vector<StMacro> library = Macros().All();
        ASSERT_TRUE(test::WriteFile(File(), c.content));
        const ProfileImport imported = ImportProfile(Profiles(), File());
        EXPECT_FALSE(imported) << c.name;
        EXPECT_TRUE(imported.outcome.message) << c.name << ": the user is told why";
        const std::vector<StMacro> after = Macros().All();
        // The library after a refusal has the same size and the same bytes as before.
        ASSERT_EQ(after.size(), library.size()) << c.name;
        EXPECT_TRUE(library.empty() || std::memcmp(after.data(), library.data(), sizeof(StMacro) * library.size()) == 0)
            << c.name;
        const ProfileRecord now = *Profiles().CurrentCopy();
        EXPECT_EQ(std::memcmp(&now, &before, sizeof before), 0) << c.name;
    }
    EXPECT_TRUE(Logged("Add_Macro: FAILED, dwMagicNumber=0x11111111"));
    EXPECT_TRUE(Logged("ImportProfile: 2 new macro(s) do not fit into the macro library"));
}

// Indexes in an imported record come from outside: the code that uses them keeps them in range.
TEST_F(ProfileTransfer, WildIndexesInAnImportedRecordStayHarmless)
{
    ASSERT_TRUE(ExportProfile(Profiles(), File()));
    QByteArray image = test::ReadFile(File());
    ProfileRecord record{};
    std::memcpy(&record, image.constData(), sizeof record);
    // Every index that comes from the file is put out of range, and every key gets matrix 0xFFFF.
    record.currentKeySet = 77;
    record.dpiLevelCount = -3;
    record.savedDpiLevel = 1000;
    for (auto& set : record.Key)
        for (KeyAssignment& key : set)
            key.matrix = 0xFFFF;
    std::memcpy(image.data(), &record, sizeof record);
    ASSERT_TRUE(test::WriteFile(File(), image));
    // The import still succeeds. savedDpiLevel 1000 gives level 0, key set 77 reads as set 0, and
    // a count of -3 reads as 1.
    ASSERT_TRUE(ImportProfile(Profiles(), File()));
    EXPECT_EQ(Profiles().dpiLevel.load(), 0);
    const ProfileRecord now = *Profiles().CurrentCopy();
    EXPECT_EQ(now.KeySetIndex(), 0);
    EXPECT_EQ(now.LevelCount(), 1);
}

}  // namespace
}  // namespace zorvan
