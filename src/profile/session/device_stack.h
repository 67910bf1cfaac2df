#pragma once
// The device stack, from the HID backend to the settings editor, built in one order and torn
// down in the reverse one, the discovery's threads joined before anything they use goes: the
// window, zorvanctl and the tests all take theirs from here. The session and its editor come
// only when asked for (OpenSession): a zorvanctl command that only searches or talks to the
// mouse directly has no session listening to the device notifications.
#include "device/backend_factory.h"
#include "device/device_discovery.h"
#include "device/device_notifier.h"
#include "device/device_table.h"
#include "device/usb_driver.h"
#include "profile/session/device_session.h"
#include "profile/session/settings_editor.h"

#include <memory>

namespace zorvan {

class DeviceStack {
public:
    explicit DeviceStack(std::unique_ptr<DeviceBackend> backend);
    ~DeviceStack();
    DeviceStack(const DeviceStack&) = delete;
    DeviceStack& operator=(const DeviceStack&) = delete;

    // Ends the editor and the session and joins the discovery's threads; the backend stays (its
    // emulated mouse may still be saved). The destructor does it too.
    void Close();

    // The session over the link and its settings editor, made once.
    DeviceSession& OpenSession();
    bool HasSession() const { return session_ != nullptr; }
    // Only after OpenSession.
    DeviceSession& Session() { return *session_; }
    SettingsEditor& Editor() { return *editor_; }

    DeviceBackend& Backend() { return *backend_; }
    DeviceTable& Table() { return table_; }
    const DeviceTable& Table() const { return table_; }
    CUSBDriver& Link() { return link_; }
    DeviceNotifier& Notifier() { return notifier_; }
    DeviceDiscovery& Discovery() { return discovery_; }
    const DeviceDiscovery& Discovery() const { return discovery_; }

private:
    // In the order they are made.
    std::unique_ptr<DeviceBackend> backend_;
    DeviceTable table_;
    CUSBDriver link_{&table_};
    DeviceNotifier notifier_;
    DeviceDiscovery discovery_;
    std::unique_ptr<DeviceSession> session_;
    std::unique_ptr<SettingsEditor> editor_;
};

}  // namespace zorvan
