// zorvanctl set ..., light ...: the settings of the DPI and performance page and of the
// lighting page, changed by the pages' own rules and written as the pages write them. The
// arguments are checked against the model (model_check.h) before the mouse's profile is read;
// only the settings part of it is read.
#include "cli/cli.h"
#include "cli/model_check.h"
#include "cli/mouse_command.h"

#include "app/configuration.h"

namespace zorvan::cli {
namespace {

// What one `set` word does: its arguments checked into an edit, and the line reported.
struct Setting {
    // A callable on an EditTarget that captures the parsed values. Set hands it both to the model
    // check, through CheckSetting, and to Change, so the check and the write apply the same rule.
    ProfileEdit edit;
    // Passed to Report only after Change returns kOk.
    QString report;
    bool separateY = false;  // `set dpi` with a Y value: the model must have separate X/Y
    bool power = false;      // sleep time or light-off: locked while the mouse is found under PID
};

// a[0] picks the setting. Each branch checks the number of words before it parses them. On any
// error it returns nullopt and sets usage to the exit code of the usage error.
std::optional<Setting> ParseSetting(CliContext& ctx, const QStringList& a, int& usage)
{
    const QString what = a.value(0);
    // Shows the synopsis with the words given after the setting name; "set dpi 2 abc" gives
    // "usage: set dpi LEVEL X [Y] (got '2 abc')".
    const auto fail = [&](const char* synopsis) -> std::optional<Setting> {
        usage = ctx.UsageError(QStringLiteral("usage: set %1%2")
                                   .arg(QLatin1String(synopsis))
                                   .arg(a.size() > 1 ? QStringLiteral(" (got '%1')").arg(a.mid(1).join(u' ')) : QString()));
        return std::nullopt;
    };
    // Shared by the words that take a single on|off. The report echoes the word as typed, so "set
    // ripple on" reports "ripple control on".
    const auto onOff = [&](const char* synopsis, Edit (*fn)(ProfileRecord&, bool, const DeviceDescription&),
                           const char* label) -> std::optional<Setting> {
        const auto on = a.size() == 2 ? ParseOnOff(a[1]) : std::nullopt;
        if (!on)
            return fail(synopsis);
        // Aggregate initialization of edit and report; separateY and power keep their false
        // defaults.
        return Setting{[fn, v = *on](EditTarget& t) { return fn(t.profile, v, t.device); },
                       QStringLiteral("%1 %2").arg(QLatin1String(label), a[1])};
    };
    if (what == QStringLiteral("dpi")) {
        if (a.size() < 3 || a.size() > 4)
            return fail("dpi LEVEL X [Y]");
        // A word that does not parse becomes 0, which the check below refuses just as it refuses a
        // literal 0, so "dpi 0 800" and "dpi x 800" both end in a usage error. Negative numbers
        // are not refused here.
        const int level = ParseInt(a[1]).value_or(0);
        const int x = ParseInt(a[2]).value_or(0);
        // Without a Y, y copies x, so the zero check covers it too.
        const int y = a.size() == 4 ? ParseInt(a[3]).value_or(0) : x;
        if (level == 0 || x == 0 || y == 0)
            return fail("dpi LEVEL X [Y]");
        // Set only when a Y was written, even one equal to X: "dpi 2 1600 1600" still needs a
        // model with separate X and Y values.
        const std::optional<int> separateY = a.size() == 4 ? std::optional<int>(y) : std::nullopt;
        return Setting{[level, x, separateY](EditTarget& t) {
                           // "dpi 2 1600" edits level index 1 with X 1600 and no Y value.
                           return SetDpiValue(t.profile, level - 1, x, separateY, t.device, t.sensors);
                       },
                       QStringLiteral("DPI level %1: %2%3").arg(level).arg(x).arg(separateY ? QStringLiteral(" x %1").arg(y) : QString()),
                       separateY.has_value()};
    }
    if (what == QStringLiteral("levels")) {
        const auto n = a.size() == 2 ? ParseInt(a[1]) : std::nullopt;
        if (!n)
            return fail("levels N");
        return Setting{[n = *n](EditTarget& t) {
                           // Passes SyncChangeDpiLevel from the options as a bool, non-zero
                           // meaning true, together with the current DPI level.
                           return SetLevelCount(t.profile, n, t.device, t.options.SyncChangeDpiLevel != 0, t.dpiLevel);
                       },
                       QStringLiteral("%1 DPI level(s) in use").arg(*n)};
    }
    if (what == QStringLiteral("current-level")) {
        const auto n = a.size() == 2 ? ParseInt(a[1]) : std::nullopt;
        if (!n)
            return fail("current-level L");
        // The level is not range-checked here and reaches SetCurrentLevel minus one, so 3 becomes
        // index 2.
        return Setting{[l = *n - 1](EditTarget& t) { return SetCurrentLevel(t.profile, l, t.device, t.dpiLevel); },
                       QStringLiteral("current DPI level %1").arg(*n)};
    }
    if (what == QStringLiteral("xy"))
        return onOff("xy on|off", &SetXYSeparate, "separate X/Y");
    if (what == QStringLiteral("dpi-colour")) {
        if (a.size() != 3)
            return fail("dpi-colour LEVEL RRGGBB");
        const auto level = ParseInt(a[1]);
        const auto colour = ParseColour(a[2]);
        if (!level || !colour)
            return fail("dpi-colour LEVEL RRGGBB");
        // The level is stored from 0 while the report echoes the colour word exactly as typed.
        return Setting{[l = *level - 1, c = *colour](EditTarget& t) { return SetDpiColour(t.profile, l, c, t.device); },
                       QStringLiteral("DPI level %1 colour %2").arg(*level).arg(a[2])};
    }
    if (what == QStringLiteral("rate")) {
        const auto hz = a.size() == 2 ? ParseInt(a[1]) : std::nullopt;
        if (!hz)
            return fail("rate 125|250|500|1000");
        // Any integer gets past parsing; the values in the synopsis are not enforced here.
        return Setting{[hz = *hz](EditTarget& t) { return SetPollingRate(t.profile, hz, t.device); },
                       QStringLiteral("polling rate %1 Hz").arg(*hz)};
    }
    if (what == QStringLiteral("lod")) {
        const auto mm = a.size() == 2 ? ParseInt(a[1]) : std::nullopt;
        if (!mm)
            return fail("lod 1|2");
        return Setting{[mm = *mm](EditTarget& t) { return SetLod(t.profile, mm, t.device); },
                       QStringLiteral("lift-off distance %1 mm").arg(*mm)};
    }
    if (what == QStringLiteral("ripple"))
        return onOff("ripple on|off", &SetRipple, "ripple control");
    if (what == QStringLiteral("angle-snap"))
        return onOff("angle-snap on|off", &SetAngleSnapping, "angle snapping");
    if (what == QStringLiteral("debounce")) {
        const auto ms = a.size() == 2 ? ParseInt(a[1]) : std::nullopt;
        if (!ms)
            return fail("debounce MS");
        // Unlike the other settings, debounce also receives the configuration options.
        return Setting{[ms = *ms](EditTarget& t) { return SetDebounce(t.profile, ms, t.device, t.options); },
                       QStringLiteral("debounce %1 ms").arg(*ms)};
    }
    if (what == QStringLiteral("sleep")) {
        const auto seconds = a.size() == 2 ? ParseInt(a[1]) : std::nullopt;
        if (!seconds)
            return fail("sleep SECONDS");
        // The fourth field marks a power setting, which Set refuses under PID before any change is
        // made.
        return Setting{[s = *seconds](EditTarget& t) { return SetSleepTime(t.profile, s, t.device, t.underPid); },
                       QStringLiteral("sleep time %1 s").arg(*seconds), false, true};
    }
    if (what == QStringLiteral("light-off")) {
        const auto on = a.size() == 2 ? ParseOnOff(a[1]) : std::nullopt;
        if (!on)
            return fail("light-off on|off");
        return Setting{[on = *on](EditTarget& t) { return SetLightOffMoving(t.profile, on, t.device, t.underPid); },
                       QStringLiteral("light off while moving %1").arg(a[1]), false, true};
    }
    // Reached for any first word that none of the branches above matches.
    usage = ctx.UsageError(QStringLiteral("unknown setting '%1'; settings: dpi, levels, current-level, xy, dpi-colour, "
                                          "rate, lod, ripple, angle-snap, debounce, sleep, light-off")
                               .arg(what));
    return std::nullopt;
}

// The argument check against the model: the setting's rule on the model's own profile.
ModelVerdict CheckSetting(const Setting& setting, const DeviceDescription& device)
{
    // Tested before CheckForModel, so a Y value on a model whose ShowXY is 0 gets this message
    // rather than the edit's own verdict.
    if (setting.separateY && device.ShowXY == 0)
        return ModelVerdict::Usage(QStringLiteral("this model has no separate X and Y DPI values: give LEVEL and one value"));
    return CheckForModel(device, setting.edit);
}

// Parses the setting, opens the mouse with a settings-only read and the model check, refuses a
// power setting under PID, then writes the change.
int Set(CliContext& ctx)
{
    int usage = kOk;
    std::optional<Setting> setting = ParseSetting(ctx, ctx.args, usage);
    if (!setting)
        return usage;
    int exitCode = kOk;
    // The check captures the parsed setting by reference and is handed to Open along with the read
    // scope.
    const MouseNeeds needs{ReadScope::Settings(),
                           [&](const DeviceDescription& device) { return CheckSetting(*setting, device); }};
    const auto mouse = MouseCommand::Open(ctx, exitCode, needs);
    if (!mouse)
        return exitCode;
    const bool underPid = mouse->Session().UnderPid();
    // Finish still runs before the refusal, so the session is ended even though nothing was
    // written.
    if (setting->power && underPid) {
        mouse->Finish();
        // VID, PID and PID2 are shown as four-digit hexadecimal padded with zeros; a PID of 0x5
        // prints as "0005".
        return ctx.Fail(QStringLiteral("the %1 setting is locked while the mouse is connected under product id PID "
                                       "(%2:%3 in cfg.ini); it can be changed while the mouse is connected under "
                                       "its other product id, PID2 (%4)")
                            .arg(ctx.args[0] == QStringLiteral("sleep") ? QStringLiteral("sleep time")
                                                                        : QStringLiteral("light-off"))
                            .arg(Options().VID, 4, 16, QLatin1Char('0'))
                            .arg(Options().PID, 4, 16, QLatin1Char('0'))
                            .arg(Options().PID2, 4, 16, QLatin1Char('0')));
    }
    // The exit code of Change is returned as it is, and the report line is printed only on kOk.
    const int result = mouse->Change(setting->edit);
    if (result == kOk)
        mouse->Report(setting->report);
    return result;
}

int Light(CliContext& ctx)
{
    // A working copy from which each option and its value is removed, so that only the zone and
    // the mode are left.
    QStringList a = ctx.args;
    LightChange change;
    // An absent option returns true and leaves into empty. A present one parses the word after it,
    // removes both words (or only the flag when it comes last) and returns whether a number was
    // parsed. Only the first occurrence of each option is handled.
    const auto option = [&](const QString& name, std::optional<int>& into) {
        const qsizetype at = a.indexOf(name);
        if (at < 0)
            return true;
        into = at + 1 < a.size() ? ParseInt(a[at + 1]) : std::nullopt;
        a.remove(at, std::min<qsizetype>(2, a.size() - at));
        return into.has_value();
    };
    // && stops at the first failed option, so later options are left unparsed and unremoved; ok is
    // false by then, and the usage error follows anyway.
    bool ok = option(QStringLiteral("--speed"), change.speed) && option(QStringLiteral("--brightness"), change.brightness) &&
              option(QStringLiteral("--parameter"), change.parameter);
    // --colour is handled apart because its value is a colour rather than an integer, and only
    // while ok still holds.
    if (const qsizetype at = a.indexOf(QStringLiteral("--colour")); ok && at >= 0) {
        const auto colour = at + 1 < a.size() ? ParseColour(a[at + 1]) : std::nullopt;
        ok = colour.has_value();
        change.colour = colour;
        a.remove(at, std::min<qsizetype>(2, a.size() - at));
    }
    // After the options are removed, exactly two words must remain: "light logo breathing --speed
    // 3" leaves "logo breathing".
    const std::optional<LightZone> zone = ParseZone(a.value(0));
    if (!ok || !zone || a.size() != 2)
        return ctx.UsageError(QStringLiteral(
            "usage: light main|logo|dpi MODE [--speed N] [--brightness N] [--colour RRGGBB] [--parameter N]"));
    // The mode word is kept as typed and turned into an effect only inside the check.
    const QString modeWord = a[1];
    // Effects are named in the chosen language, which is known once the mouse command opens.
    const auto check = [&](const DeviceDescription& device) {
        // change.mode is written here, inside the check given to Open, and Change and the report
        // below read it afterwards.
        change.mode = ParseEffect(*zone, modeWord);
        // A word that names no effect at all is refused alike by every model.
        if (!change.mode)
            return ModelVerdict::Usage(QStringLiteral("unknown %1 lighting effect '%2'; the effects are %3")
                                           .arg(a[0], modeWord, EffectNames(*zone)));
        // Offered text is built only when the model offers effects for this zone, and is passed to
        // CheckForModel together with the edit.
        const QString offered = OfferedEffects(*zone, device).empty()
                                    ? QString()
                                    : QStringLiteral("the %1 lighting effects %2").arg(a[0], EffectList(*zone, device));
        // The same EditZone call that Change makes below, so the verdict is given on exactly the
        // edit that will be written.
        return CheckForModel(device, [&](EditTarget& t) { return EditZone(*zone, t.profile, change, t.device); }, offered);
    };
    int exitCode = kOk;
    const auto mouse = MouseCommand::Open(ctx, exitCode, MouseNeeds{ReadScope::Settings(), check});
    if (!mouse)
        return exitCode;
    const int result =
        mouse->Change([&](EditTarget& t) { return EditZone(*zone, t.profile, change, t.device); }, true);
    if (result == kOk)
        mouse->Report(QStringLiteral("%1 lighting: %2").arg(a[0], EffectName(*zone, *change.mode)));
    return result;
}

// Every synopsis line appears in the help in this order; the closing text states the rules for DPI
// values and levels.
const CommandRegistrar kSet("set",
                            CommandHelp{"set dpi LEVEL X [Y]\n"
                                        "set levels N\n"
                                        "set current-level L\n"
                                        "set xy on|off\n"
                                        "set dpi-colour LEVEL RRGGBB\n"
                                        "set rate 125|250|500|1000\n"
                                        "set lod 1|2\n"
                                        "set ripple on|off\n"
                                        "set angle-snap on|off\n"
                                        "set debounce MS\n"
                                        "set sleep SECONDS\n"
                                        "set light-off on|off",
                                        "change a setting of the active profile and write it to the mouse",
                                        "DPI values are those the model's sensor offers (a value it does not offer is\n"
                                        "refused with the nearest one); Y only on models with separate X and Y values,\n"
                                        "once 'set xy on'. LEVEL counts from 1 to the model's number of levels.\n"
                                        "Only the settings part of the profile is read from the mouse first.\n"
                                        "Example: zorvanctl set dpi 2 1600"},
                            Set);
const CommandRegistrar kLight("light",
                              CommandHelp{"light main|logo|dpi MODE [--speed N] [--brightness N] [--colour RRGGBB] [--parameter N]",
                                          "lighting of a zone: its effect and what the effect offers",
                                          "MODE is the effect by number or by its name in the chosen language (spaces\n"
                                          "may be written '-'); 'off' or 0 turns the zone off. A usage error lists the\n"
                                          "effects the model offers. --speed and --brightness count 1..10 (logo speed\n"
                                          "1..5), --parameter 1..5 (DPI lighting effect 2).\n"
                                          "Example: zorvanctl light main breathing --colour ff0000"},
                              Light);

}  // namespace
}  // namespace zorvan::cli
