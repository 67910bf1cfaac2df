/*
 * Gives the display name of a key's function. Macro, combination and extra-key classes are named
 * by rules of their own, and any other key is looked up in the catalogue by its code. Catalogue
 * names come from the language texts and fall back to the alternative text key when the first one
 * is empty.
 */
#include "profile/rules/function_name.h"

#include "app/function_catalogue.h"
#include "macro/macro_library.h"
#include "macro/macro_record.h"
#include "text/key_names.h"
#include "text/language_texts.h"

namespace zorvan {
namespace {

QString MacroKeyName(const KeyAssignment& key)
{
    // Only the low 24 bits of dwMacroID are used as the library id.
    const auto macro = Macros().FindById(key.dwMacroID & 0xFFFFFF);
    if (!macro)
        return GetText("tc_msg11");
    return QStringLiteral("%1 - %2").arg(GetText("tc_msg25"), MacroName(*macro));
}

QString ComboName(const KeyAssignment& key, const AppOptions& options)
{
    // The modifiers and the first two keys read as one number, modifiers in the low byte.
    const int32_t value = key.stCombo[0] | key.stCombo[1] << 8 | key.stCombo[2] << 16;
    // An option value of 0 means unset, so it never matches. As an example, stCombo {0x01, 0x41,
    // 0x00, ..} gives the value 0x4101, and stCombo[3] takes no part in the comparison.
    if (options.ComboName1 != 0 && value == options.ComboName1)
        return GetText("tc_comboname1");
    if (options.ComboName2 != 0 && value == options.ComboName2)
        return GetText("tc_comboname2");
    return ComboText(key.stCombo[0], key.stCombo[1], key.stCombo[2], key.stCombo[3]);
}

QString CatalogueText(const FunctionEntry* f)
{
    return f != nullptr ? FunctionText(*f) : QString();
}

}  // namespace

QString FunctionText(const FunctionEntry& f)
{
    if (f.textKey == nullptr)
        return {};
    const QString text = GetText(TextKey::Named(f.textKey));
    return text.isEmpty() && f.altTextKey != nullptr ? GetText(TextKey::Named(f.altTextKey)) : text;
}

QString FunctionName(const KeyAssignment& key, const DeviceDescription& device, const AppOptions& options,
                     const SensorTables& sensors)
{
    switch (key.Major()) {
    case kClassMacro:
        return MacroKeyName(key);
    case kClassCombo:
        return ComboName(key, options);
    case kClassExtra:
        return CatalogueText(FindFunction(key.dwFunID));
    default:
        break;
    }
    const FunctionEntry* f = FindFunctionByCode(key.dwFunID);
    // Only the sniper uses the sensor table: dwParameter serves as an index into the DPI values of
    // the device's sensor.
    if (f != nullptr && f->details == FunctionDetails::kSnipe) {
        const int dpi = sensors.DpiAt(device.Sensor, int(key.dwParameter));
        return QStringLiteral("%1 - %2").arg(GetText(TextKey::Named(f->textKey))).arg(dpi);
    }
    return CatalogueText(f);
}

}  // namespace zorvan
