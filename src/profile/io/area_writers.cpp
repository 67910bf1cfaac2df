/*
 * Writes table areas and single pairs to the mouse EEPROM through the link. The three table
 * writers share WriteTable, which chooses between a whole-table write and a one-entry write from
 * the mask.
 */
#include "profile/io/area_writers.h"

#include "device/eeprom_map.h"
#include "device/report_frame.h"
#include "device/usb_driver.h"
#include "profile/records/eeprom_codec.h"

#include <array>
#include <bit>
#include <vector>

namespace zorvan {
namespace {

using Entry = std::array<uint8_t, 4>;

// The table write shared by the three table areas. `entryOf(element, index)` encodes one
// entry; a single entry (bit i) takes element `single(i)` of the input.
template <typename T, typename Encode, typename Single>
bool WriteTable(CUSBDriver& link, uint16_t base, uint32_t mask, int bits, std::span<const T> input, int count,
                Encode encode, Single single)
{
    if (mask == kWholeTable) {
        // Entries past the end of the input are not written: count 16 with 5 inputs writes 5
        // entries, 20 bytes from base.
        const int n = std::min(count, int(input.size()));
        if (n <= 0)
            return true;
        std::vector<uint8_t> bytes;
        bytes.reserve(size_t(n) * 4);
        for (int i = 0; i < n; ++i) {
            const Entry entry = encode(input[size_t(i)]);
            bytes.insert(bytes.end(), entry.begin(), entry.end());
        }
        // The whole run goes out in one WriteEEPROM call with piece size kTablePiece.
        return link.WriteEEPROM(kTablePiece, int(bytes.size()), base, bytes.data());
    }
    // Bits at or above `bits` are ignored: for an 8-entry table, a mask of 0x100 writes nothing
    // and succeeds.
    const uint32_t inRange = mask & ((1u << bits) - 1);
    if (inRange == 0)
        return true;
    // Only the lowest set bit is written: mask 0b1100 gives i = 2 and address base + 8.
    const int i = std::countr_zero(inRange);
    const size_t element = single(i);
    // An element missing from the input writes nothing and still counts as success.
    if (element >= input.size())
        return true;
    const Entry entry = encode(input[element]);
    return link.WriteEEPROM(kAreaPiece, int(entry.size()), uint16_t(base + 4 * i), entry.data());
}

}  // namespace

bool SetDpiLevels(CUSBDriver& link, uint32_t mask, std::span<const DpiLevelRecord> levels, int count, int32_t sensor)
{
    return WriteTable(
        link, eeprom::kDpiLevels, mask, kDpiLevels, levels, count,
        [sensor](const DpiLevelRecord& level) { return EncodeDpiLevel(sensor, level); },
        [](int i) { return size_t(i); });
}

bool SetDpiColours(CUSBDriver& link, uint32_t mask, std::span<const int32_t> colours, int count)
{
    // Any single colour entry takes element 0, so a one-entry write expects the colour alone in
    // the span.
    return WriteTable(
        link, eeprom::kDpiColours, mask, kDpiLevels, colours, count,
        [](int32_t colour) { return EncodeColourEntry(colour); }, [](int) { return size_t(0); });
}

bool SetKeyMatrix(CUSBDriver& link, uint32_t mask, std::span<const int32_t> codes, int count)
{
    return WriteTable(
        link, eeprom::kKeyMatrix, mask, kKeysPerSet, codes, count,
        [](int32_t code) { return EncodeMatrixEntry(code); }, [](int) { return size_t(0); });
}

bool SetPair(CUSBDriver& link, uint16_t address, uint8_t value)
{
    const std::array<uint8_t, 2> pair = EncodePair(value);
    return link.WriteEEPROM(kAreaPiece, int(pair.size()), address, pair.data());
}

bool SetPollingRate(CUSBDriver& link, int32_t rate)
{
    const std::optional<uint8_t> byte = PollingRateByte(rate);
    // An unknown rate fails before anything is sent.
    if (!byte)
        return false;
    return SetPair(link, eeprom::kPollingRate, *byte);
}

bool ResetDevice(CUSBDriver& link)
{
    return link.SendCMD(kCmdResetDevice);
}

}  // namespace zorvan
