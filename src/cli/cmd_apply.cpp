// zorvanctl apply FILE.json: a profile document as `read --json` prints it, applied by changing
// only what differs, each change made as its single command makes it (`set`, `light`,
// `assign`), through the settings editor. The whole document is checked on a copy first, so a
// document that any rule refuses (no left click left, a value the sensor does not offer) changes
// nothing.
#include "cli/cli.h"
#include "profile/rules/profile_document.h"
#include "cli/mouse_command.h"

#include "app/configuration.h"

#include <QFile>

#include <cstdio>

namespace zorvan::cli {
namespace {

std::optional<QByteArray> ReadDocument(const QString& path, QString& error)
{
    QFile file;
    const bool opened = path == QStringLiteral("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                    : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // A pipe gives its bytes in pieces.
    QByteArray bytes;
    while (bytes.size() <= kMaxProfileDocumentSize) {
        const QByteArray piece = file.read(kMaxProfileDocumentSize + 1 - bytes.size());
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (bytes.size() > kMaxProfileDocumentSize) {
        error = QStringLiteral("%1 is larger than a profile document can be").arg(path);
        return std::nullopt;
    }
    return bytes;
}

// The document read over the current profile; nothing with the failure printed.
std::optional<ProfileDocument> ReadOverCurrent(CliContext& ctx, const ProfileView& view, const QString& path,
                                               const QByteArray& json)
{
    if (!view.profile) {
        ctx.Fail(QStringLiteral("there is no profile to apply %1 to").arg(path));
        return std::nullopt;
    }
    QString error;
    std::optional<ProfileDocument> document = ReadProfileDocument(json, *view.profile, view.dpiLevel, error);
    if (!document)
        ctx.Fail(QStringLiteral("%1: %2; nothing was changed").arg(path, error));
    return document;
}

int Apply(CliContext& ctx)
{
    QStringList args = ctx.args;
    const bool writeCheck = args.removeAll(QStringLiteral("--no-verify")) == 0;
    if (args.size() != 1)
        return ctx.UsageError(QStringLiteral("usage: apply FILE.json [--no-verify] (FILE - reads standard input)"));
    const QString path = args[0];
    QString error;
    const std::optional<QByteArray> json = ReadDocument(path, error);
    if (!json)
        return ctx.Fail(error);
    int exitCode = kOk;
    const auto mouse = MouseCommand::Open(ctx, exitCode);
    if (!mouse)
        return exitCode;
    std::optional<ProfileDocument> document = ReadOverCurrent(ctx, mouse->Editor().View(), path, *json);
    if (!document) {
        mouse->Finish();
        return kFailed;
    }
    // A document of another on-board profile makes that one active first, as `profile N` does.
    if (document->profile && *document->profile != mouse->Editor().View().index) {
        const int index = *document->profile;
        const std::optional<ChangeOutcome> switched =
            mouse->AwaitChange([&](ChangeDone done) { mouse->Editor().SelectProfile(index, std::move(done)); });
        if (!switched || !switched->Made() || !mouse->WaitForRead()) {
            mouse->Finish();
            return switched && switched->result == ChangeResult::kRefused
                       ? kFailed
                       : ctx.Fail(QStringLiteral("the mouse did not switch to profile %1 (run with -v for the log)").arg(index + 1));
        }
        document = ReadOverCurrent(ctx, mouse->Editor().View(), path, *json);
        if (!document) {
            mouse->Finish();
            return kFailed;
        }
    }
    const ProfileView view = mouse->Editor().View();
    const ProfileRecord current = *view.profile;
    const int level = view.dpiLevel;
    const DeviceDescription device = mouse->Device();
    const EditContext context = ConfiguredEditContext(device, mouse->Session().UnderPid());
    QString problem;
    const std::optional<std::vector<DocumentChange>> changes = PlanDocument(current, level, *document, context, problem);
    if (!changes) {
        mouse->Finish();
        return ctx.Fail(QStringLiteral("%1: %2; nothing was changed").arg(path, problem));
    }
    if (changes->empty()) {
        if (mouse->Finish() != kOk)
            return kFailed;
        if (ctx.json)
            mouse->PrintProfile();
        else
            ctx.Print(QStringLiteral("nothing to change: the profile already is as %1 says").arg(path));
        return kOk;
    }
    QStringList made;
    for (const DocumentChange& change : *changes) {
        // The apply worker reads what it wrote back (unless --no-verify).
        const std::optional<ChangeOutcome> result = mouse->AwaitChange(
            [&](ChangeDone done) { mouse->Editor().ChangeToDocument(change, writeCheck, std::move(done)); });
        if (!result || !result->Made()) {
            mouse->Finish();
            return ctx.Fail(QStringLiteral("%1: %2 was not taken; %3 of %4 change(s) made before it")
                                .arg(path, change.field)
                                .arg(made.size())
                                .arg(changes->size()));
        }
        made << change.field;
    }
    const int applied = Options().ApplyNow != 0 ? mouse->WaitApplied() : kOk;
    if (mouse->Finish() != kOk || applied != kOk)
        return ctx.Fail(QStringLiteral("the mouse did not take all of %1; apply it again once the mouse answers").arg(path));
    if (ctx.json) {
        mouse->PrintProfile();
        return kOk;
    }
    ctx.Print(QStringLiteral("applied %1 change(s) from %2: %3").arg(made.size()).arg(path, made.join(QStringLiteral(", "))));
    if (Options().ApplyNow == 0)
        ctx.Print(QStringLiteral("(ApplyNow is 0 in cfg.ini: kept in the local store, not sent to the mouse)"));
    return kOk;
}

const CommandRegistrar kApply("apply",
                              "  apply FILE.json [--no-verify]\n"
                              "                      change the active profile to a document as `read --json` prints it\n"
                              "                      (only what differs; - reads standard input)",
                              Apply);

}  // namespace
}  // namespace zorvan::cli
