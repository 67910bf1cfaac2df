/*
 * A WriteJournal records every EEPROM write made while it lives. ReadBackPlan merges the written
 * addresses into a few read ranges, and CheckWrites reads those ranges back and compares them byte
 * by byte with the last value written to each address.
 */
#include "profile/io/write_verify.h"

#include "app/log.h"
#include "device/protocol_pause.h"
#include "device/report_frame.h"

#include <map>

namespace zorvan {
namespace {

// Unwritten bytes read along with written ones cost nothing extra when they fill a request
// that is made anyway; a gap wider than this starts a new request.
constexpr int kJoinGap = 4;

// Address -> the byte written last.
std::map<uint16_t, uint8_t> Expected(std::span<const EepromPatch> writes)
{
    // A later patch overwrites an earlier one at the same address. The map keeps addresses
    // ascending, which ReadBackPlan relies on when it merges.
    std::map<uint16_t, uint8_t> bytes;
    for (const EepromPatch& patch : writes) {
        for (size_t i = 0; i < patch.bytes.size(); ++i)
            bytes[uint16_t(patch.address + i)] = patch.bytes[i];
    }
    return bytes;
}

}  // namespace

// The journal installs itself as the observer and keeps the one it replaced; the destructor
// restores that one, so journals must end in reverse order of their creation.
WriteJournal::WriteJournal() : previous_(ObserveEepromWrites(this)) {}

WriteJournal::~WriteJournal()
{
    ObserveEepromWrites(previous_);
}

void WriteJournal::Written(uint16_t address, const uint8_t* data, int length)
{
    writes_.push_back(EepromPatch{address, std::vector<uint8_t>(data, data + length)});
}

std::vector<ReadBackRange> ReadBackPlan(std::span<const EepromPatch> writes)
{
    std::vector<ReadBackRange> plan;
    const int piece = int(kMaxDataBytes);
    for (const auto& [address, byte] : Expected(writes)) {
        (void)byte;
        if (!plan.empty()) {
            ReadBackRange& last = plan.back();
            const int end = last.address + last.length;  // one past the last byte read
            if (address < end)
                continue;
            // Example: the last range is {0x10, 3}, so end is 0x13. Address 0x16 is 3 past the
            // end, so when 6 is below the piece size the range grows to length 7 and covers
            // 0x10..0x16.
            if (address - end <= kJoinGap && address - last.address < piece) {
                last.length = address - last.address + 1;
                continue;
            }
        }
        plan.push_back({address, 1});
    }
    return plan;
}

WriteCheck CheckWrites(CUSBDriver& link, std::span<const EepromPatch> writes)
{
    const std::map<uint16_t, uint8_t> expected = Expected(writes);
    WriteCheck check;
    check.ok = true;
    for (const ReadBackRange& range : ReadBackPlan(writes)) {
        std::array<uint8_t, kMaxDataBytes> held{};
        // The pause is made between reads, never before the first one.
        if (check.reads++ > 0)
            ProtocolPause(link.timing.readPiecePause);
        // A failed read ends the check at once, leaving `difference` unset.
        if (!link.ReadEEPROM(range.address, held.data(), range.length)) {
            Log("Write check: reading 0x%04x failed", unsigned(range.address));
            check.ok = false;
            return check;
        }
        for (int i = 0; i < range.length; ++i) {
            const auto at = expected.find(uint16_t(range.address + i));
            // Filler bytes that were read only to join a range are not compared.
            if (at == expected.end() || at->second == held[size_t(i)])
                continue;
            Log("Write check: 0x%04x holds 0x%02x, 0x%02x was written", unsigned(at->first), unsigned(held[size_t(i)]),
                unsigned(at->second));
            // Addresses are visited in ascending order, so this keeps the lowest differing
            // address.
            if (!check.difference)
                check.difference = at->first;
            check.ok = false;
        }
    }
    return check;
}

}  // namespace zorvan
