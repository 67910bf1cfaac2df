#pragma once
// A page of the main window on its own, over the real device session and its settings editor
// with an emulated mouse of a cfg.ini model: the default configuration, the model's description
// (which a test may change before it makes the page), the profile the session read from the
// mouse, and the page's context. What reached the mouse is what the apply worker wrote.
#include "app/configuration.h"
#include "device/emulated/mouse_firmware.h"
#include "profile/records/apply_request.h"
#include "skin/fonts.h"
#include "text/language_texts.h"
#include "ui/live_device_port.h"
#include "ui/pages/page_context.h"
#include "ui/ui_fixture.h"

#include <functional>
#include <memory>
#include <vector>

namespace zorvan::test {

struct PageHarness {
    // `section`: the cfg.ini model, 1 for [DEV_1]; `underPid`: the mouse is found under the
    // option PID (its sleep time and light-off locked), not under PID2. The session has read
    // the mouse's active profile when the harness is made.
    explicit PageHarness(int section = 1, bool underPid = false);

    // Builds the page `Page` as the window does: made, laid out for the device, filled.
    template <typename Page>
    std::unique_ptr<Page> Make()
    {
        auto page = std::make_unique<Page>(context, nullptr);
        page->LayoutForDevice();
        page->RefreshFromProfile();
        page->show();
        return page;
    }

    // The current profile and DPI level as the session holds them.
    ProfileRecord Profile() const { return *port.CurrentProfile(); }
    int DpiLevel() const { return port.CurrentDpiLevel(); }
    // What the page is to show, as if the mouse held it: `change` on the current profile and
    // its DPI level, without the settings-change check and without a write.
    void Prepare(const std::function<void(ProfileRecord& profile, int& dpiLevel)>& change);
    // The requests the apply worker wrote since the session started, once every request
    // posted so far is written.
    std::vector<ApplyRequest> Written();
    // Written() starts again from nothing (once the requests posted so far are written).
    void ForgetWritten();
    // Makes on-board profile `index` active through the settings editor and waits for its read:
    // false when either does not happen.
    bool SwitchTo(int index);
    MouseFirmware& Mouse() { return *port.Backend().EmulatedMouse(); }

    UiFixture fixture;  // first: the configuration the others copy
    std::unique_ptr<LiveDevicePort> live;
    LiveDevicePort& port;
    DeviceDescription& device;
    PageContext context;

private:
    std::vector<ApplyRequest> written_;
};

}  // namespace zorvan::test
