/*
 * Converts key assignments to 24-bit hardware codes and back. keyinfo_to_hardware_code uses a
 * fixed code from the function catalogue when there is one; otherwise it builds a code by key
 * class. Combination, media and application keys get only the combination-block type, macros carry
 * their loop byte, and fire, snipe, custom and extra keys pack their parameter.
 * HardwareCodeToKeyInfo reverses this: first catalogue entries marked readsBack, then the
 * combination block, then the type byte b0. It fills a fresh KeyAssignment and copies it over
 * `key` only on success.
 */
#include "profile/records/key_codes.h"

#include "app/configuration.h"
#include "app/log.h"
#include "macro/hd_macro_codec.h"
#include "macro/macro_library.h"
#include "profile/records/combo_block.h"
#include "profile/records/function_codes.h"

#include <QString>

namespace zorvan {
namespace {

// Position 3 gives 0xFFEE02, since the slot is position - 1.
constexpr uint32_t kUnknownMacroId = 0xFFEE00;  // + slot: a macro key whose macro is not in the library

int32_t MacroCode(uint32_t macroId)
{
    const auto macro = Macros().FindById(macroId & 0xFFFFFF);
    if (!macro) {
        Log("keyinfo_to_hardware_code can't find macro id 0x%x", macroId);
        return kNoHardwareCode;
    }
    // The loop byte goes in b2 and the macro type in b0; b1 stays 0.
    return int32_t((uint32_t(MacroLoopByte(*macro)) << 16) + kHwMacro);
}

int32_t SnipeCode(uint32_t position, int32_t sensor)
{
    // `position` is used as an index into the sensor's DPI values; -1 means there is none.
    const int dpi = DpiAt(sensor, int(position));
    if (dpi == -1)
        return kNoHardwareCode;
    // Only the low byte of the register code is kept, in b1.
    return int32_t(((uint32_t(DpiToCode(sensor, dpi)) & 0xFF) << 8) + kHwFixedDpi);
}

}  // namespace

int32_t keyinfo_to_hardware_code(const KeyAssignment& key, int32_t sensor)
{
    // A fixed catalogue code takes precedence over the class-based encoding below.
    if (const FunctionEntry* f = FindFunction(key.dwFunID); f != nullptr && f->hardwareCode != kNoFixedCode)
        return f->hardwareCode;
    switch (key.Major()) {
    case kClassCombo:
    case kClassApplication:
    case kClassMedia:
        return kHwComboBlock;
    case kClassMacro:
        return MacroCode(key.dwMacroID);
    case kClassSpecial:
        switch (key.dwFunID) {
        case kFunFire:  // count in b2, interval in b1
            // With dwParameter 0x0305, b2 is 0x05 and b1 is 0x03, giving 0x050304.
            return int32_t(((key.dwParameter & 0xFF) << 16) | (((key.dwParameter >> 8) & 0xFF) << 8) | kHwFire);
        case kFunSnipe:
            return SnipeCode(key.dwParameter, sensor);
        case kFunCustom:
            return int32_t(key.dwParameter & 0xFFFFFF);
        default:
            return kNoHardwareCode;
        }
    case kClassExtra:
        return int32_t(key.dwParameter & 0xFFFFFF);
    default:
        return kNoHardwareCode;
    }
}

bool HardwareCodeToKeyInfo(uint32_t code, std::span<const uint8_t> comboBlock, std::u16string_view macroName,
                           int position, int32_t sensor, KeyAssignment& key)
{
    // The catalogue search takes the first readsBack entry with a matching code, so it wins over
    // the type-based decoding below.
    code &= 0xFFFFFF;
    KeyAssignment read{};
    read.matrix = key.matrix;
    bool known = false;
    for (const FunctionEntry& f : FunctionCatalogue()) {
        if (f.readsBack && uint32_t(f.hardwareCode) == code) {
            read.dwFunID = f.dwFunID;
            known = true;
            break;
        }
    }
    if (!known && code == kHwComboBlock) {
        // If the block decodes to nothing known, `known` stays false and `key` is not touched.
        known = DecodeComboBlock(comboBlock, read);
    } else if (!known) {
        const uint8_t b1 = uint8_t(code >> 8);
        const uint8_t b2 = uint8_t(code >> 16);
        switch (code & 0xFF) {
        case kHwMacro: {
            read.dwFunID = kFunMacro;
            const auto macro =
                Macros().FindByName(QString::fromUtf16(macroName.data(), qsizetype(macroName.size())));
            // A macro name missing from the library gets a placeholder ID made from the position,
            // so the key still reads as a macro.
            read.dwMacroID = macro ? macro->id : kUnknownMacroId + (uint32_t(position - 1) & 0xFF);
            known = true;
            break;
        }
        case kHwFire:
            read.dwFunID = kFunFire;
            // This reverses the fire packing: 5 + 256 * 3 gives back 0x0305.
            read.dwParameter = b2 + 256u * b1;
            known = true;
            break;
        case kHwFixedDpi: {
            read.dwFunID = kFunSnipe;
            // b1 is turned back into a DPI value and then into that value's index, the form in
            // which snipe keys keep their parameter.
            const int dpi = Config().sensors.CodeToDpi(sensor, b1, 0);
            read.dwParameter = uint32_t(DpiIndex(sensor, dpi));
            known = true;
            break;
        }
        default:
            break;
        }
    }
    if (known)
        key = read;
    return known;
}

}  // namespace zorvan
