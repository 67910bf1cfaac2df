/*
 * WriteSettings goes through the requested areas of a WriteSnapshot in a fixed order and hands
 * each area to a helper that encodes it and writes it over the link. It stops at the first helper
 * that returns false. Every helper passes its write results through Failed, so when GoWithNoDev is
 * set a failed write does not stop the walk. TakeWriteSnapshot builds that snapshot first, and
 * WriteSettings reads nothing from the shared profile state afterwards. A guard object built at
 * the top of WriteSettings resets the macro library's reserved fields on every return path.
 */
#include "profile/io/settings_writer.h"

#include "app/configuration.h"
#include "app/log.h"
#include "device/eeprom_map.h"
#include "device/protocol_pause.h"
#include "device/usb_driver.h"
#include "macro/macro_library.h"
#include "profile/io/area_writers.h"
#include "profile/records/eeprom_codec.h"
#include "profile/records/function_codes.h"
#include "profile/io/key_area_writer.h"
#include "profile/records/lighting_tables.h"
#include "profile/io/profile_pauses.h"
#include "profile/io/system_pointer.h"

#include <algorithm>
#include <chrono>
#include <span>

namespace zorvan {
namespace {

void Pause()
{
    // Each area, and each single pair, is preceded by this pause, which spaces out back-to-back
    // requests to the mouse.
    ProtocolPause(Pauses().betweenAreas);
}

// A write result that ends the writer: a failure while GoWithNoDev is 0.
bool Failed(bool result)
{
    return !result && Options().GoWithNoDev == 0;
}

// The macro library's reserved field is reset however the writer ends.
struct ResetMacroReservedFields {
    ~ResetMacroReservedFields() { Macros().ResetReservedFields(); }
};

bool WriteBytes(CUSBDriver& link, const EepromPatch& patch)
{
    // The whole encoded patch goes out in one request at the patch's own address, with its byte
    // count as the length.
    return link.WriteEEPROM(kAreaPiece, int(patch.bytes.size()), patch.address, patch.bytes.data());
}

bool WriteMainLight(CUSBDriver& link, const LightingBlock& main)
{
    Pause();
    std::array<uint8_t, 7> stored{};
    // Any mode outside 1..kMainModeBytes.size()-1 counts as off: for example mode 0, a negative
    // mode, or a mode equal to the table size.
    const bool off = !(main.mode >= 1 && main.mode < int32_t(kMainModeBytes.size()));
    if (off) {
        // Off keeps the colour, speed and brightness the mouse holds.
        if (Failed(link.ReadEEPROM(eeprom::kMainLight, stored.data(), int(stored.size()))))
            return false;
        // This second pause separates the read from the write that follows it.
        Pause();
    }
    // The bytes read from the mouse reach the encoder only in the off case; otherwise `stored`
    // stays zero-initialised.
    const std::array<uint8_t, 7> bytes = EncodeMainLight(main, stored);
    return !Failed(link.WriteEEPROM(kAreaPiece, int(bytes.size()), eeprom::kMainLight, bytes.data()));
}

bool WriteLighting(CUSBDriver& link, const ProfileRecord& profile, const DeviceDescription& device, uint32_t data)
{
    Log("Set LED, inx=0x%x --------", data);
    // `data` is a bitmask of the three light parts, and kAll (0xFF) sets all three bits. A part is
    // written only when the model also shows it. WriteMainLight already applies Failed itself, so
    // its false ends the writer.
    if ((data & apply::kLightMain) && device.ShowMainEffect && !WriteMainLight(link, profile.mainLight))
        return false;
    if ((data & apply::kLightDpi) && device.ShowDpiLED) {
        Pause();
        if (Failed(WriteBytes(link, EncodeDpiEffect(profile.dpiEffectMode, profile.dpiEffectSpeed,
                                                    profile.dpiEffectParameter))))
            return false;
    }
    if ((data & apply::kLightLogo) && device.ShowLogoEffect) {
        Pause();
        if (Failed(WriteBytes(link, EncodeLogoLight(profile.logoLight))))
            return false;
    }
    return true;
}

// The mask of one level (0..7); none for an index outside the eight records.
uint32_t LevelMask(uint32_t data)
{
    // For example, data 3 gives 0x08, while data 8 or kAll (0xFF) gives 0.
    return data < uint32_t(kDpiLevels) ? 1u << data : 0;
}

bool WriteDpiLevels(CUSBDriver& link, const ProfileRecord& profile, const DeviceDescription& device, uint32_t data)
{
    Log("Set DPI --------");
    Pause();
    const std::span<const DpiLevelRecord> levels(profile.dpiLevels);
    // A single level is written as a one-bit mask over the full record table.
    if (data != apply::kAll)
        return !Failed(SetDpiLevels(link, LevelMask(data), levels, kDpiLevels, device.Sensor));
    // The clamp keeps the loop and the write inside the eight records when the model reports more
    // levels or a negative count: 10 becomes 8 and -1 becomes 0.
    const int count = std::clamp(device.DpiLevelCount, 0, kDpiLevels);
    std::array<uint8_t, kDpiLevels> xs{};
    std::array<uint8_t, kDpiLevels> ys{};
    // The X/Y bytes built here are used only for the log lines below; SetDpiLevels encodes the
    // records itself.
    for (int i = 0; i < count; ++i) {
        const auto entry = EncodeDpiLevel(device.Sensor, levels[size_t(i)]);
        xs[size_t(i)] = entry[0];
        ys[size_t(i)] = entry[1];
    }
    LogHex(xs.data(), size_t(count), 0, "DpiX=");
    LogHex(ys.data(), size_t(count), 0, "DpiY=");
    return !Failed(SetDpiLevels(link, kWholeTable, levels, count, device.Sensor));
}

bool WriteDpiColours(CUSBDriver& link, const ProfileRecord& profile, const DeviceDescription& device, uint32_t data)
{
    Log("Set DPI Color --------");
    std::array<int32_t, kDpiLevels> colours{};
    for (int i = 0; i < kDpiLevels; ++i)
        colours[size_t(i)] = profile.dpiLevels[i].colour;
    Pause();
    if (data != apply::kAll) {
        // A level index outside 0..7 writes nothing and counts as success.
        if (LevelMask(data) == 0)
            return true;
        // Because the mask is nonzero, data is below 8, so subspan(data, 1) is the one colour of
        // that level.
        return !Failed(SetDpiColours(link, LevelMask(data), std::span(colours).subspan(data, 1), 1));
    }
    return !Failed(SetDpiColours(link, kWholeTable, colours, std::clamp(device.DpiLevelCount, 0, kDpiLevels)));
}

// The single pairs in their fixed order; each is written after a 10 ms pause.
bool WritePairs(CUSBDriver& link, const WriteSnapshot& snapshot, uint32_t flags)
{
    const ProfileRecord& p = snapshot.profile;
    // A flag that is absent counts as success without any pause. Otherwise only the first byte of
    // the encoded pair is written.
    const auto pair = [&](uint32_t flag, uint16_t address, int32_t value) {
        if (!(flags & flag))
            return true;
        Pause();
        return !Failed(SetPair(link, address, EncodeValuePair(value, address)[0]));
    };
    // A level count or current level from outside is kept to what the mouse can hold.
    if (!pair(apply::kDpiLevelCount, eeprom::kDpiLevelCount, p.LevelCount()))
        return false;
    if (flags & apply::kCurrentDpiLevel) {
        const int level = snapshot.currentDpiLevel;
        // An unknown level, such as -1 when the mouse's level was not recognised, is logged and
        // skipped rather than failing the request.
        if (level < 0 || level >= kDpiLevels)
            Log("Set current DPI level: unknown level %d not written", level);
        else if (!pair(apply::kCurrentDpiLevel, eeprom::kCurrentDpiLevel, level))
            return false;
    }
    if (!pair(apply::kLod, eeprom::kLod, p.lod) || !pair(apply::kAngleSnapping, eeprom::kAngleSnapping, p.angleSnapping) ||
        !pair(apply::kRipple, eeprom::kRipple, p.ripple) || !pair(apply::kDebounce, eeprom::kDebounce, p.debounce) ||
        !pair(apply::kSleepTime, eeprom::kSleepTime, p.sleepTime / 10))
        return false;
    // The polling rate is written through its own call rather than as a pair.
    if (flags & apply::kPollingRate) {
        Pause();
        if (Failed(SetPollingRate(link, p.pollingRate)))
            return false;
    }
    return pair(apply::kLightOffMoving, eeprom::kLightOffMoving, p.lightOffMoving);
}

}  // namespace

std::optional<WriteSnapshot> TakeWriteSnapshot(ProfileState& state)
{
    // The copy is taken so that later edits to `state` do not reach this write.
    std::optional<ProfileRecord> profile = state.CurrentCopy();
    if (!profile)
        return std::nullopt;
    WriteSnapshot snapshot;
    snapshot.profile = *profile;
    snapshot.currentDpiLevel = state.dpiLevel.load();
    std::vector<uint32_t> ids;
    for (int k = 0; k < kKeysPerSet; ++k) {
        const KeyAssignment* key = snapshot.profile.CurrentKey(k);
        // Only the low 24 bits of a macro key's id are kept, so 0x01000005 becomes 0x000005.
        if (key->Major() == kClassMacro)
            ids.push_back(key->dwMacroID & 0xFFFFFF);
    }
    snapshot.macros = Macros().Snapshot(ids);
    return snapshot;
}

bool WriteSettings(CUSBDriver& link, const WriteSnapshot& snapshot, uint32_t flags, uint32_t data,
                   const ProgressCallback& progress)
{
    // The guard is built before the early return so that its destructor runs on every exit.
    ResetMacroReservedFields resetAtEnd;
    // A request carrying only kSystemPointer still runs without a command handle, because
    // NeedsMouse is false for it.
    if (snapshot.profile.id == 0 || (!link.Cmd() && Options().GoWithNoDev == 0 && NeedsMouse({flags, data})))
        return false;
    const DeviceDescription* current = CurrentDevice();
    // When there is no current device, a default-constructed description is used; its Show flags
    // and level count then decide which areas are skipped.
    const DeviceDescription device = current != nullptr ? *current : DeviceDescription{};
    const ProfileRecord& profile = snapshot.profile;
    const auto report = [&progress](int percent) {
        if (progress)
            progress(percent);
    };

    report(20);
    // The key-area writer gets Failed so that it ends under the same GoWithNoDev rule as the areas
    // below.
    if ((flags & apply::kKeys) && !WriteKeyArea(link, snapshot, data, device.Sensor, &Failed))
        return false;
    report(60);
    if ((flags & apply::kLighting) && !WriteLighting(link, profile, device, data))
        return false;
    // Both DPI areas also require the model to show DPI.
    if ((flags & apply::kDpiLevels) && device.ShowDpi && !WriteDpiLevels(link, profile, device, data))
        return false;
    if ((flags & apply::kDpiColours) && device.ShowDpi && !WriteDpiColours(link, profile, device, data))
        return false;
    report(70);
    // WritePairs is called unconditionally and checks each pair's flag itself.
    if (!WritePairs(link, snapshot, flags))
        return false;
    report(80);
    // The desktop pointer settings are applied only when the ShowSys option is set, and their
    // result never fails the request.
    if ((flags & apply::kSystemPointer) && Options().ShowSys)
        SystemPointer().Apply(PointerSettingsOf(profile));
    report(90);
    if ((flags & apply::kReset) && Failed(ResetDevice(link)))
        return false;
    // Without a callback, both the 100 report and the final pause are skipped.
    if (progress) {
        report(100);
        ProtocolPause(Pauses().afterProgressDone);
    }
    return true;
}

}  // namespace zorvan
