#pragma once
// The vocabulary of key combinations as the mouse keeps them (a modifier byte and up to three
// keys): the bits of the modifier byte, the modifier kinds with their names, the Windows
// virtual-key codes of the modifier keys, and how many elements a combination takes. The
// capture dialog, the key names, the macro codec, the key-usage table and zorvanctl all read
// it from here.
#include <cstdint>

namespace zorvan {

// Bits of a combination's modifier byte: one per side of each kind.
namespace modifier_bit {
constexpr uint8_t kLeftCtrl = 0x01, kLeftShift = 0x02, kLeftAlt = 0x04, kLeftWin = 0x08;
constexpr uint8_t kRightCtrl = 0x10, kRightShift = 0x20, kRightAlt = 0x40, kRightWin = 0x80;
}  // namespace modifier_bit

// Virtual-key codes of the modifier keys: the generic ones (either side) and each side's.
namespace modifier_vk {
constexpr uint8_t kShift = 0x10, kCtrl = 0x11, kAlt = 0x12;
constexpr uint8_t kLeftWin = 0x5B, kRightWin = 0x5C;
constexpr uint8_t kLeftShift = 0xA0, kRightShift = 0xA1, kLeftCtrl = 0xA2, kRightCtrl = 0xA3, kLeftAlt = 0xA4,
                  kRightAlt = 0xA5;
}  // namespace modifier_vk

// A modifier kind: both its bits (left and right) and its name.
struct ModifierKind {
    uint8_t bits;
    const char* name;
};

namespace modifier_kind {
constexpr ModifierKind kCtrl{modifier_bit::kLeftCtrl | modifier_bit::kRightCtrl, "Ctrl"};
constexpr ModifierKind kShift{modifier_bit::kLeftShift | modifier_bit::kRightShift, "Shift"};
constexpr ModifierKind kAlt{modifier_bit::kLeftAlt | modifier_bit::kRightAlt, "Alt"};
constexpr ModifierKind kWin{modifier_bit::kLeftWin | modifier_bit::kRightWin, "Win"};
}  // namespace modifier_kind

// The kinds in the order a combination's text names them ("Ctrl+Alt+Shift+Win").
constexpr ModifierKind kModifierKinds[] = {modifier_kind::kCtrl, modifier_kind::kAlt, modifier_kind::kShift,
                                           modifier_kind::kWin};

// How many kinds `modifiers` holds: a kind counts once, whichever sides are set.
constexpr int ModifierKindCount(uint8_t modifiers)
{
    int kinds = 0;
    for (const ModifierKind& kind : kModifierKinds)
        kinds += (modifiers & kind.bits) != 0 ? 1 : 0;
    return kinds;
}

// A combination holds at most three elements: its keys and its modifier kinds together.
constexpr int kComboElements = 3;

}  // namespace zorvan
