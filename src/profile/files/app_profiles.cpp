/*
 * Reads, writes and edits the application-profile bindings. LoadAppProfiles passes each line to
 * ReadLine, which sets follow or the default, or adds a binding through BindApplication, so a
 * loaded file obeys the same rules as an edit. SaveAppProfiles writes the same format back.
 * SameClass compares window classes without regard to case everywhere, so Find, BindApplication,
 * UnbindApplication and ProfileForWindow agree on what counts as one class.
 */
#include "profile/files/app_profiles.h"

#include "app/paths.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>

namespace zorvan {
namespace {

const QString kFollow = QStringLiteral("follow");
const QString kDefault = QStringLiteral("default");

// Only 1 to 4 is accepted; "0", "5" or "two" give nothing.
std::optional<int> ProfileNumber(const QString& word)
{
    bool ok = false;
    const int n = word.toInt(&ok);
    return ok && n >= 1 && n <= 4 ? std::optional<int>(n) : std::nullopt;
}

bool SameClass(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The first binding whose class matches regardless of case; BindApplication keeps at most one per
// class.
std::vector<AppBinding>::iterator Find(AppProfiles& profiles, const QString& windowClass)
{
    return std::find_if(profiles.bindings.begin(), profiles.bindings.end(),
                        [&](const AppBinding& b) { return SameClass(b.windowClass, windowClass); });
}

// One line of the file into `profiles`; what is wrong with it, empty when nothing is.
QString ReadLine(const QString& line, AppProfiles& profiles)
{
    const QString text = line.trimmed();
    // Blank lines and comment lines carry nothing and are not reported as problems.
    if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
        return {};
    // The first space separates the keyword from the rest, and the rest may hold spaces. For
    // example, "3 Some Game" gives the word "3" and the class "Some Game".
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    const QString word = space < 0 ? text : text.left(space);
    const QString rest = space < 0 ? QString() : text.mid(space + 1).trimmed();
    // Keywords are case-sensitive: "Follow on" is read as a binding line and reported as one.
    if (word == kFollow) {
        if (rest != QStringLiteral("on") && rest != QStringLiteral("off"))
            return QStringLiteral("follow wants on or off");
        profiles.follow = rest == QStringLiteral("on");
        return {};
    }
    if (word == kDefault) {
        if (rest == QStringLiteral("none")) {
            profiles.defaultProfile.reset();
            return {};
        }
        // A word that is not 1 to 4 leaves the default unset and reports a problem; a later valid
        // default line wins.
        profiles.defaultProfile = ProfileNumber(rest);
        return profiles.defaultProfile ? QString() : QStringLiteral("default wants a profile 1..4 or none");
    }
    const std::optional<int> profile = ProfileNumber(word);
    if (!profile || rest.isEmpty())
        return QStringLiteral("expected a profile 1..4 and a window class");
    // The class may still be refused here; for example, "2 #x" passes the checks above but fails
    // because of the '#'.
    return BindApplication(profiles, rest, *profile) ? QString() : QStringLiteral("expected a profile 1..4 and a window class");
}

}  // namespace

QString AppProfilesFile()
{
    return Paths().dataDir + QStringLiteral("AppProfiles.txt");
}

AppProfiles LoadAppProfiles(const QString& path, QStringList* problems)
{
    AppProfiles profiles;
    QFile file(path);
    // A missing or unreadable file gives the defaults: follow off, no default profile, and no
    // bindings.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return profiles;
    QTextStream in(&file);
    // Counting from 1 makes the reported numbers match the lines an editor shows.
    for (int number = 1; !in.atEnd(); ++number) {
        const QString problem = ReadLine(in.readLine(), profiles);
        if (!problem.isEmpty() && problems != nullptr)
            problems->append(QStringLiteral("line %1: %2").arg(number).arg(problem));
    }
    return profiles;
}

bool SaveAppProfiles(const QString& path, const AppProfiles& profiles, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        error = file.errorString();
        return false;
    }
    QTextStream out(&file);
    out << "# Zorvan: the on-board profile (1..4) made active while an application has the focus.\n"
           "# \"follow on|off\", \"default N|none\", then one \"N window-class\" line per application.\n";
    out << kFollow << (profiles.follow ? " on\n" : " off\n");
    out << kDefault << ' ' << (profiles.defaultProfile ? QString::number(*profiles.defaultProfile) : QStringLiteral("none"))
        << '\n';
    for (const AppBinding& binding : profiles.bindings)
        out << binding.profile << ' ' << binding.windowClass << '\n';
    // Flushed before commit, so everything buffered is in the file when it replaces the old one.
    out.flush();
    // Commit replaces the target only if every write succeeded; on failure the old file stays as
    // it was.
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

bool BindApplication(AppProfiles& profiles, const QString& windowClass, int profile)
{
    const QString name = windowClass.trimmed();
    // Control characters such as a newline or tab are refused, because a newline would split the
    // binding across lines when the file is read back.
    const bool oneLine = std::none_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
    if (name.isEmpty() || !oneLine || name.startsWith(QLatin1Char('#')))
        return false;
    // An existing binding keeps its place and first spelling; only its profile changes.
    if (const auto it = Find(profiles, name); it != profiles.bindings.end())
        it->profile = profile;
    else
        profiles.bindings.push_back({name, profile});
    return true;
}

bool UnbindApplication(AppProfiles& profiles, const QString& windowClass)
{
    // Trimmed as BindApplication trims, so " name " finds the binding stored as "name".
    const auto it = Find(profiles, windowClass.trimmed());
    if (it == profiles.bindings.end())
        return false;
    profiles.bindings.erase(it);
    return true;
}

std::optional<int> ProfileForWindow(const AppProfiles& profiles, const QString& instance, const QString& windowClass)
{
    // Bindings are checked in list order, and the first matching either part of WM_CLASS wins; an
    // empty part never matches.
    for (const AppBinding& binding : profiles.bindings) {
        if ((!windowClass.isEmpty() && SameClass(binding.windowClass, windowClass)) ||
            (!instance.isEmpty() && SameClass(binding.windowClass, instance)))
            return binding.profile;
    }
    // With no binding, the result is the default, which may be nothing.
    return profiles.defaultProfile;
}

}  // namespace zorvan
