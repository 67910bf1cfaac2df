// The bindings of applications to on-board profiles: the file people may edit by hand is read
// line by line, what it cannot mean is left out and said, what is written reads back the same,
// and a window finds its profile by either part of its class, without regard to case.
#include "profile/files/app_profiles.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace zorvan {
namespace {

// Writes the text to a file in a temporary folder of its own and loads it, so each call sees only
// the text it is given; problems, when given, receives one message per line that was left out.
AppProfiles Read(const QByteArray& text, QStringList* problems = nullptr)
{
    const test::TempDir dir;
    const QString path = dir.File("AppProfiles.txt");
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function and a
    // function returning AppProfiles cannot do that.
    EXPECT_TRUE(test::WriteFile(path, text));
    return LoadAppProfiles(path, problems);
}

TEST(AppProfilesFile, ReadsWhatItCanAndSaysWhichLinesItLeftOut)
{
    QStringList problems;
    const AppProfiles read = Read("# a comment\n"
                                  "\n"
                                  "follow on\n"
                                  "default 4\n"
                                  "2 firefox\n"
                                  "3   Counter-Strike 2  \n"
                                  "1 FIREFOX\n"  // the same application again: the later line holds
                                  "5 gimp\n"
                                  "x steam\n"
                                  "4\n"
                                  "follow maybe\n"
                                  "default 0\n"
                                  "2 #notaclass\n",
                                  &problems);
    // "follow on" holds because the later "follow maybe" is left out rather than read as off.
    EXPECT_TRUE(read.follow);
    EXPECT_FALSE(read.defaultProfile) << "the last default line was wrong and cleared it";
    // "1 FIREFOX" gives the firefox binding profile 1 but keeps the first line's spelling and
    // place, so two bindings remain, not three.
    ASSERT_EQ(read.bindings.size(), 2u);
    EXPECT_EQ(read.bindings[0].windowClass, QStringLiteral("firefox"));
    EXPECT_EQ(read.bindings[0].profile, 1);
    // The spaces around "Counter-Strike 2" are dropped and the one inside it is kept.
    EXPECT_EQ(read.bindings[1].windowClass, QStringLiteral("Counter-Strike 2"));
    EXPECT_EQ(read.bindings[1].profile, 3);
    EXPECT_EQ(problems, (QStringList{"line 8: expected a profile 1..4 and a window class",
                                     "line 9: expected a profile 1..4 and a window class",
                                     "line 10: expected a profile 1..4 and a window class",
                                     "line 11: follow wants on or off",
                                     "line 12: default wants a profile 1..4 or none",
                                     "line 13: expected a profile 1..4 and a window class"}));
}

TEST(AppProfilesFile, WhatIsSavedReadsBackTheSame)
{
    AppProfiles saved;
    saved.follow = true;
    saved.defaultProfile = 2;
    // BindApplication trims the name, so the saved class reads back as "Counter-Strike 2".
    ASSERT_TRUE(BindApplication(saved, QStringLiteral("  Counter-Strike 2 "), 4));
    ASSERT_TRUE(BindApplication(saved, QStringLiteral("steam_app_730"), 3));
    const test::TempDir dir;
    const QString path = dir.File("AppProfiles.txt");
    QString error;
    ASSERT_TRUE(SaveAppProfiles(path, saved, error)) << error.toStdString();
    QStringList problems;
    const AppProfiles read = LoadAppProfiles(path, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    EXPECT_EQ(read.follow, saved.follow);
    EXPECT_EQ(read.defaultProfile, saved.defaultProfile);
    ASSERT_EQ(read.bindings.size(), 2u);
    EXPECT_EQ(read.bindings[0].windowClass, QStringLiteral("Counter-Strike 2"));
    EXPECT_EQ(read.bindings[1].profile, 3);

    // A folder that does not exist makes the save fail, with a message in error.
    EXPECT_FALSE(SaveAppProfiles(dir.File("missing/AppProfiles.txt"), saved, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(LoadAppProfiles(dir.File("none.txt")).follow) << "no file: nothing bound, nothing followed";
}

TEST(AppProfilesFile, NamesTheFileCannotHoldAreRefused)
{
    // Empty, blank after trimming, broken over lines, holding a tab, or starting with '#': none of
    // these names could be written as one line that reads back as the same binding.
    for (const QString& name : {QString(), QStringLiteral("   "), QStringLiteral("two\nlines"),
                                QStringLiteral("tab\there"), QStringLiteral("#comment")}) {
        AppProfiles profiles;
        EXPECT_FALSE(BindApplication(profiles, name, 1)) << name.toStdString();
        EXPECT_TRUE(profiles.bindings.empty());
    }
}

TEST(AppProfilesFile, AWindowFindsItsProfile)
{
    AppProfiles profiles;
    BindApplication(profiles, QStringLiteral("firefox"), 2);
    BindApplication(profiles, QStringLiteral("XCalc"), 3);
    struct Case {
        const char* instance;
        const char* windowClass;
        std::optional<int> withDefault;
        std::optional<int> withoutDefault;
    };
    // "Firefox-esr" matches nothing, so the instance "firefox" finds the binding; "XCALC" with no
    // class finds XCalc because case is ignored.
    const Case cases[] = {
        {"Navigator", "firefox", 2, 2},  // by its class
        {"xcalc", "XCalc", 3, 3},
        {"firefox", "Firefox-esr", 2, 2},  // by its instance
        {"XCALC", "", 3, 3},               // without regard to case
        {"xterm", "XTerm", 1, std::nullopt},  // bound to nothing: the default, if any
        {"", "", 1, std::nullopt},
    };
    for (const Case& c : cases) {
        profiles.defaultProfile = 1;
        EXPECT_EQ(ProfileForWindow(profiles, c.instance, c.windowClass), c.withDefault) << c.instance;
        profiles.defaultProfile.reset();
        EXPECT_EQ(ProfileForWindow(profiles, c.instance, c.windowClass), c.withoutDefault) << c.instance;
    }
    // Unbinding ignores case too; the second call finds nothing left to remove and returns false.
    EXPECT_TRUE(UnbindApplication(profiles, QStringLiteral("FIREFOX")));
    EXPECT_FALSE(UnbindApplication(profiles, QStringLiteral("firefox")));
    EXPECT_EQ(ProfileForWindow(profiles, QStringLiteral("Navigator"), QStringLiteral("firefox")), std::nullopt);
}

}  // namespace
}  // namespace zorvan
