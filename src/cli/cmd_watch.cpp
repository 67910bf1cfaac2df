// zorvanctl watch SECONDS: take the mouse over as the GUI does and report what happens to it,
// one line each, for SECONDS: the profile reads, what the mouse reports by itself (DPI level,
// polling rate, lighting), the battery, its unplugging and its coming back (taken over and read
// again). The device monitor, the find timer and the take-over run as in the GUI.
#include "cli/cli.h"
#include "cli/mouse_command.h"

#include "app/device_description.h"
#include "text/language_texts.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QTimer>

#include <cstdio>

namespace zorvan::cli {
namespace {

// One day in seconds, 86400, which also keeps the timer's 86,400,000 ms inside an int.
constexpr int kMaxSeconds = 24 * 3600;

int Watch(CliContext& ctx)
{
    // "watch 0", "watch 86401" and a missing or extra argument all end in the usage error.
    const auto seconds = ctx.args.size() == 1 ? ParseNumber(ctx.args[0]) : std::nullopt;
    if (!seconds || *seconds < 1 || *seconds > kMaxSeconds)
        return ctx.UsageError(QStringLiteral("watch wants SECONDS (1..%1)").arg(kMaxSeconds));
    // Each line as it happens, also into a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int exitCode = kOk;
    const auto mouse = MouseCommand::Open(ctx, exitCode);
    if (!mouse)
        return exitCode;
    DeviceSession& session = mouse->Session();

    // Events are only collected in JSON mode and printed as one object at the end; text mode
    // prints each line as it happens.
    QJsonArray events;
    const auto report = [&](const QString& text, QJsonObject event) {
        if (ctx.json)
            events.append(event);
        else
            ctx.Print(text);
    };
    // The text line counts profiles from 1 and the JSON object from 0. It runs once right away for
    // the read that Open made, then again on each profileRead signal.
    const auto profileRead = [&] {
        const int index = mouse->Editor().View().index;
        report(QStringLiteral("profile %1 read").arg(index + 1),
               {{QStringLiteral("event"), QStringLiteral("profile-read")}, {QStringLiteral("profile"), index}});
    };
    profileRead();

    // The loop is the context of every connection below, so they are dropped when it is destroyed
    // as Watch returns, before the mouse handle they refer to.
    QEventLoop loop;
    bool closed = false;
    QObject::connect(&session, &DeviceSession::profileRead, &loop, profileRead);
    QObject::connect(&session, &DeviceSession::deviceLost, &loop, [&] {
        report(QStringLiteral("mouse gone"), {{QStringLiteral("event"), QStringLiteral("gone")}});
    });
    // Reports only when the session is connected. CID and MID are shown as two-digit hexadecimal
    // (7 becomes "07") and stay plain numbers in JSON.
    QObject::connect(&session, &DeviceSession::deviceChanged, &loop, [&] {
        const DeviceDescription& device = mouse->Device();
        if (session.Connected())
            report(QStringLiteral("mouse %1:%2 taken over")
                       .arg(device.CID, 2, 16, QLatin1Char('0'))
                       .arg(device.MID, 2, 16, QLatin1Char('0')),
                   {{QStringLiteral("event"), QStringLiteral("taken-over")},
                    {QStringLiteral("cid"), device.CID},
                    {QStringLiteral("mid"), device.MID}});
    });
    // The signal's level counts from 0; the text line adds 1.
    QObject::connect(&session, &DeviceSession::dpiLevelChanged, &loop, [&](int level) {
        report(QStringLiteral("DPI level %1").arg(level + 1),
               {{QStringLiteral("event"), QStringLiteral("dpi-level")}, {QStringLiteral("level"), level}});
    });
    // The rate is reported as the code the session gives, not converted to Hz.
    QObject::connect(&session, &DeviceSession::pollingRateChanged, &loop, [&](int code) {
        report(QStringLiteral("polling rate code %1").arg(code),
               {{QStringLiteral("event"), QStringLiteral("polling-rate")}, {QStringLiteral("code"), code}});
    });
    QObject::connect(&session, &DeviceSession::lightingChanged, &loop, [&] {
        report(QStringLiteral("lighting changed"), {{QStringLiteral("event"), QStringLiteral("lighting")}});
    });
    QObject::connect(&session, &DeviceSession::dpiLightingChanged, &loop, [&] {
        report(QStringLiteral("DPI lighting changed"), {{QStringLiteral("event"), QStringLiteral("dpi-lighting")}});
    });
    QObject::connect(&session, &DeviceSession::powerRead, &loop, [&](bool charging, int level) {
        // "%1%%2" first becomes "80%%2", so a charging mouse at 80 gives "battery 80%, charging"
        // and one that is not charging gives "battery 80%".
        report(QStringLiteral("battery %1%%2").arg(level).arg(charging ? QStringLiteral(", charging") : QString()),
               {{QStringLiteral("event"), QStringLiteral("battery")},
                {QStringLiteral("level"), level},
                {QStringLiteral("charging"), charging}});
    });
    // Ends the watch early. The message comes from the text key, and closed forces kFailed
    // whatever Finish returns.
    QObject::connect(&session, &DeviceSession::closeRequested, &loop, [&](const QString& textKey) {
        ctx.Fail(GetText(TextKey::Named(textKey.toStdString())).trimmed());
        closed = true;
        loop.quit();
    });
    // Ends the loop after SECONDS unless closeRequested ended it first.
    QTimer::singleShot(int(*seconds) * 1000, &loop, &QEventLoop::quit);
    loop.exec();

    // The JSON object is printed even after an early close.
    if (ctx.json)
        ctx.PrintJson(QJsonObject{{QStringLiteral("events"), events}});
    // Finish always runs, and its result becomes the exit code unless the session asked to close.
    const int finished = mouse->Finish();
    return closed ? kFailed : finished;
}

// Registered with a preformatted help string instead of a CommandHelp.
const CommandRegistrar kWatch("watch",
                              "  watch SECONDS       take the mouse over and report what happens to it: profile\n"
                              "                      reads, DPI level, polling rate, lighting, battery, unplug and\n"
                              "                      plug back",
                              Watch);

}  // namespace
}  // namespace zorvan::cli
