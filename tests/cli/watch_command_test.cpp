// zorvanctl watch against the emulated mouse: what it reports in its time, and its arguments.
// (Unplugging and plugging back while it runs are tested through the kernel in tests/kernel.)
#include "zorvanctl_runner.h"

#include <QJsonArray>

#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace zorvan {
namespace {

using test::CliResult;
using test::ZorvanctlRunner;

TEST(WatchCommand, ReportsTheTakeOverReadAndEndsAfterItsTime)
{
    ZorvanctlRunner cli;
    // Moves the mouse to its next profile first, so watch has a changed profile to report.
    ASSERT_EQ(cli.Run({"emulator", "press", "profile-next"}).exitCode, 0);
    const CliResult text = cli.Run({"watch", "1"});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    // The first thing watch reports is reading the profile it finds as it takes the mouse over.
    EXPECT_TRUE(text.out.startsWith(QStringLiteral("profile 2 read\n"))) << text.out.toStdString();

    // The same run in JSON mode, which collects what watch reports into an "events" array.
    const QJsonArray events = cli.Json({"watch", "1"}).value("events").toArray();
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events[0].toObject().value("event").toString(), QStringLiteral("profile-read"));
    // The text showed profile 2, while JSON gives the profile number counted from 0, so it is 1
    // here.
    EXPECT_EQ(events[0].toObject().value("profile").toInt(), 1);
}

TEST(WatchCommand, WantsItsTime)
{
    ZorvanctlRunner cli;
    // A missing time, zero, a non-number, an extra argument, and 86401, one past the seconds of a
    // day, are all usage errors.
    for (const QStringList& args : {QStringList{"watch"}, QStringList{"watch", "0"}, QStringList{"watch", "soon"},
                                    QStringList{"watch", "1", "2"}, QStringList{"watch", "86401"}}) {
        const CliResult result = cli.Run(args);
        EXPECT_EQ(result.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("watch wants SECONDS"))) << result.err.toStdString();
    }
}

TEST(WatchCommand, WithoutAMouseItFailsInsteadOfWaiting)
{
    ZorvanctlRunner cli;
    // Turns off the emulated mouse's link so no mouse is found.
    ASSERT_EQ(cli.Run({"emulator", "link", "off"}).exitCode, 0);
    // Asked for 30 seconds, watch must end at once with exit 1 instead of waiting that long.
    const CliResult result = cli.Run({"watch", "30"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("no supported mouse found"))) << result.err.toStdString();
}

TEST(WatchCommand, HoldsTheMouseAnotherCommandWaitsThenSaysWho)
{
    ZorvanctlRunner cli;
    ASSERT_EQ(cli.Run({"read"}).exitCode, 0);
    // Runs watch for 8 seconds on another thread, so it holds the mouse while the read below runs.
    std::future<CliResult> watching = std::async(std::launch::async, [&] { return cli.Run({"watch", "8"}); });
    // The pause gives watch time to take the mouse before the second command tries.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const CliResult other = cli.Run({"read"});
    EXPECT_EQ(other.exitCode, 1);
    // The message names the program and process that hold the mouse, then tells the user to retry.
    EXPECT_TRUE(other.err.startsWith(QStringLiteral("zorvanctl: the mouse is in use by zorvanctl (process ")))
        << other.err.toStdString();
    EXPECT_TRUE(other.err.endsWith(QStringLiteral("); try again when it has finished\n"))) << other.err.toStdString();
    // get() waits for the watch to finish its 8 seconds, after which it must have succeeded.
    EXPECT_EQ(watching.get().exitCode, 0);
    // The lock is released when watch exits, so a later read goes through.
    EXPECT_EQ(cli.Run({"read"}).exitCode, 0) << "the mouse is free once the watch has ended";
}

}  // namespace
}  // namespace zorvan
