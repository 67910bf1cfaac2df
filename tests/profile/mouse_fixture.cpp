/*
 * Builds an emulated mouse for the profile tests and the fixture that owns one. Firmware is seeded
 * with the model's factory images and attached to an emulated bus. Its command and notify handles
 * are opened, handed to the link, and read by a service thread that fills the reply queue. Close
 * stops that thread before the link drops its handles, and Reconnect runs Close, plugs the
 * firmware back in and opens again. TakeRequests and TakeWrites read the same firmware request log
 * and share one count of requests already seen, so each call returns only what came after the last
 * call of either.
 */
#include "mouse_fixture.h"

#include "device/emulated/firmware_state.h"
#include "device/report_frame.h"
#include "device/service_thread.h"
#include "profile/records/factory_image.h"
#include "profile/files/profile_store.h"
#include "profile/session/profile_state.h"

#include <algorithm>

namespace zorvan::test {
namespace {

// Vendor and product ids the firmware is added to the bus under; the link opens it by bus index,
// not by these ids.
constexpr uint16_t kVendor = 0x25A7;
constexpr uint16_t kProduct = 0xFA92;

// Copies each built factory image into the fixed-size per-profile arrays. An image longer than its
// slot is cut to the slot, and a shorter one leaves the rest zero from the value-initialised
// images. The built set must hold at least as many images as ProfileImages has slots.
eeprom::ProfileImages FactoryOf(const DeviceDescription& model)
{
    const auto built = BuildFactoryImages(model);
    eeprom::ProfileImages images{};
    for (size_t p = 0; p < images.size(); ++p)
        std::copy_n(built[p].begin(), std::min(built[p].size(), images[p].size()), images[p].begin());
    return images;
}

}  // namespace

// CID and MID are narrowed to single bytes for the firmware. The latency is set before the bus and
// the link are opened, so even the first answers use it.
EmulatedMouse::EmulatedMouse(const DeviceDescription& model, std::chrono::milliseconds latency)
    : firmware_(std::make_shared<MouseFirmware>(uint8_t(model.CID), uint8_t(model.MID), FactoryOf(model)))
{
    firmware_->SetAnswerLatency(latency);
    bus_.AddMouse(firmware_, kVendor, kProduct);
    Open();
}

EmulatedMouse::~EmulatedMouse()
{
    Close();
}

void EmulatedMouse::Open()
{
    // Index 0 is the one mouse the constructor added to this bus.
    const EmulatedBus::MouseHandles opened = bus_.OpenMouse(0);
    const HidHandlePtr cmd = opened.cmd;
    notify_ = opened.notify;
    link_.SetHandles(cmd, notify_);
    // Each opening gets a new control, and the reader thread holds its own copy of it through the
    // slot. Close requests the stop on the one in use.
    control_ = std::make_shared<SlotControl>();
    DeviceSlot slot;
    slot.hCmd = cmd;
    slot.hNotify = notify_;
    slot.control = control_;
    // The thread gets the slot by value, keeping the handles and control alive, and uses this
    // object's reply queue until Close joins it.
    reader_.Start([this, slot] { ServiceThread(slot, replies_, nullptr); });
}

void EmulatedMouse::Close()
{
    // Order matters here. Stop is requested first, then a read blocked on the notify handle is
    // cancelled so the thread can see the stop. The thread is joined, and only then does the link
    // lose its handles, so the thread never uses a link without them.
    control_->RequestStop();
    if (notify_)
        notify_->CancelRead();
    reader_.JoinAll();
    link_.SetHandles(nullptr, nullptr);
}

void EmulatedMouse::Reconnect()
{
    Close();
    // Close runs first, so the reader is gone before the firmware reports itself plugged in and
    // new handles are opened.
    firmware_->SetPlugged(true);
    Open();
}

std::vector<uint8_t> EmulatedMouse::Memory(int address, int length) const
{
    // Reads whichever profile the firmware has active at the time of the call.
    return firmware_->Memory(firmware_->State().activeProfile, address, length);
}

void EmulatedMouse::Poke(int address, std::initializer_list<uint8_t> bytes)
{
    // Edits a copy of the whole firmware state and restores it. There is no bounds check, so the
    // address plus the byte count must stay inside the active profile's image.
    FirmwareState state = firmware_->State();
    std::copy(bytes.begin(), bytes.end(), state.profiles[state.activeProfile].begin() + address);
    firmware_->Restore(state);
}

std::vector<std::tuple<int, int, int>> EmulatedMouse::TakeRequests()
{
    const size_t total = size_t(firmware_->RequestCount());
    // Each logged request carries the command in byte 1, the address big-endian in bytes 3 and 4,
    // and the length in byte 5.
    const std::vector<HidReport> log = firmware_->RequestLog();
    std::vector<std::tuple<int, int, int>> requests;
    // The count covers the firmware's whole life, while the log may hold fewer entries, so only
    // the newest entries are taken. With 10 seen, 14 in total and 20 logged, entries 16 to 19 are
    // returned. If only 3 are logged, all 3 are returned.
    for (size_t i = log.size() - std::min(total - seen_, log.size()); i < log.size(); ++i)
        requests.emplace_back(log[i][1], log[i][3] << 8 | log[i][4], log[i][5]);
    // This count is shared with TakeWrites, so a call to either consumes the other's pending
    // requests.
    seen_ = total;
    return requests;
}

std::vector<std::pair<int, std::vector<uint8_t>>> EmulatedMouse::TakeWrites()
{
    const size_t total = size_t(firmware_->RequestCount());
    const std::vector<HidReport> log = firmware_->RequestLog();
    std::vector<std::pair<int, std::vector<uint8_t>>> writes;
    for (size_t i = log.size() - std::min(total - seen_, log.size()); i < log.size(); ++i) {
        const HidReport& r = log[i];
        // Requests other than EEPROM writes are skipped here but still count as seen at the end.
        if (r[1] != kCmdWriteEEPROM)
            continue;
        const int address = r[3] << 8 | r[4];
        // Data starts at byte 6, and the length byte is capped at kMaxDataBytes. For example, 8
        // bytes at address 64 followed by 8 at 72 come out as one entry of 16 bytes at 64.
        const size_t n = std::min<size_t>(r[5], kMaxDataBytes);
        // Consecutive pieces of one write are joined.
        if (!writes.empty() && writes.back().first + int(writes.back().second.size()) == address)
            writes.back().second.insert(writes.back().second.end(), r.begin() + 6, r.begin() + 6 + long(n));
        else
            writes.emplace_back(address, std::vector<uint8_t>(r.begin() + 6, r.begin() + 6 + long(n)));
    }
    seen_ = total;
    return writes;
}

void MouseTest::SetUp()
{
    // The app paths are saved before the data folder is pointed at the temporary folder, and
    // TearDown puts them back. If the configuration fails to load, ASSERT_TRUE returns early and
    // the data folder is left unchanged.
    ProfileTest::SetUp();
    savedPaths_ = Paths();
    messages_.emplace();
    ASSERT_TRUE(LoadConfiguration(DefaultDataDir() + "cfg.ini", dir_.File("Log.txt"), Config()));
    ResetLog();
    Paths().dataDir = dir_.Path();
}

void MouseTest::TearDown()
{
    // The mouse goes first, joining its reader thread, before messages stop being collected and
    // the paths are restored.
    mouse_.reset();
    messages_.reset();
    Paths() = savedPaths_;
    ProfileTest::TearDown();
}

std::vector<int> MouseTest::Models()
{
    std::vector<int> models;
    // Only device slots that hold a model are returned, so the indexes can have gaps.
    for (int i = 0; i < kDeviceSlots; ++i) {
        if (Config().devices[size_t(i)].HoldsModel())
            models.push_back(i);
    }
    return models;
}

void MouseTest::UseModel(int index, std::chrono::milliseconds latency)
{
    // The previous mouse and its thread are torn down before the current device changes. The
    // profiles are then loaded from the temporary folder.
    mouse_.reset();
    Config().SetCurrentDeviceIndex(index);
    LoadPro(Profiles(), dir_.Path());
    mouse_ = std::make_unique<EmulatedMouse>(Config().devices[size_t(index)], latency);
}

void MouseTest::ShortenAnswerWait()
{
    // Sets the link's answer wait to 60 ms for the rest of the test.
    Link().timing.answerWait = std::chrono::milliseconds(60);
}

void MouseTest::StartWorker(ApplyWorker& worker, std::atomic<int>& result)
{
    // The result is captured by reference, so it must outlive the worker's last callback. It is
    // set to 1 when a request succeeds and 0 when it fails, and a failure is also shown as a
    // message.
    worker.SetDoneCallback([&result](const ApplyRequest&, const std::optional<ShownMessage>& failure) {
        result = failure ? 0 : 1;
        if (failure)
            ShowMessage(failure->caption, failure->text);
    });
    worker.Start(Link());
}

bool MouseTest::Shown(const QString& text) const
{
    // Compares the exact text against every message collected since SetUp. messages_ is engaged
    // from SetUp until TearDown.
    for (const ShownMessage& m : messages_->Messages()) {
        if (m.text == text)
            return true;
    }
    return false;
}

}  // namespace zorvan::test
