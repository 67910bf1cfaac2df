/*
 * Follows the active window over an xcb connection of its own. Start connects, asks for property
 * changes on the root window, hands the connection's socket to a QSocketNotifier and reports the
 * current window at once. Each time the socket is readable, OnEvents drains the queued events and,
 * when _NET_ACTIVE_WINDOW changed, reads it again through TellActive. Describe builds a
 * FocusedWindow from a window's WM_CLASS, title and _NET_WM_PID. OpenWindows opens a separate
 * short-lived connection to describe each listed client.
 */
#include "ui/focus/x11_focus_watch.h"

#include "app/log.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace zorvan {
namespace {

// xcb replies are malloc'd and belong to the caller; Reply frees them with free, so every early
// return releases its reply.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    // only_if_exists is 1, so a name the server does not know comes back as none instead of being
    // created, and Property then returns nothing for it.
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The property `property` of `window`, at most `longs` 32-bit units of it.
Reply<xcb_get_property_reply_t> Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                          xcb_atom_t type, uint32_t longs)
{
    if (property == XCB_ATOM_NONE)
        return {};
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, longs), nullptr));
    // A property the window lacks comes back with type none, and it is then treated like a failed
    // request.
    if (reply && reply->type == XCB_ATOM_NONE)
        reply.reset();
    return reply;
}

QByteArray Bytes(const Reply<xcb_get_property_reply_t>& reply)
{
    // Only 8-bit data is read as text; any other format gives an empty array.
    if (!reply || reply->format != 8)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

FocusedWindow Describe(xcb_connection_t* c, xcb_window_t window)
{
    FocusedWindow described;
    // WM_CLASS: "instance\0class\0".
    const QList<QByteArray> parts = Bytes(Property(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 256)).split('\0');
    described.instance = QString::fromLocal8Bit(parts.value(0));
    described.windowClass = QString::fromLocal8Bit(parts.value(1));
    // The UTF-8 _NET_WM_NAME is preferred; a window without it falls back to WM_NAME, which is
    // read as local 8-bit text.
    const QByteArray title =
        Bytes(Property(c, window, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"), 256));
    described.title = title.isEmpty() ? QString::fromLocal8Bit(Bytes(Property(c, window, XCB_ATOM_WM_NAME,
                                                                                XCB_ATOM_STRING, 256)))
                                      : QString::fromUtf8(title);
    const auto pid = Property(c, window, Atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 1);
    if (pid && pid->format == 32 && xcb_get_property_value_length(pid.get()) >= 4)
        described.pid = *static_cast<const uint32_t*>(xcb_get_property_value(pid.get()));
    return described;
}

xcb_window_t RootOf(xcb_connection_t* c, int screen)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps to the screen that xcb_connect chose; a screen number past the last screen gives no
    // root.
    for (int i = 0; i < screen && it.rem > 0; ++i)
        xcb_screen_next(&it);
    return it.rem > 0 ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

}  // namespace

X11FocusWatch::X11FocusWatch(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<FocusedWindow>();
}

X11FocusWatch::~X11FocusWatch()
{
    if (connection_ != nullptr)
        xcb_disconnect(connection_);
}

bool X11FocusWatch::Start()
{
    int screen = 0;
    connection_ = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(connection_) != 0) {
        Log("Focus: no X server to follow the focus on");
        // xcb_connect returns a connection object even when it fails, and that object still has to
        // be disconnected.
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return false;
    }
    root_ = RootOf(connection_, screen);
    activeAtom_ = Atom(connection_, "_NET_ACTIVE_WINDOW");
    // _NET_ACTIVE_WINDOW is a property of the root window, so each focus change arrives as a
    // PropertyNotify on it.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11FocusWatch::OnEvents);
    TellActive();
    // What came while the active window was asked for waits in the connection's queue.
    OnEvents();
    return true;
}

void X11FocusWatch::OnEvents()
{
    // The loop repeats because TellActive's requests can pull more events into the queue, and the
    // notifier does not fire again for data already read from the socket.
    for (;;) {
        bool activeChanged = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            // Masking 0x7f clears the top bit of response_type, which marks events sent by other
            // clients, so those events are matched as well.
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == activeAtom_)
                activeChanged = true;
            std::free(event);
        }
        if (xcb_connection_has_error(connection_) != 0) {
            Log("Focus: the connection to the X server ended");
            notifier_->setEnabled(false);
            return;
        }
        if (!activeChanged)
            return;
        TellActive();
    }
}

void X11FocusWatch::TellActive()
{
    const auto reply = Property(connection_, root_, activeAtom_, XCB_ATOM_WINDOW, 1);
    if (!reply || xcb_get_property_value_length(reply.get()) < 4)
        return;
    const xcb_window_t active = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    // lastActive_ starts at 0, which is XCB_WINDOW_NONE, so the first real window emits; after
    // that a window reported again emits nothing.
    if (active == XCB_WINDOW_NONE || active == lastActive_)
        return;
    lastActive_ = active;
    emit focused(Describe(connection_, active));
}

std::vector<FocusedWindow> X11FocusWatch::OpenWindows()
{
    std::vector<FocusedWindow> windows;
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(c) == 0) {
        // Up to 4096 ids are read. The value length is in bytes, so a 40-byte reply holds 10
        // windows.
        const auto list = Property(c, RootOf(c, screen), Atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 4096);
        if (list) {
            const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
            const int count = xcb_get_property_value_length(list.get()) / 4;
            for (int i = 0; i < count; ++i)
                windows.push_back(Describe(c, ids[i]));
        }
    }
    xcb_disconnect(c);
    return windows;
}

}  // namespace zorvan
