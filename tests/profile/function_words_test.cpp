// The function words of zorvanctl and of profile documents: every word of the function
// catalogue is read into the pick the key page would receive, and the key that pick gives is
// printed with the same words; the lists in its messages keep their words and order.
#include "profile/rules/function_words.h"

#include "app/function_catalogue.h"
#include "profile/rules/profile_edits.h"
#include "profile/profile_fixture.h"

#include <gtest/gtest.h>

namespace zorvan {
namespace {

// Fixture with a sensor of known DPI steps, eight keys and three extra keys; every key set's first
// key is set to left click.
class FunctionWordsTest : public test::ProfileTest {
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        device_.Sensor = 0x3335;  // 100 .. 16000 in steps of 100
        device_.KeyCount = 8;
        device_.ExKeys = {0x101, 0x102, 0x103};
        profile_.magic = kProfileMagic;
        profile_.id = 0x123;
        for (auto& set : profile_.Key)
            set[0].dwFunID = kFunLeftClick;
    }

    // Clears error_ first, so any message after the call belongs to this parse alone.
    std::optional<PickedFunction> Parse(const QStringList& words)
    {
        error_.clear();
        return ParseFunction(words, device_, error_);
    }

    DeviceDescription device_{};
    ProfileRecord profile_{};
    // Stays empty; each pick receives it as the default key table.
    KeyTable defaults_{};
    QString error_;
};

// Builds the command words for a catalogue entry from its kind of details: fire takes count 3 and
// interval 20, snipe takes 800, and an extra key takes its code plus one, so code 0 is written as
// "1". Plain consumer-class entries are preceded by "media".
QStringList WordsFor(const FunctionEntry& f)
{
    const QString word = QLatin1String(f.word);
    switch (f.details) {
    case FunctionDetails::kFire: return {word, QStringLiteral("3"), QStringLiteral("20")};
    case FunctionDetails::kSnipe: return {word, QStringLiteral("800")};
    case FunctionDetails::kCombination: return {word, QStringLiteral("Ctrl+Shift+A")};
    case FunctionDetails::kMacro: return {word, QStringLiteral("Burst")};
    case FunctionDetails::kExtraKey: return {word, QString::number(f.Code() + 1)};
    default: return IsConsumerClass(f.Class()) ? QStringList{QStringLiteral("media"), word} : QStringList{word};
    }
}

// Entries without a word are skipped; each remaining entry is parsed, picked into key index 1,
// checked against the entry's function id, and must print back as exactly the same words.
TEST_F(FunctionWordsTest, EveryWordRoundTripsThroughTheKeyPageAndRead)
{
    AddMacro(0x0ABCDE, QStringLiteral("Burst"));
    int words = 0;
    for (const FunctionEntry& f : FunctionCatalogue()) {
        if (f.word == nullptr)
            continue;
        const QStringList args = WordsFor(f);
        SCOPED_TRACE(args.join(u' ').toStdString());
        const std::optional<PickedFunction> picked = Parse(args);
        ASSERT_TRUE(picked) << error_.toStdString();
        // Key index 1 starts with function 0, so each pick must report a change before the key is
        // read back.
        ASSERT_TRUE(PickFunction(profile_, 1, picked->code, picked->details, device_, defaults_).IsChanged());
        const KeyAssignment& key = profile_.Key[0][1];
        EXPECT_EQ(key.dwFunID, f.dwFunID);
        EXPECT_EQ(FunctionWords(key, device_), args.join(u' '));
        ++words;
    }
    // The total ties the test to the catalogue: adding or removing a word changes it.
    EXPECT_EQ(words, 38);  // 13 plain, 18 media and application keys, 7 with details
}

TEST_F(FunctionWordsTest, MessagesListTheWordsInTheirOrder)
{
    struct Case {
        QStringList args;
        const char* error;
    };
    const Case cases[] = {
        {{QStringLiteral("jump")},
         "unknown function 'jump'; functions: left, right, middle, forward, back, off, dpi-up, dpi-down, dpi-cycle, "
         "rate-switch, light-switch, light-on-off, profile-switch, fire COUNT INTERVAL, snipe DPI, combo KEYS, "
         "media NAME, macro NAME, extra N"},
        {{QStringLiteral("media"), QStringLiteral("left")},
         "media wants one of: media-select, play-pause, stop, previous, next, volume-up, volume-down, mute, mail, "
         "calculator, computer, search, home, web-back, web-forward, web-stop, refresh, favorites"},
        {{QStringLiteral("volume-up")}, "unknown function 'volume-up'; functions: left, right, middle, forward, back, "
                                        "off, dpi-up, dpi-down, dpi-cycle, rate-switch, light-switch, light-on-off, "
                                        "profile-switch, fire COUNT INTERVAL, snipe DPI, combo KEYS, media NAME, "
                                        "macro NAME, extra N"},
        {{QStringLiteral("left"), QStringLiteral("now")}, "usage: assign KEY left"},
        {{QStringLiteral("snipe"), QStringLiteral("150")},
         "snipe wants one of the values 100, 200 .. 1100 that the sensor offers"},
        {{QStringLiteral("extra"), QStringLiteral("4")}, "extra wants N = 1..3"},
    };
    // Each bad argument list must give no pick and exactly the listed message.
    for (const Case& c : cases) {
        EXPECT_FALSE(Parse(c.args)) << c.error;
        EXPECT_EQ(error_.toStdString(), c.error);
    }
}

TEST_F(FunctionWordsTest, FunctionsWithoutAWordArePrintedAsTheirCode)
{
    // Each id here must print as 0x followed by eight zero-padded lowercase hex digits, so
    // 0x080000AB prints as "0x080000ab".
    for (const uint32_t id : {0x01000016u, 0x080000ABu, 0x080000ADu, 0x0B000003u, 0x04000030u}) {
        KeyAssignment key{};
        key.dwFunID = id;
        EXPECT_EQ(FunctionWords(key, device_), QStringLiteral("0x%1").arg(id, 8, 16, QLatin1Char('0')));
    }
}

}  // namespace
}  // namespace zorvan
