// zorvanctl app-profile: the bindings of applications to on-board profiles that the running
// window follows (profile/files/app_profiles). The window sees the file change and follows the
// new bindings at once; these commands never need the mouse.
#include "cli/cli.h"

#include "profile/files/app_profiles.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace zorvan::cli {
namespace {

// Every subcommand that changes a binding ends here: the whole file is written from the in-memory
// bindings, and a failure exits with kFailed and the writer's error text.
int Save(CliContext& ctx, const AppProfiles& profiles)
{
    QString error;
    if (!SaveAppProfiles(AppProfilesFile(), profiles, error))
        return ctx.Fail(QStringLiteral("cannot write %1: %2").arg(AppProfilesFile(), error));
    return kOk;
}

int List(CliContext& ctx, const AppProfiles& profiles)
{
    // In JSON, default is null when no default profile is set, and each binding becomes an object
    // with class and profile.
    if (ctx.json) {
        QJsonArray bindings;
        for (const AppBinding& binding : profiles.bindings)
            bindings.append(QJsonObject{{QStringLiteral("class"), binding.windowClass},
                                        {QStringLiteral("profile"), binding.profile}});
        ctx.PrintJson(QJsonObject{
            {QStringLiteral("follow"), profiles.follow},
            {QStringLiteral("default"), profiles.defaultProfile ? QJsonValue(*profiles.defaultProfile) : QJsonValue()},
            {QStringLiteral("bindings"), bindings}});
        return kOk;
    }
    ctx.Print(QStringLiteral("follow: %1").arg(profiles.follow ? QStringLiteral("on") : QStringLiteral("off")));
    ctx.Print(QStringLiteral("default: %1")
                  .arg(profiles.defaultProfile ? QString::number(*profiles.defaultProfile) : QStringLiteral("none")));
    for (const AppBinding& binding : profiles.bindings)
        ctx.Print(QStringLiteral("%1: %2").arg(binding.windowClass).arg(binding.profile));
    return kOk;
}

// Accepts decimal or 0x forms of 1 to 4; for example, "0x2" gives 2, while "0" and "5" give
// nothing.
std::optional<int> ProfileArgument(const QString& text)
{
    const std::optional<int> n = ParseInt(text);
    return n && *n >= 1 && *n <= 4 ? n : std::nullopt;
}

int AppProfileCommand(CliContext& ctx)
{
    // With no words at all, value(0) is empty, so the command falls through to the final usage
    // error. The product data is still loaded first, even for a malformed command.
    const QString sub = ctx.args.value(0);
    const qsizetype words = ctx.args.size();
    if (!LoadProductData(ctx))
        return kFailed;
    QStringList problems;
    // Problem entries are only warned about, so a later Save writes back just the bindings that
    // were kept.
    AppProfiles profiles = LoadAppProfiles(AppProfilesFile(), &problems);
    for (const QString& problem : problems)
        ctx.Warn(QStringLiteral("%1: %2 (left out)").arg(AppProfilesFile(), problem));

    // Each subcommand needs exactly its number of words, so extra or missing words also fall
    // through to the usage error.
    if (sub == QStringLiteral("list") && words == 1)
        return List(ctx, profiles);
    if (sub == QStringLiteral("add") && words == 3) {
        const std::optional<int> profile = ProfileArgument(ctx.args[2]);
        // The profile number is checked before the class, so a bad N gets its own message even
        // when the class is also bad.
        if (!profile)
            return ctx.UsageError(QStringLiteral("app-profile add wants an on-board profile N = 1..4"));
        if (!BindApplication(profiles, ctx.args[1], *profile))
            return ctx.UsageError(
                QStringLiteral("app-profile add wants a window class: one line, not empty, not starting with #"));
        return Save(ctx, profiles);
    }
    if (sub == QStringLiteral("remove") && words == 2) {
        // Removing a class that has no binding is a failure (kFailed), not a usage error.
        if (!UnbindApplication(profiles, ctx.args[1]))
            return ctx.Fail(QStringLiteral("no application '%1' is bound to a profile").arg(ctx.args[1]));
        return Save(ctx, profiles);
    }
    if (sub == QStringLiteral("default") && words == 2) {
        const std::optional<int> profile = ProfileArgument(ctx.args[1]);
        // The word "none" leaves profile empty, which clears the default; any other word that is
        // not a number is a usage error.
        if (!profile && ctx.args[1] != QStringLiteral("none"))
            return ctx.UsageError(QStringLiteral("app-profile default wants an on-board profile N = 1..4 or none"));
        profiles.defaultProfile = profile;
        return Save(ctx, profiles);
    }
    // Only "on" and "off" are accepted; any other value falls through to the usage error.
    if (sub == QStringLiteral("follow") && words == 2 &&
        (ctx.args[1] == QStringLiteral("on") || ctx.args[1] == QStringLiteral("off"))) {
        profiles.follow = ctx.args[1] == QStringLiteral("on");
        return Save(ctx, profiles);
    }
    return ctx.UsageError(QStringLiteral("app-profile wants list, add CLASS N, remove CLASS, default N|none or follow on|off"));
}

// This namespace-scope object registers the command when the program's statics are initialised,
// before main runs.
const CommandRegistrar kRegister(
    "app-profile",
    CommandHelp{"app-profile list\n"
                "app-profile add CLASS N\n"
                "app-profile remove CLASS\n"
                "app-profile default N|none\n"
                "app-profile follow on|off",
                "the on-board profile the running window makes active while an application has the focus",
                "CLASS is the application's window class (the second word xprop shows for WM_CLASS, or the\n"
                "first; case does not matter); quote it when it has spaces. N is an on-board profile 1..4.\n"
                "default: the profile for every other window (none: leave the profile as it is).\n"
                "follow on|off: whether the window switches at all. The bindings are kept in AppProfiles.txt\n"
                "in the data folder; a running window follows a change at once.\n"
                "Example: zorvanctl app-profile add firefox 2 && zorvanctl app-profile follow on"},
    AppProfileCommand);

}  // namespace
}  // namespace zorvan::cli
