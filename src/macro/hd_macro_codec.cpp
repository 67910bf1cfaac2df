/*
 * Converts macros between the StMacro record and the HdMacro slot stored on the mouse. Each event
 * is written as five bytes: a type-and-direction byte, a value (modifier bit, button bit, keyboard
 * usage, or a two-byte move code), and a 16-bit delay, high byte first. EncodeStream fills the
 * slot's events, and BuildHdMacro then adds the check byte, end padding and name through
 * FinishHdMacro. HdMacro_To_StMacro turns a stream back into a record, and SameEventsOnTheMouse
 * compares two macros as the mouse would store them.
 */
#include "macro/hd_macro_codec.h"

#include "app/log.h"
#include "app/modifier_keys.h"
#include "device/eeprom_map.h"
#include "macro/macro_record.h"
#include "text/key_usage.h"

#include <algorithm>
#include <cstring>

namespace zorvan {
namespace {

// Pairs a key or button code with its bit; lookups scan a table in order, and the first match
// wins.
struct CodeBit {
    uint16_t code;
    uint8_t bit;
};

// Modifier keys as type-0 events: writing takes the first row of a code, reading the first row
// of a bit, so the generic keys (0x10, 0x11, 0x12) and the right Windows key read back as the
// left-hand ones. Bit 0x80 (right GUI) is never written.
constexpr CodeBit kModifierBits[] = {
    {modifier_vk::kLeftCtrl, modifier_bit::kLeftCtrl},   {modifier_vk::kCtrl, modifier_bit::kLeftCtrl},
    {modifier_vk::kLeftShift, modifier_bit::kLeftShift}, {modifier_vk::kShift, modifier_bit::kLeftShift},
    {modifier_vk::kLeftAlt, modifier_bit::kLeftAlt},     {modifier_vk::kAlt, modifier_bit::kLeftAlt},
    {modifier_vk::kLeftWin, modifier_bit::kLeftWin},     {modifier_vk::kRightWin, modifier_bit::kLeftWin},
    {modifier_vk::kRightCtrl, modifier_bit::kRightCtrl}, {modifier_vk::kRightShift, modifier_bit::kRightShift},
    {modifier_vk::kRightAlt, modifier_bit::kRightAlt},
};

// Mouse button codes and their bits.
constexpr CodeBit kButtonBits[] = {
    {kMouseLeft, 0x01}, {kMouseRight, 0x02}, {kMouseMiddle, 0x04}, {kMouseBack, 0x08}, {kMouseForward, 0x10},
};

// The bit of the first row with `code`, or -1 when none has it; -1 sends EncodeEvent on to the
// next table.
template <size_t N>
int BitOf(const CodeBit (&table)[N], uint16_t code)
{
    for (const CodeBit& row : table) {
        if (row.code == code)
            return row.bit;
    }
    return -1;
}

// The code of the first row with `bit`, or 0 when none has it; DecodeEvent logs a 0.
template <size_t N>
uint16_t CodeOf(const CodeBit (&table)[N], uint8_t bit)
{
    for (const CodeBit& row : table) {
        if (row.bit == bit)
            return row.code;
    }
    return 0;
}

// Offsets such as kHdMacroEventsOffset and kHdMacroStreamOffset index into these raw bytes.
uint8_t* SlotBytes(HdMacro& slot)
{
    return reinterpret_cast<uint8_t*>(&slot);
}

// False when the event's code has no keyboard usage (it is written with usage 0).
bool EncodeEvent(const MacroEvent& event, uint8_t* out)
{
    bool mapped = true;
    // A move stores the raw 16-bit code low byte first, with no direction.
    if (event.action & kActionMove) {
        out[0] = kHdTypeMove;
        out[1] = uint8_t(event.code & 0xFF);
        out[2] = uint8_t(event.code >> 8);
    } else {
        uint8_t type = kHdTypeKey;
        // Modifiers are tried first, then buttons, then keyboard usages.
        int value = BitOf(kModifierBits, event.code);
        if (value >= 0) {
            type = kHdTypeModifier;
        } else if ((value = BitOf(kButtonBits, event.code)) >= 0) {
            type = kHdTypeButton;
        } else {
            value = VkToUsage(event.code);
            mapped = value != 0;
        }
        // The direction shares the type byte: press when kActionPress is set, otherwise release.
        out[0] = uint8_t(type | ((event.action & kActionPress) ? kHdPress : kHdRelease));
        out[1] = uint8_t(value);
        out[2] = 0;
    }
    // Only the low 16 bits of the delay are kept; for example, 70000 (0x11170) is stored as
    // 0x1170, which reads back as 4464.
    out[3] = uint8_t(event.delay >> 8);
    out[4] = uint8_t(event.delay);
    return mapped;
}

// StMacro_To_HdMacro without its log lines: the end of the stream and the events whose code
// has no keyboard usage.
struct EncodedStream {
    // The offset just past the last event written.
    int end = kHdMacroEventsOffset;
    int unmapped = 0;
};

EncodedStream EncodeStream(const StMacro& macro, HdMacro& slot)
{
    // Zeroing first leaves every byte the stream does not set at 0, which keeps byte comparisons
    // of two slots meaningful.
    std::memset(&slot, 0, sizeof slot);
    uint8_t* bytes = SlotBytes(slot);
    EncodedStream stream;
    int n = 0;
    for (const MacroEvent& event : macro.events) {
        // Stops at the first terminator, at kHdMacroMaxEvents events, or when only the final byte
        // is left, which holds the check byte FinishHdMacro writes at the stream's end. Events
        // past the stop are dropped without a log.
        if (event.IsTerminator() || n == kHdMacroMaxEvents || stream.end >= kHdMacroSize - 1)
            break;
        // An unmapped event still takes its five bytes, with usage 0, so the count and offsets
        // stay in step.
        if (!EncodeEvent(event, bytes + stream.end))
            ++stream.unmapped;
        stream.end += kHdMacroEventSize;
        ++n;
    }
    slot.eventCount = uint8_t(n);
    return stream;
}

MacroEvent DecodeEvent(const uint8_t* in, int index)
{
    MacroEvent event{};
    // The low three bits give the type; the top two bits give the direction.
    const uint8_t type = in[0] & 7;
    if (type == kHdTypeMove) {
        // Low byte first, matching EncodeEvent.
        event.code = uint16_t(in[1] | (in[2] << 8));
        event.action = kActionMove;
        return event;
    }
    // A top-bits value of 1 means release and 2 means press; any other value leaves the action at
    // 0 and is logged.
    switch (in[0] >> 6) {
    case 1: event.action = kActionRelease; break;
    case 2: event.action = kActionPress; break;
    default: Log("HdMacro_To_StMacro: convert err, i=%d", index); break;
    }
    switch (type) {
    case kHdTypeButton: event.code = CodeOf(kButtonBits, in[1]); break;
    case kHdTypeModifier: event.code = CodeOf(kModifierBits, in[1]); break;
    case kHdTypeKey: event.code = UsageToVk(in[1]); break;
    // An unknown type keeps code 0 and skips the zero-code log below.
    default: Log("HdMacro_To_StMacro: convert err, nKeyFalg=%d", type); return event;
    }
    if (event.code == 0)
        Log("HdMacro_To_StMacro: convert err, i=%d, nHid=%x", index, in[1]);
    return event;
}

}  // namespace

int StMacro_To_HdMacro(const StMacro& macro, HdMacro& slot)
{
    const EncodedStream stream = EncodeStream(macro, slot);
    for (int i = 0; i < stream.unmapped; ++i)
        Log("StMacro_To_HdMacro: get wrong hid");
    // The stream's end offset, which BuildHdMacro passes to FinishHdMacro as streamEnd.
    return stream.end;
}

bool SameEventsOnTheMouse(const StMacro& a, const StMacro& b)
{
    HdMacro slotA;
    HdMacro slotB;
    // Equal end offsets mean equal event counts; different ones settle the question at once.
    const int end = EncodeStream(a, slotA).end;
    if (EncodeStream(b, slotB).end != end)
        return false;
    // The profile read does not take the delay after the last event.
    if (end > kHdMacroEventsOffset) {
        // The last event's two delay bytes are the two just before `end`.
        for (HdMacro* slot : {&slotA, &slotB})
            std::memset(SlotBytes(*slot) + end - 2, 0, 2);
    }
    // Bytes from the stream offset up to `end` are compared, so the name, check byte and padding
    // play no part.
    return std::memcmp(SlotBytes(slotA) + kHdMacroStreamOffset, SlotBytes(slotB) + kHdMacroStreamOffset,
                       size_t(end - kHdMacroStreamOffset)) == 0;
}

QString MacroNameOnTheMouse(const StMacro& macro)
{
    return MacroName(macro).left(kHdMacroNameChars);
}

int FinishHdMacro(HdMacro& slot, int streamEnd, const StMacro& macro)
{
    uint8_t* bytes = SlotBytes(slot);
    // The check byte covers the bytes from the stream offset to the end, and is stored right after
    // them.
    bytes[streamEnd] = eeprom::GroupCheck(bytes + kHdMacroStreamOffset, size_t(streamEnd - kHdMacroStreamOffset));
    int length = streamEnd + 1;
    // A stream up to kHdMacroEndMarkerLimit long gets three more zero bytes, counted in the
    // returned length; a longer one gets none.
    if (length <= kHdMacroEndMarkerLimit) {
        std::memset(bytes + length, 0, 3);
        length += 3;
    }
    // Counts name units up to the first NUL, at most kHdMacroNameChars. For example, "Fire" gives
    // 4 units and nameLength 8, with each UTF-16 unit stored low byte first.
    const int units = int(std::find(macro.name, macro.name + kHdMacroNameChars, u'\0') - macro.name);
    std::memset(slot.name, 0, sizeof slot.name);
    slot.nameLength = uint8_t(2 * units);
    for (int i = 0; i < units; ++i) {
        slot.name[2 * i] = uint8_t(macro.name[i] & 0xFF);
        slot.name[2 * i + 1] = uint8_t(macro.name[i] >> 8);
    }
    return length;
}

int BuildHdMacro(const StMacro& macro, HdMacro& slot)
{
    return FinishHdMacro(slot, StMacro_To_HdMacro(macro, slot), macro);
}

uint8_t MacroLoopByte(const StMacro& macro)
{
    // The two loop modes take precedence over the repeat count.
    if (macro.loopMode == kLoopMode2)
        return 0xFE;
    if (macro.loopMode == kLoopMode1)
        return 0xFF;
    // A count from a file may be anything: 0 would play nothing, 254 and 255 are the loop
    // modes' bytes, and the low byte of 256 is 0 again.
    const int count = macro.repeatCount;
    const int kept = std::clamp(count, kMacroMinRepeat, kMacroMaxRepeat);
    if (kept != count)
        Log("MacroLoopByte: repeat count %d written as %d", count, kept);
    return uint8_t(kept);
}

void HdMacro_To_StMacro(StMacro& macro, std::span<const uint8_t, kHdMacroStreamBytes> stream, uint32_t id)
{
    // The whole record is cleared; only the fields set here and the decoded events are non-zero.
    std::memset(&macro, 0, sizeof macro);
    macro.magic = kMacroMagic;
    macro.id = id;
    macro.autoDelay = 1;
    macro.loopMode = kLoopCount;
    // The count byte is capped, so a bad count cannot index past the stream's event area.
    const int count = std::min<int>(stream[0], kHdMacroMaxEvents);
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        // Events start one byte in, after the count byte.
        const uint8_t* in = stream.data() + 1 + kHdMacroEventSize * i;
        MacroEvent event = DecodeEvent(in, i);
        // The last event's delay stays 0, matching how SameEventsOnTheMouse ignores it.
        if (i + 1 < count)
            event.delay = uint32_t((in[3] << 8) | in[4]);
        // Stored as is, this event would end the record and hide the events after it.
        if (event.IsTerminator())
            continue;
        // `kept` counts only stored events, so a skipped terminator leaves no gap.
        macro.events[kept++] = event;
    }
}

}  // namespace zorvan
