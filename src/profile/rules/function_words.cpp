/*
 * Translates between the words zorvanctl uses for key functions and stored key assignments.
 * ParseFunction turns the words of an `assign` into a function code with its details, and
 * FunctionWords turns an assignment back into such words. The list functions build help texts from
 * the function catalogue and from the device's key menu. Key names are matched against what
 * KeyName gives, with case ignored, and macros are found in the macro library by name.
 */
#include "profile/rules/function_words.h"

#include "app/configuration.h"
#include "app/modifier_keys.h"
#include "app/number_text.h"
#include "app/function_catalogue.h"
#include "app/sensor_tables.h"
#include "macro/macro_library.h"
#include "macro/macro_record.h"
#include "profile/rules/key_menu.h"
#include "text/key_names.h"

#include <array>
#include <string_view>

namespace zorvan {
namespace {

// Modifier words map to the left-hand modifier bits only, so a parsed combination never sets a
// right-hand one.
constexpr struct {
    const char* word;
    uint8_t bit;
} kModifiers[] = {{"ctrl", modifier_bit::kLeftCtrl},
                  {"shift", modifier_bit::kLeftShift},
                  {"alt", modifier_bit::kLeftAlt},
                  {"win", modifier_bit::kLeftWin}};

// The words of the functions that need no details: the media and application keys, or the
// others.
QString WordList(bool media)
{
    QStringList words;
    // Only entries that have a word and need no details are listed; media=true selects the
    // consumer-class entries, which ParseFunction expects after `media`.
    for (const FunctionEntry& f : FunctionCatalogue()) {
        if (f.word != nullptr && f.details == FunctionDetails::kNone && IsConsumerClass(f.Class()) == media)
            words << QLatin1String(f.word);
    }
    return words.join(QStringLiteral(", "));
}

const FunctionEntry* FunctionNamed(const QString& word, bool media)
{
    // The string_view points into `utf8`, which stays alive until the search returns.
    const QByteArray utf8 = word.toUtf8();
    return FindFunctionByWord(std::string_view(utf8.constData(), size_t(utf8.size())), media);
}

}  // namespace

std::optional<uint8_t> VirtualKeyNamed(const QString& name)
{
    // Scans codes 1..254 and returns the first whose name matches with case ignored; codes without
    // a name are skipped, so 0 and 0xFF are never returned.
    for (unsigned vk = 1; vk < 0xFF; ++vk) {
        const QString known = KeyName(vk);
        if (!known.isEmpty() && known.compare(name, Qt::CaseInsensitive) == 0)
            return uint8_t(vk);
    }
    return std::nullopt;
}

namespace {

std::optional<std::array<uint8_t, 4>> ParseCombo(const QString& text, QString& error)
{
    std::array<uint8_t, 4> combo{};
    int keys = 0;
    const QStringList parts = text.split(u'+');
    // Each part takes one slot of the combination, so a text with too many '+' parts is refused
    // before any part is looked up.
    if (parts.size() > kComboElements) {
        error = QStringLiteral("a combination holds at most three keys and modifiers together");
        return std::nullopt;
    }
    for (const QString& raw : parts) {
        const QString part = raw.trimmed();
        bool modifier = false;
        // A modifier word sets its bit in byte 0, and a repeated modifier does no harm; for
        // example, 'ctrl+shift+A' puts both bits in combo[0] and A's code in combo[1].
        for (const auto& m : kModifiers) {
            if (part.compare(QLatin1String(m.word), Qt::CaseInsensitive) == 0) {
                combo[0] |= m.bit;
                modifier = true;
            }
        }
        if (modifier)
            continue;
        const auto vk = VirtualKeyNamed(part);
        if (!vk) {
            error = QStringLiteral("'%1' is no key name (modifiers: Ctrl, Shift, Alt, Win; keys as the GUI names "
                                   "them, e.g. A, F5, Enter, Space)")
                        .arg(part);
            return std::nullopt;
        }
        // Keys fill byte 1 onward in the order written, so 'A+B' puts A in byte 1 and B in byte 2.
        combo[size_t(1 + keys++)] = *vk;
    }
    if (combo == std::array<uint8_t, 4>{}) {
        error = QStringLiteral("the combination is empty");
        return std::nullopt;
    }
    return combo;
}

}  // namespace

QString MacroNameList()
{
    QStringList names;
    for (const StMacro& macro : Macros().All())
        names << MacroName(macro);
    return names.join(QStringLiteral(", "));
}

std::optional<PickedFunction> ParseFunction(const QStringList& words, const DeviceDescription& device, QString& error)
{
    // words.value(0) yields an empty name rather than failing when the list is empty.
    const QString name = words.value(0);
    const QStringList args = words.mid(1);
    PickedFunction picked;
    // Requires the exact argument count and, on a mismatch, writes the usage line into `error`;
    // for a function without details, the usage is just its name.
    const auto wantArgs = [&](qsizetype n, const char* usage) {
        if (args.size() == n)
            return true;
        error = QStringLiteral("usage: assign KEY %1").arg(QLatin1String(usage));
        return false;
    };
    if (name == QStringLiteral("media")) {
        // `media` takes exactly one word and searches only the consumer-class entries.
        const FunctionEntry* media = args.size() == 1 ? FunctionNamed(args[0], true) : nullptr;
        if (media == nullptr) {
            error = QStringLiteral("media wants one of: %1").arg(WordList(true));
            return std::nullopt;
        }
        picked.code = media->dwFunID;
        return picked;
    }
    const FunctionEntry* function = FunctionNamed(name, false);
    const auto unknown = [&] {
        error = QStringLiteral("unknown function '%1'; functions: %2").arg(name, FunctionWordList());
        return std::nullopt;
    };
    if (function == nullptr)
        return unknown();
    switch (function->details) {
    case FunctionDetails::kNone:
        if (!wantArgs(0, name.toUtf8().constData()))
            return std::nullopt;
        picked.code = function->dwFunID;
        break;
    case FunctionDetails::kFire: {
        if (!wantArgs(2, "fire COUNT INTERVAL"))
            return std::nullopt;
        const auto count = ParseInt(args[0]);
        const auto interval = ParseInt(args[1]);
        // FireParameter's result serves only as a check here, and the details keep the count and
        // interval as typed.
        if (!count || !interval || !FireParameter(*count, *interval)) {
            error = QStringLiteral("fire wants COUNT 0..3 and INTERVAL 10..255 (a smaller interval becomes 10)");
            return std::nullopt;
        }
        picked.code = kFunFire;
        picked.details.fireCount = *count;
        picked.details.fireInterval = *interval;
        break;
    }
    case FunctionDetails::kSnipe: {
        if (!wantArgs(1, "snipe DPI"))
            return std::nullopt;
        const auto dpi = ParseInt(args[0]);
        // The DPI must be one of the sensor's values. Its position in the sensor table goes into
        // the code, not the DPI itself, and positions past kSnipePositionMax are refused.
        const int position = dpi ? DpiIndex(device.Sensor, *dpi) : -1;
        if (position < 0 || position > kSnipePositionMax) {
            error = QStringLiteral("snipe wants one of the values 100, 200 .. 1100 that the sensor offers");
            return std::nullopt;
        }
        picked.code = SnipePick(position);
        break;
    }
    case FunctionDetails::kCombination: {
        if (!wantArgs(1, "combo KEYS   (e.g. Ctrl+Shift+A)"))
            return std::nullopt;
        const auto combo = ParseCombo(args[0], error);
        if (!combo)
            return std::nullopt;
        picked.code = kFunCombo;
        picked.details.combo = *combo;
        break;
    }
    case FunctionDetails::kMacro: {
        if (args.isEmpty()) {
            error = QStringLiteral("usage: assign KEY macro NAME");
            return std::nullopt;
        }
        // The window's text about the macros page would send a shell user nowhere.
        if (Macros().Count() == 0) {
            error = QStringLiteral("There are no macros yet. Make one with 'zorvanctl macro new NAME EVENTS...' or "
                                   "'zorvanctl macro import FILE'");
            return std::nullopt;
        }
        // Macro names may contain spaces, so all remaining words form the name, joined by single
        // spaces.
        const QString macroName = args.join(u' ');
        const auto macro = Macros().FindByName(macroName);
        if (!macro) {
            error = QStringLiteral("no macro named '%1' in the macro library; it holds: %2")
                        .arg(macroName, MacroNameList());
            return std::nullopt;
        }
        picked.code = kFunMacro;
        picked.details.macroId = macro->id;
        break;
    }
    case FunctionDetails::kExtraKey: {
        const auto n = args.size() == 1 ? ParseInt(args[0]) : std::nullopt;
        if (!n || *n < 1 || *n > kExtraKeys) {
            error = QStringLiteral("extra wants N = 1..3");
            return std::nullopt;
        }
        // Extra keys have consecutive codes: 'extra 1' is kFunExtra and 'extra 3' is kFunExtra +
        // 2.
        picked.code = kFunExtra + uint32_t(*n - 1);
        break;
    }
    default:  // no word names a function with other details
        return unknown();
    }
    return picked;
}

QString FunctionWords(const KeyAssignment& key, const DeviceDescription& device)
{
    const FunctionEntry* function = FunctionOfKey(key.dwFunID);
    // An unknown or wordless function prints as its raw code in eight lowercase hex digits; for
    // example, 0xABCD gives 0x0000abcd.
    const QString hex = QStringLiteral("0x%1").arg(key.dwFunID, 8, 16, QLatin1Char('0'));
    if (function == nullptr || function->word == nullptr)
        return hex;
    const QLatin1String word(function->word);
    switch (function->details) {
    case FunctionDetails::kNone:
        return IsConsumerClass(function->Class()) ? QStringLiteral("media %1").arg(word) : QString(word);
    case FunctionDetails::kCombination:
        return QStringLiteral("combo %1")
            .arg(ComboText(key.stCombo[0], key.stCombo[1], key.stCombo[2], key.stCombo[3])
                     .replace(QStringLiteral(" + "), QStringLiteral("+")));
    case FunctionDetails::kMacro: {
        const auto macro = Macros().FindById(key.dwMacroID & 0xFFFFFF);
        // A macro missing from the library is shown by its full stored id in hex, high byte
        // included.
        return macro ? QStringLiteral("macro %1").arg(MacroName(*macro))
                     : QStringLiteral("macro (id 0x%1, not in the library)").arg(key.dwMacroID, 0, 16);
    }
    case FunctionDetails::kExtraKey:
        return QStringLiteral("extra %1").arg(key.Minor() + 1);
    case FunctionDetails::kFire:
        // The count is the low byte of dwParameter and the interval the next byte, in the same
        // order 'fire COUNT INTERVAL' takes them.
        return QStringLiteral("fire %1 %2").arg(key.dwParameter & 0xFF).arg((key.dwParameter >> 8) & 0xFF);
    case FunctionDetails::kSnipe:
        // Prints the DPI at the stored position, which ParseFunction maps back through DpiIndex.
        return QStringLiteral("snipe %1").arg(DpiAt(device.Sensor, int(key.dwParameter)));
    default:
        return hex;
    }
}

QString OfferedFunctionWords(const DeviceDescription& device)
{
    QStringList words;
    // Only what the device's key menu offers is listed, and group rows, which carry no function,
    // are skipped.
    for (const KeyMenuEntry& entry : KeyMenuEntries(device, Options(), Config().sensors)) {
        const FunctionEntry* function = entry.groupRow ? nullptr : FunctionOfKey(entry.code);
        if (function == nullptr || function->word == nullptr)
            continue;
        QString word = QLatin1String(function->word);
        switch (function->details) {
        case FunctionDetails::kFire:
            word += QStringLiteral(" COUNT INTERVAL");
            break;
        case FunctionDetails::kSnipe:
            word += QStringLiteral(" DPI");
            break;
        case FunctionDetails::kCombination:
            word += QStringLiteral(" KEYS");
            break;
        case FunctionDetails::kMacro:
            word += QStringLiteral(" NAME");
            break;
        case FunctionDetails::kExtraKey:
            // Each extra-key entry becomes its own 'extra N', with N counted from kFunExtra's
            // function code.
            word = QStringLiteral("extra %1").arg(FunCode(entry.code) - FunCode(kFunExtra) + 1);
            break;
        default:
            if (IsConsumerClass(function->Class()))
                word = QStringLiteral("media NAME");
            break;
        }
        // The snipe values of the menu are entries of their own; zorvanctl names them by DPI.
        if (word == QStringLiteral("snipe"))
            word = QStringLiteral("snipe DPI");
        // Entries that produce the same text, such as several media keys all giving 'media NAME',
        // are listed once.
        if (!words.contains(word))
            words << word;
    }
    return words.join(QStringLiteral(", "));
}

bool ModelFreeFunction(const QStringList& words)
{
    const QString name = words.value(0);
    // Every name except snipe and macro counts as model free, and so does an empty word list.
    return name != QStringLiteral("snipe") && name != QStringLiteral("macro");
}

QString FunctionWordList()
{
    // The functions with details are added by hand, because WordList lists only the functions
    // without them.
    return WordList(false) + QStringLiteral(", fire COUNT INTERVAL, snipe DPI, combo KEYS, media NAME, macro NAME, extra N");
}

}  // namespace zorvan
