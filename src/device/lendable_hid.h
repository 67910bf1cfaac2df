#pragma once
// The window's HID backend, which it can lend: while lent, every handle it opened answers as
// an unplugged device would and no interface is found, so the program lets go of the mouse by
// its usual unplug path; another program talks to the mouse meanwhile. Given back, the mouse
// is announced as arriving, and the program finds it and reads it again.
#include "device/hid_transport.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace zorvan {

class LendableHid : public HidBackend {
public:
    explicit LendableHid(std::unique_ptr<HidBackend> inner);

    // Call them on the thread that watches the device changes.
    void Lend();
    void GiveBack();
    bool Lent() const { return lent_.load(); }

    std::vector<HidInterfaceInfo> Enumerate() override;
    HidHandlePtr Open(const std::string& path, HidAccess access, HidStatus& status) override;
    void WatchDeviceChanges(QObject* context, DeviceChangeHandler handler) override;

private:
    class Handle;
    // The "USB#VID_xxxx&PID_xxxx" device names of these interfaces, once each.
    static std::set<std::string> DeviceNames(const std::vector<std::string>& paths);
    void Announce(const std::set<std::string>& names, DeviceChange::Kind kind);

    std::unique_ptr<HidBackend> inner_;
    std::atomic<bool> lent_{false};
    mutable std::mutex mutex_;
    std::vector<std::weak_ptr<Handle>> handles_;
    QObject* context_ = nullptr;
    DeviceChangeHandler handler_;
};

}  // namespace zorvan
