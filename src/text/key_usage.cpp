/*
 * Maps between keyboard usage codes and virtual-key codes through one table of 104 pairs. The
 * table is built once at start-up and searched linearly in either direction. A code the table
 * lacks maps to 0.
 */
#include "text/key_usage.h"

#include "app/modifier_keys.h"

#include <cstddef>

namespace zorvan {
namespace {

// The adds must total exactly 104: 1 + 12 + 26 + 9 + 1 + 29 + 9 + 1 + 7 + 8 + 1. One more would
// index past the array, and one fewer would leave a {0, 0} pair.
constexpr std::array<UsagePair, 104> BuildTable()
{
    std::array<UsagePair, 104> t{};
    std::size_t n = 0;
    auto add = [&](unsigned usage, unsigned vk) { t[n++] = UsagePair{uint8_t(usage), uint8_t(vk)}; };
    add(0x29, 0x1B);                                      // Escape
    // For example, usage 0x3A (F1) maps to virtual key 0x70, and 0x45 maps to 0x7B (F12).
    for (unsigned i = 0; i < 12; ++i) add(0x3A + i, 0x70 + i);  // F1..F12
    for (unsigned i = 0; i < 26; ++i) add(0x04 + i, 0x41 + i);  // A..Z
    for (unsigned i = 0; i < 9; ++i) add(0x1E + i, 0x31 + i);   // 1..9
    add(0x27, 0x30);                                      // 0
    constexpr unsigned misc[][2] = {{0x2B, 0x09}, {0x39, 0x14}, {0x28, 0x0D}, {0x2A, 0x08}, {0x2C, 0x20},
                                    {0x2F, 0xDB}, {0x30, 0xDD}, {0x31, 0xDC}, {0x33, 0xBA}, {0x34, 0xDE},
                                    {0x36, 0xBC}, {0x37, 0xBE}, {0x38, 0xBF}, {0x35, 0xC0}, {0x2E, 0xBB},
                                    {0x2D, 0xBD}, {0x46, 0x2C}, {0x47, 0x91}, {0x48, 0x13}, {0x49, 0x2D},
                                    {0x4A, 0x24}, {0x4B, 0x21}, {0x4C, 0x2E}, {0x4D, 0x23}, {0x4E, 0x22},
                                    {0x52, 0x26}, {0x51, 0x28}, {0x50, 0x25}, {0x4F, 0x27}};
    for (const auto& p : misc) add(p[0], p[1]);
    for (unsigned i = 0; i < 9; ++i) add(0x59 + i, 0x61 + i);  // keypad 1..9
    add(0x62, 0x60);                                      // keypad 0
    constexpr unsigned keypad[][2] = {{0x57, 0x6B}, {0x56, 0x6D}, {0x55, 0x6A}, {0x54, 0x6F},
                                      {0x53, 0x90}, {0x58, 0x0D}, {0x63, 0x6E}};
    for (const auto& p : keypad) add(p[0], p[1]);
    using namespace modifier_vk;
    constexpr unsigned modifiers[] = {kLeftCtrl, kLeftShift, kLeftAlt, kLeftWin, kRightCtrl, kRightShift, kRightAlt, kRightWin};
    // Usages 0xE0 to 0xE7 follow the order of the modifiers array: left Ctrl, Shift, Alt, Win,
    // then the same on the right.
    for (unsigned i = 0; i < 8; ++i) add(0xE0 + i, modifiers[i]);
    add(0x65, 0x5D);                                      // Application
    return t;
}

}  // namespace

const std::array<UsagePair, 104> kUsageTable = BuildTable();

// The first pair with this usage wins; 0 means the usage has no virtual key.
uint8_t UsageToVk(unsigned usage)
{
    for (const UsagePair& p : kUsageTable) {
        if (p.usage == usage)
            return p.vk;
    }
    return 0;
}

// Virtual key 0x0D appears twice, once for Enter and once for keypad Enter. The first pair wins,
// so 0x0D gives usage 0x28.
uint8_t VkToUsage(unsigned vk)
{
    for (const UsagePair& p : kUsageTable) {
        if (p.vk == vk)
            return p.usage;
    }
    return 0;
}

}  // namespace zorvan
