/*
 * Builds the HID backend the program runs on: the hidraw backend for real devices, or an emulated
 * bus carrying one emulated mouse. MakeEmulatedFirmware gives that mouse its model and memory. The
 * memory comes from a state file when it holds the same model, and otherwise from the factory
 * images of the model's description. DeviceBackend owns whichever HID backend was chosen and keeps
 * a plain pointer to the emulated bus and the state file name. SaveState writes the emulated
 * mouse's state back to that file.
 */
#include "device/backend_factory.h"

#include "app/configuration.h"
#include "app/log.h"
#include "device/device_discovery.h"
#include "device/emulated/firmware_state.h"
#include "device/hidraw/hidraw_backend.h"

#include <QFileInfo>

#include <algorithm>

namespace zorvan {
namespace {

const DeviceDescription* FirstModel()
{
    for (const DeviceDescription& device : Config().devices)
        if (device.HoldsModel())
            return &device;
    return nullptr;
}

eeprom::ProfileImages ToImages(const std::array<std::vector<uint8_t>, eeprom::kOnBoardProfiles>& built)
{
    eeprom::ProfileImages images{};
    // Each built profile is copied up to the image's size: a longer one is cut, and a shorter one
    // leaves the rest zero from the value-initialised images.
    for (size_t p = 0; p < images.size(); ++p)
        std::copy_n(built[p].begin(), std::min(built[p].size(), images[p].size()), images[p].begin());
    return images;
}

std::unique_ptr<DeviceBackend> CreateEmulated(const BackendChoice& choice, const FactoryImageBuilder& factoryImages,
                                              QString* error)
{
    std::shared_ptr<MouseFirmware> firmware = MakeEmulatedFirmware(choice, factoryImages, error);
    if (!firmware)
        return nullptr;
    auto bus = std::make_unique<EmulatedBus>();
    // One mouse on the bus, under the configured VID with PID, or PID2 when chosen.
    bus->AddMouse(firmware, Options().VID, choice.secondProductId ? Options().PID2 : Options().PID);
    // The bus pointer is taken before ownership moves into the backend, which serves the bus as
    // its HID backend and hands the pointer out through Emulator.
    EmulatedBus* busView = bus.get();
    return std::make_unique<DeviceBackend>(std::move(bus), busView, choice.stateFile);
}

}  // namespace

std::shared_ptr<MouseFirmware> MakeEmulatedFirmware(const BackendChoice& choice,
                                                    const FactoryImageBuilder& factoryImages, QString* error)
{
    // Each failure stores its text in `error` when one was passed and returns null.
    const auto fail = [error](const QString& text) -> std::shared_ptr<MouseFirmware> {
        if (error)
            *error = text;
        return nullptr;
    };
    std::optional<FirmwareState> saved;
    // A named state file that does not exist yet is no error: the mouse starts from factory
    // content. One that exists but fails to load is.
    if (!choice.stateFile.isEmpty() && QFileInfo::exists(choice.stateFile)) {
        QString reason;
        saved = LoadFirmwareStateFile(choice.stateFile, &reason);
        if (!saved)
            return fail(QStringLiteral("%1: %2").arg(choice.stateFile, reason));
    }
    const DeviceDescription* first = FirstModel();
    if (first == nullptr || !factoryImages)
        return fail(QStringLiteral("cfg.ini describes no mouse model to emulate"));
    // The reported model is the chosen one first, else the state file's, else the first described
    // model.
    std::pair<int, int> model{first->CID, first->MID};
    if (choice.model)
        model = *choice.model;
    else if (saved)
        model = {saved->cid, saved->mid};
    // Only a chosen model can differ from the saved one; the saved state is then dropped and
    // factory content is used.
    if (saved && (saved->cid != model.first || saved->mid != model.second)) {
        Log("Emulated mouse: the state file holds model %x:%x, starting model %x:%x from factory content",
            saved->cid, saved->mid, unsigned(model.first), unsigned(model.second));
        saved.reset();
    }
    // A model without a device section still gets memory (of the first model), so the
    // program's handling of an unsupported mouse can be tried.
    const DeviceDescription* described = FindDeviceByIds(model.first, model.second);
    // CID and MID are narrowed to one byte each.
    auto firmware = std::make_shared<MouseFirmware>(uint8_t(model.first), uint8_t(model.second),
                                                    ToImages(factoryImages(described ? *described : *first)));
    if (saved)
        firmware->Restore(*saved);
    return firmware;
}

BackendChoice BackendChoiceFromEnvironment()
{
    BackendChoice choice;
    const QString value = qEnvironmentVariable("ZORVAN_EMULATE");
    // "1" emulates without a state file; any other value besides "0" names the state file.
    if (value.isEmpty() || value == QStringLiteral("0"))
        return choice;
    choice.emulate = true;
    if (value != QStringLiteral("1"))
        choice.stateFile = value;
    // Only exactly "1" moves the mouse to PID2; a mouse chosen this way always yields to a real
    // one that is present.
    choice.secondProductId = qEnvironmentVariable("ZORVAN_EMULATE_PID2") == QStringLiteral("1");
    choice.unlessMousePresent = true;
    return choice;
}

DeviceBackend::DeviceBackend(std::unique_ptr<HidBackend> hid, EmulatedBus* bus, QString stateFile)
    : hid_(std::move(hid)), bus_(bus), stateFile_(std::move(stateFile))
{
}

LendableHid& DeviceBackend::MakeLendable()
{
    // The current HID backend moves inside the wrapper, which takes its place; the returned
    // reference lives as long as the backend holds the wrapper.
    auto lendable = std::make_unique<LendableHid>(std::move(hid_));
    LendableHid& made = *lendable;
    hid_ = std::move(lendable);
    return made;
}

bool DeviceBackend::SaveState(QString* error)
{
    // Real devices, or an emulated mouse with no state file, have nothing to write and succeed.
    if (bus_ == nullptr || stateFile_.isEmpty())
        return true;
    return SaveFirmwareStateFile(stateFile_, EmulatedMouse()->State(), error);
}

std::unique_ptr<DeviceBackend> CreateDeviceBackend(const BackendChoice& choice,
                                                   const FactoryImageBuilder& factoryImages, QString* error)
{
    auto hidraw = std::make_unique<HidrawBackend>();
    // The hidraw backend is made first so the presence check can use it. When emulation is chosen
    // and no mouse is present, it is dropped for the emulated bus, and a failed emulation returns
    // null with `error` set.
    if (choice.emulate && choice.unlessMousePresent && MousePresent(*hidraw))
        Log("A mouse is present: the emulated mouse is not used");
    else if (choice.emulate)
        return CreateEmulated(choice, factoryImages, error);
    return std::make_unique<DeviceBackend>(std::move(hidraw), nullptr, QString());
}

}  // namespace zorvan
