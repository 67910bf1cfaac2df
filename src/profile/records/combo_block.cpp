/*
 * Builds and parses the combination block of a matrix position. EncodeComboBlock chooses by key
 * class: combination keys go through EncodeCombination, and media and application keys get one
 * consumer press and its release. Both emit events through BlockWriter. BlockWriter zero-fills the
 * block when constructed, appends 3-byte events after the count byte, and writes the count and
 * check byte in Finish, so Finish must follow the last Event. DecodeComboBlock reads a block back
 * by the low nibble of its first event type: 2 is a consumer usage, 0 or 1 are modifier and key
 * presses.
 */
#include "profile/records/combo_block.h"

#include "device/eeprom_map.h"
#include "profile/records/function_codes.h"
#include "text/key_usage.h"

#include <algorithm>

namespace zorvan {
namespace {

// The array's order sets the order in which modifiers are pressed and released.
constexpr uint8_t kLeftModifierBits[] = {0x01, 0x02, 0x04, 0x08};

class BlockWriter {
public:
    // Zeroing here is what leaves the bytes after the check byte at 0.
    explicit BlockWriter(ComboBlock& block) : block_(block) { block_.fill(0); }
    void Event(uint8_t type, uint16_t code)
    {
        // There is no bounds check. The callers write at most ten events (five elements, each
        // pressed and released), so the check byte lands at index 31 at most, the block's last
        // byte.
        const size_t at = 1 + 3 * count_;
        block_[at] = type;
        block_[at + 1] = uint8_t(code & 0xFF);
        block_[at + 2] = uint8_t(code >> 8);
        ++count_;
    }
    size_t Finish()
    {
        // The check byte covers the count byte and all events. For example, one consumer press and
        // release gives count 2, length 7, the check at index 7, and a return of 8.
        block_[0] = uint8_t(count_);
        const size_t length = 1 + 3 * count_;
        block_[length] = eeprom::GroupCheck(block_.data(), length);
        return length + 1;
    }

private:
    ComboBlock& block_;
    size_t count_ = 0;
};

size_t EncodeCombination(const KeyAssignment& key, ComboBlock& block)
{
    // The mouse knows the four left-hand modifier bits; a right-hand modifier is sent as the
    // same kind on the left, so R-Ctrl + C still sends Ctrl + C.
    const uint8_t flags = key.stCombo[0];
    // Right-hand bits 4-7 are folded onto bits 0-3. Flags 0x11 (the same kind on both sides) give
    // kinds 0x01, so only one modifier event is written.
    const uint8_t kinds = uint8_t((flags | (flags >> 4)) & 0x0F);
    // Modifiers and keys share this budget, with modifiers taken first: with all four kinds held,
    // only the first non-zero key still fits.
    int room = kComboMaxElements;
    uint8_t modifiers[4];
    int modifierCount = 0;
    for (uint8_t bit : kLeftModifierBits) {
        if ((kinds & bit) != 0 && room > 0) {
            modifiers[modifierCount++] = bit;
            --room;
        }
    }
    uint8_t usages[3];
    int keyCount = 0;
    for (int i = 1; i <= 3; ++i) {
        if (key.stCombo[i] != 0 && room > 0) {
            usages[keyCount++] = VkToUsage(key.stCombo[i]);
            --room;
        }
    }
    // Events are written as modifiers down, keys down, modifiers up, then keys up in reverse
    // order.
    BlockWriter out(block);
    for (int i = 0; i < modifierCount; ++i)
        out.Event(kComboModifierDown, modifiers[i]);
    for (int i = 0; i < keyCount; ++i)
        out.Event(kComboKeyDown, usages[i]);
    for (int i = 0; i < modifierCount; ++i)
        out.Event(kComboModifierUp, modifiers[i]);
    for (int i = keyCount - 1; i >= 0; --i)
        out.Event(kComboKeyUp, usages[i]);
    return out.Finish();
}

bool IsRelease(uint8_t type)
{
    // Types 0x40-0x42 count as releases; press types have bit 7 set instead.
    return (type & 0xC0) == 0x40;
}

}  // namespace

size_t EncodeComboBlock(const KeyAssignment& key, ComboBlock& block)
{
    // Other classes return 0 without constructing BlockWriter, so `block` is left as it was.
    switch (key.Major()) {
    case kClassCombo:
        return EncodeCombination(key, block);
    case kClassApplication:
    case kClassMedia: {
        const uint16_t usage = ConsumerUsage(key.dwFunID);
        BlockWriter out(block);
        out.Event(kComboConsumerDown, usage);
        out.Event(kComboConsumerUp, usage);
        return out.Finish();
    }
    default:
        return 0;
    }
}

bool DecodeComboBlock(std::span<const uint8_t> block, KeyAssignment& key)
{
    // At least the count byte and one full event are needed, and the count must not be 0.
    if (block.size() < 4 || block[0] == 0)
        return false;
    const uint8_t firstType = block[1];
    switch (firstType & 0x0F) {
    case 2: {
        const auto function = ConsumerFunction(uint16_t(block[2] | (block[3] << 8)));
        if (!function)
            return false;
        key.dwFunID = *function;
        // A consumer key holds no combination, so stCombo is cleared.
        std::fill(std::begin(key.stCombo), std::end(key.stCombo), uint8_t(0));
        return true;
    }
    case 0:
    case 1: {
        uint8_t combo[4] = {0, 0, 0, 0};
        // Events that the count names but the block does not hold are not read.
        const size_t count = std::min<size_t>(block[0], (block.size() - 1) / 3);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* event = &block[1 + 3 * i];
            if (IsRelease(event[0]))
                break;
            if ((event[0] & 0x0F) == 0) {
                // Modifiers come back as their left-hand bits, so a right-hand modifier reads back
                // as left.
                combo[0] |= uint8_t(event[1] & 0x0F);
            } else if ((event[0] & 0x0F) == 1) {
                // Each key press fills the first empty slot of stCombo[1..3]; presses beyond three
                // are dropped.
                uint8_t* free = std::find(combo + 1, combo + 4, uint8_t(0));
                if (free != combo + 4)
                    *free = UsageToVk(event[1]);
            }
        }
        key.dwFunID = kFunComboRead;
        std::copy(combo, combo + 4, key.stCombo);
        return true;
    }
    default:
        return false;
    }
}

}  // namespace zorvan
