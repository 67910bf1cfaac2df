/*
 * Implements zorvanctl's shared frame. CliContext sends results to standard output and messages to
 * standard error, returning kFailed or kUsage as the exit code. LoadProductData must succeed
 * before a command uses the configuration or the data folder. FileWriteProblem checks whether a
 * path can be written by briefly creating a probe file next to it.
 */
#include "cli/cli.h"

#include "app/configuration.h"
#include "app/log.h"
#include "app/message_box.h"
#include "app/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace zorvan::cli {

void CliContext::PrintJson(const QJsonObject& document) const
{
    const QByteArray text = QJsonDocument(document).toJson(QJsonDocument::Indented);
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
}

void CliContext::Print(const QString& line) const
{
    // The text is converted with toUtf8, so non-ASCII names print as UTF-8.
    std::printf("%s\n", line.toUtf8().constData());
}

void CliContext::Warn(const QString& message) const
{
    std::fprintf(stderr, "zorvanctl: %s\n", message.toUtf8().constData());
}

int CliContext::Fail(const QString& message) const
{
    Warn(message);
    return kFailed;
}

int CliContext::UsageError(const QString& message) const
{
    std::fprintf(stderr, "zorvanctl: %s\n", message.toUtf8().constData());
    // When no command word is known, only the general help is suggested.
    if (command.isEmpty())
        std::fprintf(stderr, "Try 'zorvanctl --help'.\n");
    else
        std::fprintf(stderr, "Try 'zorvanctl help %s' or 'zorvanctl --help'.\n", command.toUtf8().constData());
    return kUsage;
}

bool LoadProductData(CliContext& ctx)
{
    const QString cfg = ctx.appDir + QStringLiteral("cfg.ini");
    // The file is checked before loading so that a missing cfg.ini gets its own message pointing
    // to --app-dir.
    if (!QFileInfo(cfg).isFile()) {
        ctx.Fail(QStringLiteral("cannot read %1: no such file (use --app-dir DIR to name the folder that holds cfg.ini)")
                     .arg(cfg));
        return false;
    }
    bool loaded = false;
    {
        // Messages shown during the load are gathered in this block and printed on standard error,
        // each marked with cfg.ini.
        MessageCollector messages;
        loaded = LoadConfiguration(cfg, DefaultLogFile());
        for (const ShownMessage& m : messages.Messages())
            std::fprintf(stderr, "zorvanctl: cfg.ini: %s: %s\n", m.caption.toUtf8().constData(),
                         m.text.toUtf8().constData());
    }
    if (!loaded) {
        ctx.Fail(QStringLiteral("%1: Data Init failed (run 'zorvanctl cfg-check %1' for details)").arg(cfg));
        return false;
    }
    // Options().appdir is only known after a successful load, so the default data folder can be
    // fixed only here.
    if (!ctx.dataDirGiven)
        ctx.dataDir = DataDirFor(Options().appdir);
    Paths().appDir = ctx.appDir;
    Paths().dataDir = ctx.dataDir;
    Paths().logFile = DefaultLogFile();
    MakeDataDir(ctx.dataDir);
    return true;
}

std::optional<QString> FileWriteProblem(const QString& path)
{
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("the folder %1 does not exist").arg(folder);
    if (file.isDir())
        return QStringLiteral("it is a folder");
    // An existing file that cannot be written is reported with the system's text for EACCES.
    if (file.exists() && !file.isWritable())
        return QString::fromLocal8Bit(std::strerror(EACCES));
    // A file the system lets us make beside it says that the folder takes new files.
    const QByteArray probe =
        QFile::encodeName(QDir(folder).filePath(QStringLiteral(".zorvanctl-%1.probe").arg(getpid())));
    // O_EXCL makes sure an existing file of the same name is never opened or truncated, and the
    // pid in the name keeps parallel runs apart. For example, for /home/u/out.xml the probe is
    // /home/u/.zorvanctl-1234.probe, which is removed at once.
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    ::unlink(probe.constData());
    return std::nullopt;
}

}  // namespace zorvan::cli
