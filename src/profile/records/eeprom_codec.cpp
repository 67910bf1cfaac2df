/*
 * Converts profile values to and from the byte layouts of the active profile's EEPROM areas.
 * Single settings become a pair of a byte and its pair check. Multi-byte entries end with a group
 * check over the bytes before it, which PutCheck writes. Encoders return arrays or EepromPatch
 * records that ApplyPatch copies into a profile image. Decoders take fixed-size spans and turn
 * lighting bytes back into 1..10 indexes through the tables of lighting_tables.h, logging when a
 * byte is not in its table.
 */
#include "profile/records/eeprom_codec.h"

#include "app/log.h"
#include "app/sensor_tables.h"
#include "device/eeprom_map.h"
#include "profile/records/lighting_tables.h"

#include <algorithm>

namespace zorvan {
namespace {

constexpr int32_t kSensor3395 = 0x3395;

uint8_t Byte(int32_t value, int shift = 0)
{
    // The shift is done on the unsigned value, so a negative colour cannot spread sign bits;
    // Byte(0x123456, 16) is 0x12.
    return uint8_t((uint32_t(value) >> shift) & 0xFF);
}

template <size_t N>
void PutCheck(std::array<uint8_t, N>& bytes)
{
    // The last byte of the array is reserved for the group check of the N - 1 bytes before it.
    bytes[N - 1] = eeprom::GroupCheck(bytes.data(), N - 1);
}

}  // namespace

void ApplyPatch(std::span<uint8_t> image, const EepromPatch& patch)
{
    for (size_t i = 0; i < patch.bytes.size(); ++i) {
        const size_t at = size_t(patch.address) + i;
        // Each byte is checked on its own, so a patch that runs past the end still writes the
        // bytes that fit.
        if (at < image.size())
            image[at] = patch.bytes[i];
    }
}

std::array<uint8_t, 2> EncodePair(uint8_t value)
{
    return {value, eeprom::PairCheck(value)};
}

std::array<uint8_t, 2> EncodeValuePair(int32_t value, uint16_t address)
{
    // Out-of-range values go to the nearest end, for example 300 to 255 and -5 to 0. The
    // comparison on the next line then logs them.
    const uint8_t byte = uint8_t(std::clamp(value, 0, 255));
    if (byte != value)
        Log("Set pair at 0x%x: value %d written as %d", unsigned(address), value, byte);
    return EncodePair(byte);
}

std::optional<uint8_t> PollingRateByte(int32_t rate)
{
    switch (rate) {
    case kRate1000: return 1;
    case kRate500: return 2;
    case kRate250: return 4;
    case kRate125: return 8;
    default: return std::nullopt;
    }
}

std::optional<int32_t> PollingRateOfByte(uint8_t byte)
{
    switch (byte) {
    case 1: return kRate1000;
    case 2: return kRate500;
    case 4: return kRate250;
    case 8: return kRate125;
    default: return std::nullopt;
    }
}

DpiRegisters DpiRegistersOf(int32_t sensor, int x, int y)
{
    DpiRegisters r;
    r.xCode = DpiToCode(sensor, x, &r.xFlag);
    r.yCode = DpiToCode(sensor, y, &r.yFlag);
    return r;
}

std::array<uint8_t, 4> PackDpiEntry(int32_t sensor, const DpiRegisters& r)
{
    // A value below the sensor's range has no code; it must not turn into the largest one.
    const int x = std::max(r.xCode, 0);
    const int y = std::max(r.yCode, 0);
    std::array<uint8_t, 4> entry{uint8_t(x & 0xFF), uint8_t(y & 0xFF), 0, 0};
    // Flag layout for this sensor: bits 7-6 hold Y code bits 8-9, bit 4 is set for a non-zero Y
    // flag, bits 3-2 hold X code bits 8-9, and bit 0 is set for a non-zero X flag. For x = 0x1A3,
    // entry[0] is 0xA3 and bits 3-2 are 01.
    if (sensor == kSensor3395) {
        entry[2] = uint8_t((((y >> 8) & 3) << 6) | ((r.yFlag != 0 ? 1 : 0) << 4) | (((x >> 8) & 3) << 2) |
                           (r.xFlag != 0 ? 1 : 0));
    } else {
        // For these sensors, code bits above bit 7 are not stored.
        entry[2] = uint8_t((r.xFlag & 0x0F) | (r.yFlag << 4));
    }
    PutCheck(entry);
    return entry;
}

DpiRegisters UnpackDpiEntry(std::span<const uint8_t, 4> entry)
{
    // This reads the layout of sensor 0x3395 for every sensor. For example, m = 0x44 gives both
    // codes a high part of 0x100.
    const int m = entry[2];
    DpiRegisters r;
    r.xCode = ((m & 0x0C) << 6) | entry[0];
    r.yCode = ((m & 0xC0) << 2) | entry[1];
    r.xFlag = m & 3;
    r.yFlag = (m >> 4) & 3;
    return r;
}

std::array<uint8_t, 4> EncodeDpiLevel(int32_t sensor, const DpiLevelRecord& level)
{
    return PackDpiEntry(sensor, DpiRegistersOf(sensor, level.x, level.y));
}

std::array<uint8_t, 4> EncodeColourEntry(int32_t colour)
{
    std::array<uint8_t, 4> entry{Byte(colour), Byte(colour, 8), Byte(colour, 16), 0};
    PutCheck(entry);
    return entry;
}

int32_t DecodeColour(std::span<const uint8_t, 3> c)
{
    return int32_t(c[0] | (c[1] << 8) | (c[2] << 16));
}

EepromPatch EncodeDpiEffect(int32_t mode, int32_t speedIndex, int32_t parameter)
{
    // A mode that clamps to 0 (including any negative mode) writes only the mode pair and leaves
    // the speed and parameter bytes as they were.
    const auto modePair = EncodeValuePair(mode, eeprom::kDpiEffect);
    if (modePair[0] == 0)
        return {eeprom::kDpiEffect, {modePair.begin(), modePair.end()}};
    const auto speed = EncodePair(TableByte(kDpiEffectSpeedTable, speedIndex));
    // The address is only used in the log line.
    const auto param = EncodeValuePair(parameter, eeprom::kDpiEffect + 4);
    return {eeprom::kDpiEffect, {modePair[0], modePair[1], speed[0], speed[1], param[0], param[1]}};
}

DpiEffect DecodeDpiEffect(std::span<const uint8_t, 6> bytes)
{
    DpiEffect effect;
    effect.mode = bytes[0];
    effect.parameter = bytes[4];
    // A speed byte missing from the table gives TableIndex 0, which is raised to 1. Mode and
    // parameter are taken as raw bytes.
    effect.speed = std::max(TableIndex(kDpiEffectSpeedTable, bytes[2]), 1);
    return effect;
}

EepromPatch EncodeLogoLight(const LightingBlock& logo)
{
    const auto mode = EncodeValuePair(logo.mode, eeprom::kLogoMode);
    if (mode[0] == 0)
        return {eeprom::kLogoMode, {mode.begin(), mode.end()}};
    std::array<uint8_t, 4> colour = EncodeColourEntry(logo.colour);
    const auto brightness = EncodePair(TableByte(kBrightnessTable, logo.brightness));
    const auto speed = EncodeValuePair(logo.speed, eeprom::kLogoMode + 4);
    // The patch starts at the colour entry. The mode, brightness and speed pairs follow at offsets
    // 4, 6 and 8, the offsets that EEPROM_To_LogoRGB reads.
    return {eeprom::kLogoLight,
            {colour[0], colour[1], colour[2], colour[3], mode[0], mode[1], brightness[0], brightness[1], speed[0],
             speed[1]}};
}

void EEPROM_To_LogoRGB(std::span<const uint8_t, 10> e, LightingBlock& logo)
{
    LogHex(e.data(), e.size(), 16, "EEPROM_To_LogoRGB: ");
    Log("EEPROM_To_LogoRGB: mode=%x, speed=%x, light=%x, color=%x,%x,%x", e[4], e[8], e[6], e[0], e[1], e[2]);
    const int mode = e[4];
    // Outside modes 1..3 the brightness byte is taken as an index minus one; only modes 1..3 look
    // it up in the table.
    int brightness = e[6] + 1;
    if (mode >= 1 && mode <= 3) {
        brightness = TableIndex(kBrightnessTable, e[6]);
        if (brightness == 0) {
            Log("EEPROM_To_LogoRGB: Unkown Bri");
            brightness = 1;
        }
    }
    int speed = e[8];
    if (speed < 1 || speed > 5) {
        Log("EEPROM_To_LogoRGB: Unkown Speed");
        speed = 0;
    }
    logo.mode = mode;
    // With mode 0, speed, brightness and colour keep their previous values in `logo`.
    if (mode != 0) {
        logo.speed = speed;
        logo.brightness = brightness;
        logo.colour = DecodeColour(e.first<3>());
    }
}

std::array<uint8_t, 7> EncodeMainLight(const LightingBlock& main, std::span<const uint8_t, 7> stored)
{
    std::array<uint8_t, 7> bytes{};
    // A mode the mouse does not know is written as off, which keeps what the mouse holds.
    const bool known = main.mode >= 1 && main.mode < int32_t(kMainModeBytes.size());
    if (!known) {
        // The stored bytes are kept apart from the mode byte. PutCheck then recomputes the check
        // for the changed mode byte.
        std::copy(stored.begin(), stored.end(), bytes.begin());
        bytes[0] = kMainModeOffByte;
    } else {
        const auto colour = EncodeColourEntry(main.colour);
        // The layout is mode byte, colour c0..c2, speed byte, brightness byte, then the check. The
        // colour entry's own check byte is not used here.
        bytes = {kMainModeBytes[size_t(main.mode)],
                 colour[0],
                 colour[1],
                 colour[2],
                 TableByte(MainSpeedTable(main.mode), main.speed),
                 TableByte(MainBrightnessTable(main.mode), main.brightness),
                 0};
    }
    PutCheck(bytes);
    return bytes;
}

void EEPROM_To_MainRGB(std::span<const uint8_t, 8> e, LightingBlock& main)
{
    LogHex(e.data(), e.size(), 16, "EEPROM_To_MainRGB: ");
    Log("EEPROM_To_MainRGB: mode=%x, speed=%x, light=%x, color=%x,%x,%x", e[0], e[4], e[5], e[1], e[2], e[3]);
    const int mode = MainModeOfByte(e[0]);
    int speed = 1;
    int brightness = 1;
    // Speed is decoded only for modes 2 and up, so mode 1 always reads speed 1. Brightness is
    // decoded for every mode except off.
    if (mode >= 2) {
        speed = TableIndex(MainSpeedTable(mode), e[4]);
        if (speed == 0) {
            Log("EEPROM_To_MainRGB: Unkown Speed");
            speed = 1;
        }
    }
    if (mode >= 1) {
        brightness = TableIndex(MainBrightnessTable(mode), e[5]);
        if (brightness == 0) {
            Log("EEPROM_To_MainRGB: Unkown Bri");
            brightness = 1;
        }
    }
    main.mode = mode;
    if (mode != 0) {
        main.speed = speed;
        main.brightness = brightness;
        // The colour sits at bytes 1..3, after the mode byte.
        main.colour = DecodeColour(e.subspan<1, 3>());
    }
}

std::array<uint8_t, 4> EncodeMatrixEntry(int32_t code)
{
    // Any negative code, such as kNoHardwareCode, becomes FF FF FF. Bits above 23 of a positive
    // code are dropped.
    const uint32_t bits = code < 0 ? 0xFFFFFFu : uint32_t(code);
    std::array<uint8_t, 4> entry{uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), 0};
    PutCheck(entry);
    return entry;
}

uint32_t DecodeMatrixEntry(std::span<const uint8_t, 4> entry)
{
    // The check byte at entry[3] is not verified.
    return uint32_t(entry[0]) | (uint32_t(entry[1]) << 8) | (uint32_t(entry[2]) << 16);
}

}  // namespace zorvan
