/*
 * Builds zorvanctl's help output from the command table and a few fixed paragraphs: the version
 * line, the plain-text overview, one command's help, a roff man page and a bash completion script.
 * The global-option table and the paragraphs on numbers and exit status feed both the overview and
 * the man page, so editing one changes both. The completion script is derived from each command's
 * usage strings: WordsOf reads lowercase literals, "|" alternatives, FILE/CFG/XML placeholders and
 * --options out of them. How those usage strings are spelled therefore decides what bash offers
 * after each word.
 */
#include "cli/help_text.h"

#include <QRegularExpression>

#include <map>
#include <set>

#ifndef ZORVAN_VERSION
// Without a build-supplied version the text reads "zorvanctl unknown"; VersionText pastes this
// macro next to a string literal, so it has to be a string literal itself.
#define ZORVAN_VERSION "unknown"
#endif

namespace zorvan::cli {
namespace {

// One row of the global-option table, shown by both the overview and the man page in the table's
// order.
struct GlobalOption {
    // The option as typed, with any argument after a space; BashCompletion offers only the part
    // before the first space, without commas and without "[=FILE]".
    const char* form;
    const char* meaning;
};

// Changing --app-dir, --data-dir or --model here also requires changing the hand-written skip and
// completion cases in the bash script, which name them literally.
constexpr GlobalOption kGlobalOptions[] = {
    {"--app-dir DIR", "the application folder (cfg.ini, text.xml, language folders, skins)"},
    {"--data-dir DIR", "the user's data folder (local profile store, macro folder, lang.ini)"},
    {"--emulate[=FILE]", "use the emulated mouse; FILE keeps its state between calls"},
    {"--model CID:MID", "with --emulate: the model it reports (hex, e.g. 1a:05)"},
    {"--pid2", "with --emulate: it appears under cfg.ini's PID2, which leaves its sleep time and "
               "light-off setting free to change"},
    {"--json", "machine-readable output: exactly one JSON document on standard output"},
    {"-v", "also print the program's log to standard error"},
    {"--version", "print the version and exit"},
    {"--help, -h", "print this help and exit (after a command: that command's help)"},
};

// Shared by the overview's last line and the man page's EXIT STATUS section.
constexpr const char* kExitStatus =
    "0 success; 1 the operation failed (no mouse, the mouse refused, a file could not be read or "
    "written, a check failed); 2 usage error (unknown command or option, a missing or wrong "
    "argument), reported before the mouse is touched.";

// Appears only in the man page, under THE RUNNING WINDOW.
constexpr const char* kOneOwner =
    "One program talks to a mouse at a time. While the zorvan window runs, it owns the mouse: a "
    "command that needs the mouse borrows it from the window, which first finishes the write or "
    "read under way and lets go of the mouse; the command then works alone, prints what it prints "
    "when the window does not run, and gives the mouse back when it ends, whereupon the window reads "
    "the mouse again and shows what the command changed. Commands started meanwhile have the mouse "
    "in turn. Without a window, a command waits up to five seconds for another command that has the "
    "mouse, then fails naming it. The lock is a file in $XDG_RUNTIME_DIR; with --emulate=FILE the "
    "mouse is the one kept in FILE, so zorvanctl --emulate=FILE and the window started with "
    "ZORVAN_EMULATE=FILE share it. The window is also on the session bus as org.zorvan.Zorvan, "
    "object /org/zorvan/Mouse, interface org.zorvan.Mouse1: the mouse's model, battery, active "
    "profile and DPI level, the profile as the JSON of read --json (GetProfile), the switch of "
    "the active profile (SetActiveProfile), a document as apply takes it, given as its text "
    "(Apply), and the whole-mouse backup and restore to and from a file named by its absolute "
    "path (Backup, Restore; the restore asks no question), e.g. busctl --user call "
    "org.zorvan.Zorvan /org/zorvan/Mouse org.zorvan.Mouse1 SetActiveProfile i 2. These calls "
    "answer once the mouse has done it; a refused one answers with the D-Bus error "
    "org.zorvan.Mouse1.Error.Refused and the message zorvanctl prints, and writes nothing.";

// Appears only in the man page, under PROFILES PER APPLICATION.
constexpr const char* kFollowFocus =
    "The running window can make an on-board profile active whenever a bound application has the "
    "focus, and a default profile for every other window: see app-profile, or the dialog \"Per "
    "application\" on the window's buttons page. The bindings are kept in AppProfiles.txt in the "
    "data folder, one \"N window-class\" line per application after \"follow on|off\" and "
    "\"default N|none\"; the window reads the file again whenever it changes. It switches once "
    "the focus has stayed on one window for 300 ms, never while the program's own window is in "
    "front, and through the same path as a profile switch in the window. It learns the focus from "
    "X11 (_NET_ACTIVE_WINDOW and WM_CLASS) and, on KDE Plasma under Wayland, from a KWin script "
    "(zorvan-focus, in the user's KWin scripts) that it installs and loads when following is on. "
    "GNOME under Wayland tells no program which window has the focus: there, bind a launcher or a "
    "keyboard shortcut to zorvanctl profile N.";

// Printed in both the overview and the man page's description.
constexpr const char* kNumbers =
    "Numbers are decimal, or hexadecimal with 0x. Keys count 1..16, DPI levels 1..8, on-board "
    "profiles 1..4; colours are written RRGGBB.";

// Column where summaries start in the overview: a lone usage of 30 characters fits, since 30 + 4 =
// 34, but one of 31 does not, so its summary moves to the next line.
constexpr int kSummaryColumn = 34;

// Roff: backslashes and hyphens escaped, and no line may start with a dot or a quote.
QString Roff(const QString& text)
{
    // Backslashes are escaped before hyphens, because otherwise the "\-" just added would turn
    // into "\e-".
    QString out = text;
    out.replace(u'\\', QStringLiteral("\\e")).replace(u'-', QStringLiteral("\\-"));
    // Roff reads a line starting with '.' or a quote as a request, so such lines get the
    // zero-width "\&" in front, e.g. ".ini" becomes "\&.ini".
    QStringList lines = out.split(u'\n');
    for (QString& line : lines)
        if (line.startsWith(u'.') || line.startsWith(u'\''))
            line.prepend(QStringLiteral("\\&"));
    return lines.join(u'\n');
}

// The words of a usage form after the command word.
QStringList UsageWords(const QString& usage)
{
    // Empty pieces from double spaces are dropped and the first word (the command name) is
    // skipped, so "light ZONE MODE" gives ZONE and MODE.
    return usage.split(u' ', Qt::SkipEmptyParts).mid(1);
}

bool IsLiteral(const QString& word)
{
    // A literal is a word the user types as is: lowercase letters, digits, '.', '-' and '|' for
    // alternatives. "on|off" matches; placeholders such as N or bracketed words do not.
    static const QRegularExpression literal(QStringLiteral("^[a-z0-9][a-z0-9|.-]*$"));
    return literal.match(word).hasMatch();
}

bool NamesFile(const QString& word)
{
    // FILE, CFG or XML, bare or in brackets, marks a position where bash should complete file
    // names.
    static const QRegularExpression file(QStringLiteral("^\\[?(FILE|CFG|XML)\\]?$"));
    return file.match(word).hasMatch();
}

// Completion of one command: literals at argument position 1, literals at position 2 after
// each first word, the positions that name files, and the options.
struct CommandWords {
    // Literals offered as the first argument, with alternatives split apart.
    std::set<QString> first;
    // For each first literal, the literals offered as the second argument.
    std::map<QString, std::set<QString>> second;
    std::set<QString> filesAfter;  // first words (or "" for position 1) after which a file follows
    // Every --option found anywhere in the command's usage forms.
    std::set<QString> options;
};

CommandWords WordsOf(const CommandEntry& command)
{
    // Options are collected from the whole usage string, including optional ones in brackets,
    // before positional words are picked out.
    static const QRegularExpression option(QStringLiteral("--[a-z][a-z0-9-]*"));
    CommandWords words;
    for (const QString& usage : command.usage) {
        const QStringList w = UsageWords(usage);
        for (auto it = option.globalMatch(usage); it.hasNext();)
            words.options.insert(it.next().captured());
        // Words starting with "--" or "[-" are left out, so an option between arguments does not
        // shift the position count.
        QStringList args;
        for (const QString& word : w)
            if (!word.startsWith(QStringLiteral("[-")) && !word.startsWith(QStringLiteral("--")))
                args << word;
        // A usage form with no positional word adds nothing but its options.
        if (args.isEmpty())
            continue;
        // A file at position 1 is recorded even though the word is no literal, under the empty key
        // that BashCompletion turns into "files=1" at position 1.
        if (NamesFile(args[0]))
            words.filesAfter.insert(QString());
        // A placeholder first word gives no literals, and none for position 2 either, since the
        // second-position words are keyed by a first literal.
        if (!IsLiteral(args[0]))
            continue;
        // Each alternative of "a|b" is its own first word and receives the same second-position
        // words.
        const QStringList firsts = args[0].split(u'|');
        for (const QString& first : firsts) {
            words.first.insert(first);
            if (args.size() < 2)
                continue;
            if (NamesFile(args[1]))
                words.filesAfter.insert(first);
            else if (IsLiteral(args[1]))
                for (const QString& second : args[1].split(u'|'))
                    words.second[first].insert(second);
        }
    }
    return words;
}

// A std::set is ordered and holds no duplicates, so the words come out sorted and each appears
// only once.
QString Join(const std::set<QString>& words)
{
    return QStringList(words.begin(), words.end()).join(u' ');
}

}  // namespace

// The version is joined to the literal at compile time.
QString VersionText()
{
    return QStringLiteral("zorvanctl " ZORVAN_VERSION);
}

QString OverviewText()
{
    // The overview lists the global options first, then each command with its summary, then the
    // numbers rule and the exit codes.
    QString text = QStringLiteral("Usage: zorvanctl [GLOBAL OPTIONS] COMMAND [ARGUMENTS]\n\nGlobal options:\n");
    for (const GlobalOption& o : kGlobalOptions)
        text += QStringLiteral("  %1 %2\n").arg(QLatin1String(o.form), -20).arg(QLatin1String(o.meaning));
    text += QStringLiteral("\nCommands:\n");
    for (const auto& [name, command] : CommandTable()) {
        // One short usage form shares its line with the summary.
        if (command.usage.size() == 1 && command.usage[0].size() + 4 <= kSummaryColumn) {
            // The padding is kSummaryColumn minus the two-space indent, 32, so the summary starts
            // in column 34.
            text += QStringLiteral("  %1%2\n").arg(command.usage[0], -(kSummaryColumn - 2)).arg(command.summary);
            continue;
        }
        // With several usage forms, or one that is too long, each form gets a line of its own and
        // the summary follows on a line indented 34 spaces.
        for (const QString& usage : command.usage)
            text += QStringLiteral("  %1\n").arg(usage);
        text += QString(kSummaryColumn, u' ') + command.summary + u'\n';
    }
    // The two-argument arg fills both markers in one pass, so text put in for %1 is never searched
    // for %2.
    text += QStringLiteral("\n'zorvanctl help COMMAND' tells more about a command.\n%1\nExit codes: %2\n")
                .arg(QLatin1String(kNumbers), QLatin1String(kExitStatus));
    return text;
}

QString CommandHelpText(const CommandEntry& command)
{
    QString text = QStringLiteral("Usage:\n");
    // Each form is shown as a full command line, with the program name and the global-options
    // placeholder in front.
    for (const QString& usage : command.usage)
        text += QStringLiteral("  zorvanctl [GLOBAL OPTIONS] %1\n").arg(usage);
    text += u'\n' + command.summary + u'\n';
    // Details are optional; without any, the help ends with the summary.
    if (!command.details.isEmpty())
        text += u'\n' + command.details + u'\n';
    return text;
}

QString ManPage()
{
    // The date field is left empty and the version line fills the source field.
    QString man = QStringLiteral(".TH ZORVANCTL 1 \"\" \"%1\" \"User Commands\"\n").arg(Roff(VersionText()));
    // These lines are written as raw roff with their escapes already in place, so they must not go
    // through Roff.
    man += QStringLiteral(".SH NAME\nzorvanctl \\- configure a Zorvan wireless gaming mouse from a shell\n");
    man += QStringLiteral(".SH SYNOPSIS\n.B zorvanctl\n[\\fIGLOBAL OPTIONS\\fR] \\fICOMMAND\\fR [\\fIARGUMENTS\\fR]\n");
    man += QStringLiteral(".SH DESCRIPTION\n%1\n").arg(Roff(QStringLiteral(
        "zorvanctl does from a shell what the zorvan program does with the mouse and its files: it reads "
        "and changes the settings of the mouse's active on-board profile by the same rules, keeps the "
        "same local profile store and macro library, and checks a product's data files.")));
    man += QStringLiteral(".PP\n%1\n").arg(Roff(QLatin1String(kNumbers)));
    man += QStringLiteral(".SH GLOBAL OPTIONS\n");
    // One .TP tagged paragraph per option: the option form in bold as the tag, its meaning as the
    // body.
    for (const GlobalOption& o : kGlobalOptions)
        man += QStringLiteral(".TP\n.B %1\n%2\n").arg(Roff(QLatin1String(o.form)), Roff(QLatin1String(o.meaning)));
    man += QStringLiteral(".SH COMMANDS\n");
    for (const auto& [name, command] : CommandTable()) {
        man += QStringLiteral(".TP\n");
        // The first usage is the .TP tag; each further usage is added with .TQ as another tag of
        // the same paragraph.
        for (int i = 0; i < command.usage.size(); ++i)
            man += (i == 0 ? QString() : QStringLiteral(".TQ\n")) + QStringLiteral(".B %1\n").arg(Roff(command.usage[i]));
        man += Roff(command.summary) + u'\n';
        if (!command.details.isEmpty())
            man += QStringLiteral(".IP\n.nf\n%1\n.fi\n").arg(Roff(command.details));
    }
    man += QStringLiteral(".SH THE RUNNING WINDOW\n%1\n").arg(Roff(QLatin1String(kOneOwner)));
    man += QStringLiteral(".SH PROFILES PER APPLICATION\n%1\n").arg(Roff(QLatin1String(kFollowFocus)));
    man += QStringLiteral(".SH EXIT STATUS\n%1\n").arg(Roff(QLatin1String(kExitStatus)));
    man += QStringLiteral(".SH SEE ALSO\n.BR zorvan (1)\n");
    return man;
}

QString BashCompletion()
{
    QString commands;
    QString cases;
    for (const auto& [name, command] : CommandTable()) {
        // Command names separated by spaces; the trailing space is trimmed where the list goes
        // into the script.
        commands += name + u' ';
        const CommandWords words = WordsOf(command);
        QString second;
        // One case arm per first literal, listing the words offered right after it.
        for (const auto& [first, next] : words.second)
            second += QStringLiteral("                %1) w=\"%2\" ;;\n").arg(first, Join(next));
        // The empty key means a file at position 1 and is handled in the n == 1 branch below; bash
        // runs only the first matching arm, so a first word that also has literals at position 2
        // gets those literals rather than files.
        for (const QString& first : words.filesAfter)
            if (!first.isEmpty())
                second += QStringLiteral("                %1) files=1 ;;\n").arg(first);
        // Each command's arm sets its options and the position 1 words, and adds a position 2
        // branch only when some first word has follow-up words.
        cases += QStringLiteral("        %1)\n            opts=\"%2\"\n").arg(name, Join(words.options));
        cases += QStringLiteral("            if [[ $n -eq 1 ]]; then w=\"%1\"; %2\n")
                     .arg(Join(words.first), words.filesAfter.count(QString()) ? QStringLiteral("files=1; ") : QString());
        if (!second.isEmpty())
            cases += QStringLiteral("            elif [[ $n -eq 2 ]]; then\n                case $first in\n%1"
                                    "                esac\n")
                         .arg(second);
        cases += QStringLiteral("            fi ;;\n");
    }
    QString globals;
    for (const GlobalOption& o : kGlobalOptions)
        globals += QString::fromLatin1(o.form).section(u' ', 0, 0).remove(u',').remove(QStringLiteral("[=FILE]")) + u' ';
    // The script skips global options to find the command word; --app-dir, --data-dir and --model
    // take a separate value, so they skip two words. For "zorvanctl --json light m", COMP_CWORD is
    // 3: the loop passes --json, stops at light (i = 2), and n = 1 offers light's first words
    // matching "m". -o filenames makes bash quote matches and mark directories.
    QString script = QStringLiteral(
        "# bash completion for zorvanctl (made by 'zorvanctl help --bash-completion')\n"
        "_zorvanctl()\n"
        "{\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} i=1\n"
        "    while [[ $i -lt $COMP_CWORD ]]; do\n"
        "        case ${COMP_WORDS[i]} in\n"
        "            --app-dir|--data-dir|--model) i=$((i + 2)) ;;\n"
        "            -*) i=$((i + 1)) ;;\n"
        "            *) break ;;\n"
        "        esac\n"
        "    done\n"
        "    if [[ $i -ge $COMP_CWORD ]]; then\n"
        "        case ${COMP_WORDS[COMP_CWORD - 1]} in\n"
        "            --app-dir|--data-dir) COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n"
        "            --model) return ;;\n"
        "        esac\n"
        "        COMPREPLY=($(compgen -W \"%1%2\" -- \"$cur\"))\n"
        "        return\n"
        "    fi\n"
        "    local cmd=${COMP_WORDS[i]} first=${COMP_WORDS[i + 1]} n=$((COMP_CWORD - i)) w=\"\" opts=\"\" files=0\n"
        "    case $cmd in\n"
        "%3"
        "    esac\n"
        "    if [[ $cur == -* ]]; then\n"
        "        COMPREPLY=($(compgen -W \"$opts --help --json\" -- \"$cur\"))\n"
        "    elif [[ $files -eq 1 ]]; then\n"
        "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
        "    else\n"
        "        COMPREPLY=($(compgen -W \"$w\" -- \"$cur\"))\n"
        "    fi\n"
        "}\n"
        "complete -o filenames -F _zorvanctl zorvanctl\n")
                         .arg(globals, commands.trimmed(), cases);
    // The script is returned as text; nothing is installed or run here.
    return script;
}

}  // namespace zorvan::cli
