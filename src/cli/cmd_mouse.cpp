// zorvanctl read, profile N, restore-defaults, export, import: the profile as the device
// session reads it, switches it, resets it, and moves it to and from a file.
#include "cli/cli.h"
#include "cli/mouse_command.h"

#include "app/configuration.h"
#include "profile/files/profile_transfer.h"

#include <QFile>
#include <QFileInfo>

namespace zorvan::cli {
namespace {

// Refuses any argument, then opens the mouse command, prints the profile it holds and ends with
// whatever Finish returns as the exit code.
int Read(CliContext& ctx)
{
    if (!ctx.args.isEmpty())
        return ctx.UsageError(QStringLiteral("read takes no arguments"));
    int exitCode = kOk;
    // Open gives back an empty handle when the command cannot go on and leaves the exit code to
    // return in exitCode; every command in this file follows that pattern.
    const auto mouse = MouseCommand::Open(ctx, exitCode);
    if (!mouse)
        return exitCode;
    mouse->PrintProfile();
    return mouse->Finish();
}

int Profile(CliContext& ctx)
{
    // Anything but exactly one argument leaves n empty and ends in the usage error below; "profile
    // 3" gives n = 3, while "profile 3 4" gives nothing.
    const auto n = ctx.args.size() == 1 ? ParseNumber(ctx.args[0]) : std::nullopt;
    if (!n || *n < 1 || *n > 4)
        return ctx.UsageError(QStringLiteral("profile wants an on-board profile N = 1..4"));
    int exitCode = kOk;
    const auto mouse = MouseCommand::Open(ctx, exitCode);
    if (!mouse)
        return exitCode;
    // Profiles count from 1 for the user and from 0 for the editor, so "profile 4" selects index
    // 3.
    const int index = int(*n) - 1;
    // The editor's outcome comes back through the done callback; an empty optional is treated
    // below like a switch that was not made.
    const std::optional<ChangeOutcome> switched =
        mouse->AwaitChange([&](ChangeDone done) { mouse->Editor().SelectProfile(index, std::move(done)); });
    // A refused switch ends with kFailed and no message of its own here; a switch that was simply
    // not made gets the message below.
    if (switched && switched->result == ChangeResult::kRefused)
        return kFailed;
    if (!switched || !switched->Made())
        return ctx.Fail(QStringLiteral("the mouse did not switch to profile %1 (run with -v for the log)").arg(*n));
    // A switch that was made is not yet a read profile: the profile is printed only once
    // WaitForRead succeeds.
    if (!mouse->WaitForRead())
        return ctx.Fail(QStringLiteral("profile %1 is active, but it could not be read (run with -v for the log)").arg(*n));
    mouse->PrintProfile();
    return mouse->Finish();
}

int RestoreDefaults(CliContext& ctx)
{
    if (!ctx.args.isEmpty())
        return ctx.UsageError(QStringLiteral("restore-defaults takes no arguments"));
    int exitCode = kOk;
    const auto mouse = MouseCommand::Open(ctx, exitCode);
    if (!mouse)
        return exitCode;
    // A false answer from Told ends the command with kFailed and adds no message here.
    if (!MouseCommand::Told(mouse->Editor().RestoreDefaults()))
        return kFailed;
    // When the defaults are not applied, Finish still runs to end the session, but its result is
    // ignored and the exit code is kFailed.
    if (mouse->WaitApplied() != kOk) {
        mouse->Finish();
        return kFailed;
    }
    if (mouse->Finish() != kOk)
        return kFailed;
    // The success line comes only after Finish returned kOk, so it is never printed for a session
    // that ended badly.
    mouse->Report(QStringLiteral("profile 1 is back to its defaults and the mouse restored its own"));
    return kOk;
}

int Export(CliContext& ctx)
{
    if (ctx.args.size() != 1)
        return ctx.UsageError(QStringLiteral("usage: export FILE"));
    // The destination is checked before the mouse is opened, so a path that cannot be written
    // fails without touching the device.
    if (const std::optional<QString> problem = FileWriteProblem(ctx.args[0]))
        return ctx.Fail(QStringLiteral("cannot write %1: %2").arg(ctx.args[0], *problem));
    int exitCode = kOk;
    const auto mouse = MouseCommand::Open(ctx, exitCode);
    if (!mouse)
        return exitCode;
    // The failing result tells the two messages apart: kFailed means the file could not be
    // written, and any other failing result is reported as no profile to export.
    if (const ChangeOutcome exported = MouseCommand::Told(mouse->Editor().ExportProfile(ctx.args[0])); !exported) {
        mouse->Finish();
        return ctx.Fail(exported.result == ChangeResult::kFailed
                            ? QStringLiteral("cannot write %1 (run with -v for the log)").arg(ctx.args[0])
                            : QStringLiteral("there is no profile to export"));
    }
    if (mouse->Finish() != kOk)
        return kFailed;
    // In JSON mode the exported profile is printed instead of the text line.
    if (!ctx.json)
        ctx.Print(QStringLiteral("exported the active profile to %1").arg(ctx.args[0]));
    else
        mouse->PrintProfile();
    return kOk;
}

int Import(CliContext& ctx)
{
    if (ctx.args.size() != 1)
        return ctx.UsageError(QStringLiteral("usage: import FILE"));
    // The file is opened only to test that it can be read, and it closes when the if ends. The
    // reason given is picked in order: a folder, then an existing file with the error string from
    // its failed open, then no such file.
    if (QFile file(ctx.args[0]); !QFileInfo(ctx.args[0]).isFile() || !file.open(QIODevice::ReadOnly))
        return ctx.Fail(QStringLiteral("cannot read %1: %2")
                            .arg(ctx.args[0], QFileInfo(ctx.args[0]).isDir() ? QStringLiteral("it is a folder")
                                              : QFileInfo::exists(ctx.args[0]) ? file.errorString()
                                                                                : QStringLiteral("no such file")));
    int exitCode = kOk;
    const auto mouse = MouseCommand::Open(ctx, exitCode);
    if (!mouse)
        return exitCode;
    // Written whatever ApplyNow says. A write that fails leaves the mouse with part of the
    // profile: that is a failure, whatever the local store holds.
    const ProfileImport imported = mouse->Editor().ImportProfile(ctx.args[0]);
    // The value Told returns is not used here; the outcome is judged through imported just below.
    MouseCommand::Told(imported.outcome);
    if (!imported) {
        mouse->Finish();
        // An outcome that carries a message ends with a plain kFailed; one without a message is
        // reported as no profile to import into.
        return imported.outcome.message ? kFailed : ctx.Fail(QStringLiteral("there is no profile to import into"));
    }
    // Finish runs even when the write was not applied. If either one fails, the mouse may hold
    // only part of the file, so the user is told to import it again.
    const int applied = mouse->WaitApplied();
    if (mouse->Finish() != kOk || applied != kOk) {
        ctx.Fail(QStringLiteral("the mouse did not take all of %1; import it again once the mouse answers").arg(ctx.args[0]));
        return kFailed;
    }
    if (ctx.json)
        mouse->PrintProfile();
    else
        ctx.Print(QStringLiteral("imported %1 into on-board profile %2").arg(ctx.args[0]).arg(
            mouse->Editor().View().index + 1));
    return kOk;
}

// These namespace-scope registrars are built during static initialization, and each one ties a
// command word to its help and its function.
const CommandRegistrar kRead("read",
                             CommandHelp{"read", "read the active on-board profile into the local store and print it",
                                         "Shows what the model has: settings and lighting zones it lacks are left out.\n"
                                         "JSON: {\"profile\", \"current_dpi_level\", \"record\": {...}} with every field of\n"
                                         "the profile record."},
                             Read);
const CommandRegistrar kProfile("profile",
                                CommandHelp{"profile N", "make on-board profile N (1..4) active, then read it"}, Profile);
const CommandRegistrar kRestore("restore-defaults",
                                CommandHelp{"restore-defaults", "reset profile 1 to its defaults and reset the mouse"},
                                RestoreDefaults);
const CommandRegistrar kExport("export",
                               CommandHelp{"export FILE", "the active profile and its macros to a .qxa file",
                                           "The folder of FILE must exist; an existing FILE is replaced."},
                               Export);
const CommandRegistrar kImport("import",
                               CommandHelp{"import FILE", "a .qxa profile file into the active profile, written to the mouse",
                                           "Its macros join the macro library; what does not fit the model is fitted\n"
                                           "and said on standard error."},
                               Import);

}  // namespace
}  // namespace zorvan::cli
