/*
 * Turns a profile's pointer settings into argument lists for the running desktop's configuration
 * tool and starts each one as a detached process. A process-wide implementation is chosen on first
 * use from XDG_CURRENT_DESKTOP and the tools found in the executable search path, and it can be
 * swapped out. The desktop implementation remembers the settings it last applied, so repeated
 * Apply calls send only the fields that changed. An unsupported desktop, or a missing tool, gets
 * an implementation that does nothing.
 */
#include "profile/io/system_pointer.h"

#include "app/log.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace zorvan {
namespace {

// The desktop's own tool changes its settings, which every program of the session follows
// (no program needs to be told separately). Only the values the desktop has
// are set: GNOME has no wheel lines, Plasma no "one screen at a time", and neither desktop has
// pointer trails.
enum class Desktop { kGnome, kKde };

// Speed 1..20 with 10 as the system's neutral value → the desktops' -1..1.
double PointerAcceleration(int speed)
{
    // For example, speed 15 gives 0.5, speed 1 gives -0.9 and speed 20 gives 1.0; anything beyond
    // 0 or 30 is clamped to -1 or 1.
    return std::clamp((speed - 10) / 10.0, -1.0, 1.0);
}

std::vector<QStringList> Commands(Desktop desktop, const PointerSettings& wanted,
                                  const std::optional<PointerSettings>& last)
{
    std::vector<QStringList> commands;
    // A field counts as changed when nothing has been applied yet, so the first Apply sends every
    // field the desktop supports.
    const auto changed = [&last](int PointerSettings::*field, const PointerSettings& now) {
        return !last || (*last).*field != now.*field;
    };
    if (desktop == Desktop::kGnome) {
        // Each GNOME entry becomes "gsettings set <schema> <key> <value>".
        const QString schema = QStringLiteral("org.gnome.desktop.peripherals.mouse");
        if (changed(&PointerSettings::doubleClickTime, wanted))
            commands.push_back({QStringLiteral("set"), schema, QStringLiteral("double-click"),
                                QString::number(wanted.doubleClickTime)});
        if (changed(&PointerSettings::pointerSpeed, wanted))
            commands.push_back({QStringLiteral("set"), schema, QStringLiteral("speed"),
                                QString::number(PointerAcceleration(wanted.pointerSpeed))});
        if (changed(&PointerSettings::enhancePrecision, wanted))
            commands.push_back({QStringLiteral("set"), schema, QStringLiteral("accel-profile"),
                                wanted.enhancePrecision ? QStringLiteral("adaptive") : QStringLiteral("flat")});
    } else {
        // Builds kwriteconfig arguments that write one key of one group in one configuration file.
        const auto write = [](const char* file, const char* group, const char* key, const QString& value) {
            return QStringList{QStringLiteral("--file"), QString::fromLatin1(file), QStringLiteral("--group"),
                               QString::fromLatin1(group), QStringLiteral("--key"), QString::fromLatin1(key), value};
        };
        if (changed(&PointerSettings::doubleClickTime, wanted))
            commands.push_back(write("kdeglobals", "KDE", "DoubleClickInterval", QString::number(wanted.doubleClickTime)));
        // Plasma has no "one screen at a time": that choice leaves its wheel lines alone.
        if (changed(&PointerSettings::wheelLines, wanted) && wanted.wheelLines > 0)
            commands.push_back(write("kdeglobals", "KDE", "WheelScrollLines", QString::number(wanted.wheelLines)));
        // The pointer (libinput) settings of Plasma's mouse module.
        if (changed(&PointerSettings::pointerSpeed, wanted))
            commands.push_back(write("kcminputrc", "Mouse", "XLbInptPointerAcceleration",
                                     QString::number(PointerAcceleration(wanted.pointerSpeed))));
        // The value is inverted: enhancePrecision 1 writes "false" to the flat-profile key, and 0
        // writes "true".
        if (changed(&PointerSettings::enhancePrecision, wanted))
            commands.push_back(write("kcminputrc", "Mouse", "XLbInptAccelProfileFlat",
                                     wanted.enhancePrecision ? QStringLiteral("false") : QStringLiteral("true")));
    }
    return commands;
}

class DesktopPointerSettings : public SystemPointerSettings {
public:
    DesktopPointerSettings(Desktop desktop, QString tool) : desktop_(desktop), tool_(std::move(tool)) {}

    void Apply(const PointerSettings& settings) override
    {
        std::vector<QStringList> commands;
        {
            // The lock covers only the comparison with last_ and its update; the processes are
            // started outside it.
            std::lock_guard lock(mutex_);
            commands = Commands(desktop_, settings, last_);
            // last_ is updated before the commands start, so a command that fails to start is not
            // resent on a later Apply with the same values.
            last_ = settings;
        }
        for (const QStringList& arguments : commands) {
            // startDetached returns once the process is launched and does not wait for the tool to
            // finish.
            if (!QProcess::startDetached(tool_, arguments))
                Log("SetSystemPointer: %s failed", tool_.toUtf8().constData());
        }
    }

private:
    const Desktop desktop_;
    const QString tool_;
    std::mutex mutex_;
    std::optional<PointerSettings> last_;  // what was applied last: only changes are sent
};

class NoPointerSettings : public SystemPointerSettings {
public:
    void Apply(const PointerSettings&) override {}
};

// g_mutex guards both the lazy creation and the swap of g_settings.
std::mutex g_mutex;
std::unique_ptr<SystemPointerSettings> g_settings;

}  // namespace

PointerSettings PointerSettingsOf(const ProfileRecord& profile)
{
    // The values follow the declaration order of PointerSettings' fields.
    return {profile.doubleClickTime, profile.wheelLines, profile.pointerSpeed, profile.enhancePrecision,
            profile.pointerTrails};
}

std::unique_ptr<SystemPointerSettings> MakeDesktopPointerSettings()
{
    // The variable may hold several names separated by colons, such as "ubuntu:GNOME", so a
    // substring test is used.
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    // When gsettings is missing, the KDE test below still runs before falling back to doing
    // nothing.
    if (desktop.contains(QLatin1String("GNOME"), Qt::CaseInsensitive)) {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
        if (!tool.isEmpty())
            return std::make_unique<DesktopPointerSettings>(Desktop::kGnome, tool);
    }
    if (desktop.contains(QLatin1String("KDE"), Qt::CaseInsensitive)) {
        // kwriteconfig6 is tried first and kwriteconfig5 only when it is not found.
        for (const char* name : {"kwriteconfig6", "kwriteconfig5"}) {
            const QString tool = QStandardPaths::findExecutable(QString::fromLatin1(name));
            if (!tool.isEmpty())
                return std::make_unique<DesktopPointerSettings>(Desktop::kKde, tool);
        }
    }
    return std::make_unique<NoPointerSettings>();
}

SystemPointerSettings& SystemPointer()
{
    std::lock_guard lock(g_mutex);
    // The implementation is created on the first call, not at static initialisation.
    if (!g_settings)
        g_settings = MakeDesktopPointerSettings();
    return *g_settings;
}

std::unique_ptr<SystemPointerSettings> SetSystemPointer(std::unique_ptr<SystemPointerSettings> settings)
{
    std::lock_guard lock(g_mutex);
    std::swap(g_settings, settings);
    // After the swap, `settings` holds the previous implementation, and ownership of it passes to
    // the caller.
    return settings;
}

}  // namespace zorvan
