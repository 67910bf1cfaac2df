/*
 * Makes the session and its editor on the first OpenSession; Close, also run by the destructor,
 * drops them and then clears the discovery's thread.
 */
#include "profile/session/device_stack.h"

namespace zorvan {

DeviceStack::DeviceStack(std::unique_ptr<DeviceBackend> backend)
    : backend_(std::move(backend)), discovery_(backend_->Hid(), table_, link_, notifier_)
{
}

DeviceStack::~DeviceStack()
{
    Close();
}

void DeviceStack::Close()
{
    // The editor is built over the session, so it goes first.
    editor_.reset();
    session_.reset();
    discovery_.ClearThread();
}

DeviceSession& DeviceStack::OpenSession()
{
    if (!session_) {
        session_ = std::make_unique<DeviceSession>(table_, link_, notifier_, discovery_);
        editor_ = std::make_unique<SettingsEditor>(*session_);
    }
    return *session_;
}

}  // namespace zorvan
