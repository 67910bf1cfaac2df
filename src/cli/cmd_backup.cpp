// zorvanctl backup FILE, restore FILE: the four on-board profiles of the mouse with the macros
// their keys use, kept in one checked file and written back. Progress goes to standard error.
#include "cli/cli.h"
#include "cli/mouse_command.h"

#include "profile/files/backup_file.h"
#include "profile/io/mouse_backup.h"

#include <QJsonArray>

#include <atomic>
#include <cstdio>
#include <memory>

namespace zorvan::cli {
namespace {

WholeMouseStep PrintStep(const char* command)
{
    return [command](const QString& step) {
        std::fprintf(stderr, "%s: %s\n", command, step.toUtf8().constData());
        std::fflush(stderr);
    };
}

QString ModelText(uint8_t cid, uint8_t mid)
{
    return QStringLiteral("%1:%2").arg(cid, 2, 16, QLatin1Char('0')).arg(mid, 2, 16, QLatin1Char('0'));
}

int Backup(CliContext& ctx)
{
    if (ctx.args.size() != 1)
        return ctx.UsageError(QStringLiteral("usage: backup FILE"));
    const QString path = ctx.args[0];
    int exitCode = kOk;
    const auto mouse = MouseCommand::Open(ctx, exitCode);
    if (!mouse)
        return exitCode;
    struct Shared {
        std::optional<MouseBackup> backup;
        QString error;
    };
    const auto shared = std::make_shared<Shared>();
    // The take-over has just read the active profile whole: the backup decodes it from those bytes.
    const auto abort = std::make_shared<std::atomic<bool>>(false);
    const bool read = mouse
                          ->Await<bool>([&](DeviceSession::Done done) {
                              mouse->Editor().BackUpWholeMouse(
                                  true, abort, PrintStep("backup"),
                                  [shared, done](const std::optional<MouseBackup>& backup, const QString& why) {
                                      shared->backup = backup;
                                      shared->error = why;
                                      done(backup.has_value());
                                  });
                          })
                          .value_or(false);
    abort->store(true);
    if (!read || !shared->backup) {
        mouse->Finish();
        return ctx.Fail(BackupFailedText(path, shared->error));
    }
    const MouseBackup& backup = *shared->backup;
    QString error;
    if (!SaveBackupFile(path, backup, error)) {
        mouse->Finish();
        return ctx.Fail(error);
    }
    if (mouse->Finish() != kOk)
        return kFailed;
    if (ctx.json) {
        QJsonArray profiles;
        for (size_t p = 0; p < backup.profiles.size(); ++p)
            profiles.append(QJsonObject{{QStringLiteral("profile"), int(p)},
                                        {QStringLiteral("current_dpi_level"), backup.profiles[p].currentDpiLevel},
                                        {QStringLiteral("macros"), int(backup.profiles[p].macros.size())}});
        ctx.PrintJson(QJsonObject{{QStringLiteral("file"), path},
                                  {QStringLiteral("cid"), backup.cid},
                                  {QStringLiteral("mid"), backup.mid},
                                  {QStringLiteral("active_profile"), backup.activeProfile},
                                  {QStringLiteral("profiles"), profiles}});
    } else {
        ctx.Print(QStringLiteral("backed up the four on-board profiles of the mouse %1 to %2")
                      .arg(ModelText(backup.cid, backup.mid), path));
    }
    return kOk;
}

int Restore(CliContext& ctx)
{
    QStringList args = ctx.args;
    const bool writeCheck = args.removeAll(QStringLiteral("--no-verify")) == 0;
    if (args.size() != 1)
        return ctx.UsageError(QStringLiteral("usage: restore FILE [--no-verify]"));
    const QString path = args[0];
    // The whole file is checked before the mouse is even asked.
    QString error;
    const std::optional<MouseBackup> loaded = LoadBackupFile(path, error);
    if (!loaded)
        return ctx.Fail(NothingRestoredText(error));
    int exitCode = kOk;
    // The profiles are replaced and the active one read afterwards: the take-over reads nothing.
    const auto mouse = MouseCommand::Open(ctx, exitCode, MouseNeeds{ReadScope::Nothing(), {}});
    if (!mouse)
        return exitCode;
    DeviceSession& session = mouse->Session();
    if (!BackupFitsModel(*loaded, mouse->Device(), error)) {
        mouse->Finish();
        return ctx.Fail(NothingRestoredText(QStringLiteral("%1 cannot be restored: %2").arg(path, error)));
    }
    bool refused = false;
    const auto failure = std::make_shared<QString>();
    const bool written = mouse
                             ->Await<bool>([&](DeviceSession::Done done) {
                                 refused = !MouseCommand::Told(mouse->Editor().RestoreWholeMouse(
                                     *loaded, writeCheck, {}, PrintStep("restore"),
                                     [failure, done](bool ok, const QString& why) {
                                         *failure = why;
                                         done(ok);
                                     }));
                                 if (refused)
                                     done(false);
                             })
                             .value_or(false);
    if (refused) {
        mouse->Finish();
        return kFailed;
    }
    if (!written) {
        mouse->Finish();
        return ctx.Fail(RestoreFailedText(path, *failure));
    }
    // The active profile is read back as a take-over reads it.
    session.SetReadScope(ReadScope::Whole());
    session.StartProfileRead();
    if (!mouse->WaitForRead()) {
        mouse->Finish();
        return ctx.Fail(QStringLiteral("%1 was restored, but the active profile could not be read back (run with -v for the log)").arg(path));
    }
    if (mouse->Finish() != kOk)
        return kFailed;
    if (ctx.json)
        mouse->PrintProfile();
    else
        ctx.Print(QStringLiteral("restored the four on-board profiles from %1").arg(path));
    return kOk;
}

const CommandRegistrar kBackup("backup", "  backup FILE         the four on-board profiles and their macros into one file", Backup);
const CommandRegistrar kRestore("restore",
                                "  restore FILE [--no-verify]\n"
                                "                      write the four on-board profiles of a backup back to the mouse,\n"
                                "                      each read back and compared unless --no-verify",
                                Restore);

}  // namespace
}  // namespace zorvan::cli
