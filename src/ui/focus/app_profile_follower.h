#pragma once
// Profiles that follow the application in front (profile/files/app_profiles): the follower
// reads the bindings (again whenever the file changes, by the window's dialog or by zorvanctl),
// learns which window has the focus from the desktop, and once the focus has settled makes the
// bound profile active through the settings editor, as the profile buttons do. The program's
// own windows having the focus change nothing; a focus that settled while the mouse was away
// switches once the mouse is back and read.
#include "profile/files/app_profiles.h"
#include "ui/focus/focused_window.h"

#include <QObject>
#include <QTimer>

#include <memory>

class QFileSystemWatcher;

namespace zorvan {

class DeviceSession;
class KWinFocusReports;
class SettingsEditor;
class X11FocusWatch;

// Where the desktop tells which window has the focus.
enum class FocusSource {
    X11,   // the window manager's _NET_ACTIVE_WINDOW
    KWin,  // KDE Plasma on Wayland, through a KWin script
    None,  // a Wayland desktop that tells no program (GNOME among them)
};
// The source of this session, from its environment.
FocusSource DesktopFocusSource();

class AppProfileFollower : public QObject {
    Q_OBJECT
public:
    AppProfileFollower(DeviceSession& session, SettingsEditor& editor, QObject* parent = nullptr);
    ~AppProfileFollower() override;

    // Reads the bindings and, when they are to be followed, starts following the focus.
    void Start();

    // How long the focus stays on one window before the profile follows it, so that passing
    // windows (alt-tab) do not flip the mouse through profiles.
    static constexpr int kSettleMs = 300;

private:
    void Reload();
    void OnFocused(const FocusedWindow& window);
    void OnSettled();

    DeviceSession& session_;
    SettingsEditor& editor_;
    AppProfiles profiles_;
    FocusSource source_;
    std::unique_ptr<X11FocusWatch> x11_;
    std::unique_ptr<KWinFocusReports> kwin_;
    QFileSystemWatcher* files_ = nullptr;
    QTimer settle_;
    FocusedWindow focused_;
    bool haveFocus_ = false;
    // The focus settled while the mouse was away or being read, or the switch was refused: the
    // switch waits for the end of the next read (the one that follows a plug-in too).
    bool retryAfterRead_ = false;
    bool linked_ = true;
};

}  // namespace zorvan
