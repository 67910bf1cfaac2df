/*
 * Writes the keys area for one key or the whole current key set. Each key's hardware code goes
 * into a 16-slot table by matrix position, and macro and combination keys first get their slot or
 * block written at that position. The key matrix is written last. A write that `failed` judges
 * failed ends the area at once.
 */
#include "profile/io/key_area_writer.h"

#include "app/log.h"
#include "device/eeprom_map.h"
#include "device/protocol_pause.h"
#include "device/usb_driver.h"
#include "macro/hd_macro_codec.h"
#include "profile/io/area_writers.h"
#include "profile/records/combo_block.h"
#include "profile/records/function_codes.h"
#include "profile/records/key_codes.h"
#include "profile/io/profile_pauses.h"

#include <array>
#include <chrono>
#include <span>

namespace zorvan {
namespace {

constexpr int kPositions = kKeysPerSet;

const StMacro* FindMacro(const std::vector<StMacro>& macros, uint32_t id)
{
    for (const StMacro& m : macros) {
        // Only the low 24 bits of the key's id are compared.
        if (m.id == (id & 0xFFFFFF))
            return &m;
    }
    return nullptr;
}

// The hardware code of a key. Macro keys are coded from the snapshot's copy of their macro,
// so the code and the slot written for it come from the same record.
int32_t KeyCode(const KeyAssignment& key, const std::vector<StMacro>& macros, int32_t sensor)
{
    if (key.Major() != kClassMacro)
        return keyinfo_to_hardware_code(key, sensor);
    const StMacro* macro = FindMacro(macros, key.dwMacroID);
    if (macro == nullptr) {
        Log("keyinfo_to_hardware_code can't find macro id 0x%x", key.dwMacroID);
        return kNoHardwareCode;
    }
    // The macro's loop byte goes into bits 16..23 above kHwMacro; WriteKeyArea adds the slot index
    // in bits 8..15.
    return int32_t((uint32_t(MacroLoopByte(*macro)) << 16) + kHwMacro);
}

uint8_t TypeOf(int32_t code)
{
    return code == kNoHardwareCode ? 0xFF : uint8_t(code & 0xFF);
}

}  // namespace

bool WriteKeyArea(CUSBDriver& link, const WriteSnapshot& snapshot, uint32_t data, int32_t sensor,
                  bool (*failed)(bool result))
{
    Log("Set Key --------");
    const ProfileRecord& profile = snapshot.profile;
    // Index = matrix position 1..16; positions no key of the set uses keep code 0.
    std::array<int32_t, kPositions + 1> codes{};
    const bool all = data == apply::kAll;
    const int first = all ? 0 : int(data);
    const int last = all ? kKeysPerSet - 1 : int(data);
    int singlePosition = 0;
    for (int k = first; k <= last; ++k) {
        const KeyAssignment* key = profile.CurrentKey(k);
        if (key == nullptr || key->matrix == 0 || key->matrix > uint32_t(kPositions))
            continue;
        const int p = int(key->matrix);
        // For a single key this is that key's position. With kAll it ends as the last position
        // seen, which only the single-key path uses.
        singlePosition = p;
        int32_t code = KeyCode(*key, snapshot.macros, sensor);
        // When two keys share a position, the later key's code stays.
        codes[size_t(p)] = code;
        const uint8_t type = TypeOf(code);
        if (type == kHwMacro) {
            const StMacro* macro = FindMacro(snapshot.macros, key->dwMacroID);
            if (macro == nullptr)
                continue;
            HdMacro slot{};
            const int length = BuildHdMacro(*macro, slot);
            const auto* bytes = reinterpret_cast<const uint8_t*>(&slot);
            Log("macro data(key=%d, MatrixInx=%d):", k, p - 1);
            LogHex(bytes, size_t(length), 32, nullptr);
            // Slot index p - 1 goes into bits 8..15: position 3 adds 0x200.
            code |= (p - 1) << 8;
            codes[size_t(p)] = code;
            // The slot is written before the matrix entry that points to it.
            if (failed(link.WriteEEPROM(kAreaPiece, length, eeprom::MacroBlockAddress(p), bytes)))
                return false;
            ProtocolPause(Pauses().betweenAreas);
        } else if (type == kHwComboBlock) {
            ComboBlock block{};
            const size_t length = EncodeComboBlock(*key, block);
            // A block that encodes to no bytes writes nothing, but the matrix code still stands.
            if (length > 0) {
                Log("key data(key=%d, MatrixInx=%d):", k, p - 1);
                LogHex(block.data(), length, 32, nullptr);
                if (failed(link.WriteEEPROM(kAreaPiece, int(length), eeprom::ComboBlockAddress(p), block.data())))
                    return false;
                ProtocolPause(Pauses().betweenAreas);
            }
        }
    }
    Log("Matrix--------------------");
    for (int p = 1; p <= kPositions; ++p)
        Log("Matrix[%d] = 0x%08x", p - 1, unsigned(codes[size_t(p)]));
    if (all)
        return !failed(SetKeyMatrix(link, kWholeTable, std::span(codes).subspan(1), kPositions));
    if (singlePosition == 0)
        return true;
    // One entry: position 5 gives mask 0x10 and a one-element span holding codes[5], written at
    // the matrix base + 16.
    return !failed(SetKeyMatrix(link, 1u << (singlePosition - 1), std::span(codes).subspan(size_t(singlePosition), 1), 1));
}

}  // namespace zorvan
