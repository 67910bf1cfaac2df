/*
 * Turns key events into a four-byte combo: modifier flags in the first byte, then up to three
 * virtual-key codes. For each press, OnKey decides whether the combo starts over, and Add then
 * folds the key in. A modifier sets its side's flag, and any other key fills the first free code
 * slot. Auto-repeat detection and pause timing use the CaptureMemory that all callers of
 * SharedCaptureMemory share, so a new capture continues by the last one's state.
 */
#include "ui/dialogs/key_capture.h"

#include "app/modifier_keys.h"

#include <algorithm>

namespace zorvan {
namespace {

using namespace modifier_vk;

// Both flags of a modifier kind (left and right).
uint8_t KindOf(int vk)
{
    switch (vk) {
    case kShift: case kLeftShift: case kRightShift: return modifier_kind::kShift.bits;
    case kCtrl: case kLeftCtrl: case kRightCtrl: return modifier_kind::kCtrl.bits;
    case kAlt: case kLeftAlt: case kRightAlt: return modifier_kind::kAlt.bits;
    case kLeftWin: case kRightWin: return modifier_kind::kWin.bits;
    default: return 0;
    }
}

// The flag of the key's side; the generic keys count as the left ones.
uint8_t FlagOf(int vk)
{
    switch (vk) {
    case kShift: case kLeftShift: return modifier_bit::kLeftShift;
    case kCtrl: case kLeftCtrl: return modifier_bit::kLeftCtrl;
    case kAlt: case kLeftAlt: return modifier_bit::kLeftAlt;
    case kLeftWin: return modifier_bit::kLeftWin;
    case kRightWin: return modifier_bit::kRightWin;
    case kRightShift: return modifier_bit::kRightShift;
    case kRightCtrl: return modifier_bit::kRightCtrl;
    case kRightAlt: return modifier_bit::kRightAlt;
    default: return 0;
    }
}

}  // namespace

CaptureMemory& SharedCaptureMemory()
{
    // Created on first use; every caller gets the same object.
    static CaptureMemory memory;
    return memory;
}

bool ComboCapture::IsModifierKey(int vk)
{
    return KindOf(vk) != 0;
}

int ComboCapture::ModifierKinds(uint8_t flags)
{
    return ModifierKindCount(flags);
}

int ComboCapture::KeyCount() const
{
    // Counts the non-zero code bytes after the modifier byte, from 0 to 3.
    return int(std::count_if(combo_.begin() + 1, combo_.end(), [](uint8_t k) { return k != 0; }));
}

bool ComboCapture::OnKey(int vk, bool up, int64_t nowMs)
{
    // The same event again is the keyboard's auto-repeat.
    if (vk == memory_->lastVk && up == memory_->lastUp)
        return false;
    const bool modifier = IsModifierKey(vk);
    // With modifier boxes a modifier key press is not seen at all.
    const bool elementsFull = KeyCount() + ModifierKinds() >= kComboElements;
    // This ignored press also leaves the repeat memory unchanged. When the combo is full, the
    // press is not ignored and restarts the combo instead.
    if (!up && !elementsFull && modifier && modifierBoxes_)
        return false;
    memory_->lastVk = vk;
    memory_->lastUp = up;
    // A release only updates the repeat memory.
    if (up)
        return false;

    bool restart = elementsFull;
    if (!elementsFull) {
        if (modifier)
            restart = (combo_[0] & KindOf(vk)) != 0;
        else
            restart = KeyCount() == kComboElements;
    }
    // lastPressMs starts at half the int64 minimum, so this subtraction cannot overflow and the
    // first press always counts as a pause.
    if (nowMs - memory_->lastPressMs >= kPauseMs)
        restart = true;
    memory_->lastPressMs = nowMs;
    if (singleKey_)
        restart = true;
    if (restart)
        combo_ = {};
    Add(vk);
    return true;
}

void ComboCapture::Add(int vk)
{
    if (const uint8_t flag = FlagOf(vk)) {
        combo_[0] |= flag;
        return;
    }
    // Codes outside 1..255 do not fit a combo byte and are dropped.
    if (vk <= 0 || vk > 0xFF)
        return;
    const auto code = uint8_t(vk);
    if (std::find(combo_.begin() + 1, combo_.end(), code) != combo_.end())
        return;
    const auto free = std::find(combo_.begin() + 1, combo_.end(), uint8_t(0));
    if (free != combo_.end())
        *free = code;  // a fourth key is dropped
}

}  // namespace zorvan
