#pragma once
// The focused window on an X11 desktop: the window manager names it in the root window's
// _NET_ACTIVE_WINDOW property, and the window's WM_CLASS names its application. The watch keeps
// a connection of its own to the X server (so it works whatever Qt draws the window with) and
// reads its events on this thread as they come, without ever waiting for them.
#include "ui/focus/focused_window.h"

#include <QObject>

#include <cstdint>
#include <vector>

struct xcb_connection_t;
class QSocketNotifier;

namespace zorvan {

class X11FocusWatch : public QObject {
    Q_OBJECT
public:
    explicit X11FocusWatch(QObject* parent = nullptr);
    ~X11FocusWatch() override;

    // Connects to the X server of DISPLAY and starts following the focus: `focused` comes at
    // once for the window in front, then at every change. False (logged) without an X server.
    bool Start();

    // The application windows the window manager lists (_NET_CLIENT_LIST), for a picker; empty
    // without an X server or a window manager that lists them.
    static std::vector<FocusedWindow> OpenWindows();

signals:
    void focused(const zorvan::FocusedWindow& window);

private:
    void OnEvents();
    void TellActive();

    xcb_connection_t* connection_ = nullptr;
    uint32_t root_ = 0;
    uint32_t activeAtom_ = 0;
    uint32_t lastActive_ = 0;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace zorvan
