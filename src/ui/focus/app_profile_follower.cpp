/*
 * Switches the mouse's active profile to follow the focused application. Start watches the data
 * folder and calls Reload, which reads the application bindings and, while following, starts a
 * focus watcher suited to the desktop. Each focus report restarts a single-shot settle timer, and
 * OnSettled then maps the window to a profile and asks the settings editor to select it. When the
 * mouse is away, unlinked or being read, or a switch fails, retryAfterRead_ makes the next
 * finished profile read try again.
 */
#include "ui/focus/app_profile_follower.h"

#include "app/log.h"
#include "app/paths.h"
#include "profile/session/device_session.h"
#include "profile/session/settings_editor.h"
#include "ui/focus/kwin_focus_script.h"
#include "ui/focus/x11_focus_watch.h"

#include <QFileSystemWatcher>
#include <QCoreApplication>

namespace zorvan {

FocusSource DesktopFocusSource()
{
    const QByteArray session = qgetenv("XDG_SESSION_TYPE");
    // A session type of "wayland", or no type with a Wayland display set, counts as Wayland.
    // Otherwise X11 is used when DISPLAY is set.
    const bool wayland = session == "wayland" || (session.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
    if (!wayland)
        return qEnvironmentVariableIsEmpty("DISPLAY") ? FocusSource::None : FocusSource::X11;
    const QList<QByteArray> desktops = qgetenv("XDG_CURRENT_DESKTOP").split(':');
    // Under Wayland only a KDE desktop gets a focus source. The variable may list several desktop
    // names separated by colons.
    return desktops.contains("KDE") ? FocusSource::KWin : FocusSource::None;
}

AppProfileFollower::AppProfileFollower(DeviceSession& session, SettingsEditor& editor, QObject* parent)
    : QObject(parent), session_(session), editor_(editor), source_(DesktopFocusSource())
{
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &AppProfileFollower::OnSettled);
    connect(&session_, &DeviceSession::readFinished, this, [this] {
        // exchange clears the flag, so one finished read answers one pending retry.
        if (std::exchange(retryAfterRead_, false))
            OnSettled();
    });
    // A receiver without its mouse: the mouse's link comes back with a read.
    connect(&session_, &DeviceSession::linkRead, this, [this](bool linked) { linked_ = linked; });
    // A profile that was read proves the link is up.
    connect(&session_, &DeviceSession::profileRead, this, [this] { linked_ = true; });
}

AppProfileFollower::~AppProfileFollower() = default;

void AppProfileFollower::Start()
{
    // The file is replaced as a whole when it is written, so its folder is watched.
    files_ = new QFileSystemWatcher(this);
    // Every change in the folder calls Reload, which returns early when the bindings are
    // unchanged.
    files_->addPath(Paths().dataDir);
    connect(files_, &QFileSystemWatcher::directoryChanged, this, &AppProfileFollower::Reload);
    Reload();
}

void AppProfileFollower::Reload()
{
    QStringList problems;
    AppProfiles profiles = LoadAppProfiles(AppProfilesFile(), &problems);
    // Bindings are compared in order by window class and profile only, so reordering them counts
    // as a change.
    const bool same = profiles.follow == profiles_.follow && profiles.defaultProfile == profiles_.defaultProfile &&
                      std::equal(profiles.bindings.begin(), profiles.bindings.end(), profiles_.bindings.begin(),
                                 profiles_.bindings.end(), [](const AppBinding& a, const AppBinding& b) {
                                     return a.windowClass == b.windowClass && a.profile == b.profile;
                                 });
    // Unchanged bindings return early only when a watcher runs or following is off, so a watcher
    // that failed to start is tried again on the next change in the folder.
    if (same && (x11_ || kwin_ || !profiles.follow))
        return;
    for (const QString& problem : problems)
        Log("Focus: %s: %s (left out)", AppProfilesFile().toUtf8().constData(), problem.toUtf8().constData());
    profiles_ = std::move(profiles);
    Log("Focus: follow=%d, default=%d, %d applications", profiles_.follow ? 1 : 0, profiles_.defaultProfile.value_or(0),
        int(profiles_.bindings.size()));
    if (!profiles_.follow) {
        settle_.stop();
        // Turning following off drops the watchers, and a later Reload creates them anew.
        // haveFocus_ is cleared because no report is current any more.
        x11_.reset();
        if (kwin_)
            kwin_->Stop();
        kwin_.reset();
        haveFocus_ = false;
        return;
    }
    if (source_ == FocusSource::X11 && !x11_) {
        x11_ = std::make_unique<X11FocusWatch>();
        connect(x11_.get(), &X11FocusWatch::focused, this, &AppProfileFollower::OnFocused);
        // A watcher that fails to start is dropped, leaving no focus reports until a later Reload.
        if (!x11_->Start())
            x11_.reset();
    } else if (source_ == FocusSource::KWin && !kwin_) {
        kwin_ = std::make_unique<KWinFocusReports>();
        connect(kwin_.get(), &KWinFocusReports::focused, this, &AppProfileFollower::OnFocused);
        if (!kwin_->Start())
            kwin_.reset();
    } else if (source_ == FocusSource::None) {
        Log("Focus: this desktop does not tell which window has the focus");
    }
    // New bindings apply to the window in front as it is.
    if (haveFocus_)
        settle_.start();
}

void AppProfileFollower::OnFocused(const FocusedWindow& window)
{
    Log("Focus: %s (%s) in front", window.windowClass.toUtf8().constData(), window.instance.toUtf8().constData());
    focused_ = window;
    haveFocus_ = true;
    // A new focus replaces a pending retry; the settle timer decides again for this window.
    retryAfterRead_ = false;
    // Restarting the timer means a quick run of focus changes acts only on the last window, once
    // kSettleMs has passed.
    settle_.start();
}

void AppProfileFollower::OnSettled()
{
    // The program's own window in front: the user is at the profiles themselves.
    if (!profiles_.follow || !haveFocus_ || focused_.pid == QCoreApplication::applicationPid())
        return;
    // Bound profiles count from 1 while View().index counts from 0, so binding 2 is index 1.
    const std::optional<int> profile = ProfileForWindow(profiles_, focused_.instance, focused_.windowClass);
    if (!profile)
        return;
    // The mouse away or being read: its profile follows once it has been read.
    if (!session_.Connected() || !linked_ || session_.Reading()) {
        retryAfterRead_ = true;
        return;
    }
    // The profile is already active, so no request is made.
    if (editor_.View().index == *profile - 1)
        return;
    // With ApplyNow 0, changes waiting in the window would go with the profile they were made on.
    if (session_.ChangesPending()) {
        Log("Focus: %s wants profile %d; kept, changes wait to be written",
            focused_.windowClass.toUtf8().constData(), *profile);
        return;
    }
    Log("Focus: %s (%s) -> profile %d", focused_.windowClass.toUtf8().constData(),
        focused_.instance.toUtf8().constData(), *profile);
    // Success needs nothing more. A failure sets retryAfterRead_, so the next finished profile
    // read tries the switch again.
    editor_.SelectProfile(*profile - 1, [this](const ChangeOutcome& outcome) {
        if (outcome.Made())
            return;
        Log("Focus: profile not switched: %s",
            outcome.message ? outcome.message->text.trimmed().toUtf8().constData() : "refused");
        retryAfterRead_ = true;
    });
}

}  // namespace zorvan
