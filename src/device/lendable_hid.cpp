/*
 * Wraps another HID backend so the mouse can be lent away. Open hands out a Handle around each
 * inner handle and keeps a weak list of them. Lend revokes every live handle and announces those
 * mice as removed, and GiveBack announces every interface the inner backend enumerates as
 * arriving. While lent_ is set, Enumerate finds nothing and Open fails. Announcements use the
 * context and handler saved by WatchDeviceChanges, so nothing is announced before that call.
 */
#include "device/lendable_hid.h"

#include <QMetaObject>

#include <cerrno>
#include <regex>

namespace zorvan {

// Forwards to the inner handle until revoked. After that, attribute, feature and read calls fail
// with kNotConnected and ENODEV, while CancelRead, Close, IsOpen and LogId still pass through.
class LendableHid::Handle : public HidHandle {
public:
    Handle(HidHandlePtr inner, std::string path) : inner_(std::move(inner)), path_(std::move(path)) {}

    // From now on the handle answers as an unplugged device's; a pending read ends at once.
    void Revoke()
    {
        revoked_ = true;
        // revoked_ is set before the close, so a read that the close ends on another thread sees
        // revoked_ in Unless and reports Gone.
        inner_->Close();
    }
    const std::string& Path() const { return path_; }

    HidStatus SendFeatureReport(const HidReport& report) override
    {
        return revoked_ ? Gone() : Unless(inner_->SendFeatureReport(report));
    }
    HidStatus ReadInputReport(HidReport& report, size_t& length, int timeoutMs) override
    {
        if (revoked_)
            return Gone();
        return Unless(inner_->ReadInputReport(report, length, timeoutMs));
    }
    void CancelRead() override { inner_->CancelRead(); }
    HidStatus GetAttributes(HidAttributes& attributes) override
    {
        return revoked_ ? Gone() : Unless(inner_->GetAttributes(attributes));
    }
    void Close() override { inner_->Close(); }
    bool IsOpen() const override { return inner_->IsOpen(); }
    int LogId() const override { return inner_->LogId(); }

private:
    static HidStatus Gone() { return {HidError::kNotConnected, ENODEV}; }
    // A call that was under way when the handle was revoked ends as the unplug's.
    HidStatus Unless(const HidStatus& status) const { return revoked_ && !status.Ok() ? Gone() : status; }

    HidHandlePtr inner_;
    std::string path_;
    // Atomic because Revoke may run while another thread is inside a call that checks it.
    std::atomic<bool> revoked_{false};
};

LendableHid::LendableHid(std::unique_ptr<HidBackend> inner) : inner_(std::move(inner)) {}

void LendableHid::Lend()
{
    std::vector<std::string> paths;
    {
        const std::lock_guard lock(mutex_);
        lent_ = true;
        // Expired entries are skipped: their owners have already dropped them, so they need no
        // revoking and announce nothing.
        for (const std::weak_ptr<Handle>& weak : handles_) {
            if (const std::shared_ptr<Handle> handle = weak.lock()) {
                handle->Revoke();
                // Removal is announced only for mice that had a live handle, whereas GiveBack
                // announces every enumerated interface.
                paths.push_back(handle->Path());
            }
        }
        handles_.clear();
    }
    // Called outside the lock; Announce only queues calls, so the handler runs later on the
    // context's thread.
    Announce(DeviceNames(paths), DeviceChange::Kind::kRemoval);
}

void LendableHid::GiveBack()
{
    // Cleared first, so the arrival handler, which runs later, finds the interfaces through
    // Enumerate.
    lent_ = false;
    std::vector<std::string> paths;
    for (const HidInterfaceInfo& info : inner_->Enumerate())
        paths.push_back(info.path);
    Announce(DeviceNames(paths), DeviceChange::Kind::kArrival);
}

std::vector<HidInterfaceInfo> LendableHid::Enumerate()
{
    if (lent_)
        return {};
    return inner_->Enumerate();
}

HidHandlePtr LendableHid::Open(const std::string& path, HidAccess access, HidStatus& status)
{
    if (lent_) {
        status = {HidError::kNotConnected, ENODEV};
        return nullptr;
    }
    HidHandlePtr inner = inner_->Open(path, access, status);
    if (!inner)
        return nullptr;
    auto handle = std::make_shared<Handle>(std::move(inner), path);
    // Checked again under the lock. A Lend that ran between the first check and here walked
    // handles_ without this handle, so the handle is revoked here instead.
    const std::lock_guard lock(mutex_);
    // Lent while it was opened: it is the lent mouse's as well.
    if (lent_)
        handle->Revoke();
    // Pruning expired entries on each open keeps the list from growing with handles that were
    // closed and released.
    std::erase_if(handles_, [](const std::weak_ptr<Handle>& weak) { return weak.expired(); });
    handles_.push_back(handle);
    return handle;
}

void LendableHid::WatchDeviceChanges(QObject* context, DeviceChangeHandler handler)
{
    // The same handler also goes to the inner backend, so real plugs and unplugs reach it
    // alongside the announced ones.
    context_ = context;
    handler_ = handler;
    inner_->WatchDeviceChanges(context, std::move(handler));
}

std::set<std::string> LendableHid::DeviceNames(const std::vector<std::string>& paths)
{
    // Searches the path for the vendor and product pair, ignoring case. A path containing
    // "VID_1234&PID_ABCD" gives "USB#VID_1234&PID_ABCD", with the case kept. A path without the
    // pair gives no name, and the set folds a mouse's several interfaces into one name.
    static const std::regex ids("vid_[0-9a-f]{4}&pid_[0-9a-f]{4}", std::regex::icase);
    std::set<std::string> names;
    for (const std::string& path : paths) {
        std::smatch found;
        if (std::regex_search(path, found, ids))
            names.insert("USB#" + found.str());
    }
    return names;
}

void LendableHid::Announce(const std::set<std::string>& names, DeviceChange::Kind kind)
{
    if (context_ == nullptr || !handler_)
        return;
    // One queued change per name. The handler is copied into each call, so a later
    // WatchDeviceChanges leaves changes already queued unchanged.
    for (const std::string& name : names)
        QMetaObject::invokeMethod(context_, [handler = handler_, change = DeviceChange{kind, name}] { handler(change); },
                                  Qt::QueuedConnection);
}

}  // namespace zorvan
