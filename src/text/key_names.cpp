/*
 * Turns virtual-key codes and modifier bits into display names such as "Ctrl + Shift + F5".
 * KeyName tries four ways in turn: digits and letters, the named-key table, the mouse-button
 * texts, and the US punctuation characters; an unknown code gives an empty string. ComboText and
 * ComboTextLR feed Combo different modifier name tables, one name per kind or one per side. The
 * mouse names come from GetText, so they follow the loaded language.
 */
#include "text/key_names.h"

#include "app/modifier_keys.h"
#include "text/language_texts.h"

#include <QStringList>

#include <initializer_list>
#include <string_view>

namespace zorvan {
namespace {

struct NamedKey {
    uint8_t vk;
    const char* name;
};

// The entries are ordered by code, but lookups search linearly and take the first match.
constexpr NamedKey kNamedKeys[] = {
    {0x08, "Backspace"}, {0x09, "Tab"}, {0x0C, "Clr"}, {0x0D, "Enter"},
    {0x10, "Shift"}, {0x11, "Ctrl"}, {0x12, "Alt"}, {0x13, "Pause"}, {0x14, "CapsLock"},
    {0x1B, "Esc"}, {0x20, "Space"},
    {0x21, "PageUp"}, {0x22, "PageDown"}, {0x23, "End"}, {0x24, "Home"},
    {0x25, "Left"}, {0x26, "Up"}, {0x27, "Right"}, {0x28, "Down"},
    {0x29, "Select"}, {0x2A, "Print"}, {0x2B, "Enter"}, {0x2C, "PrintScreen"}, {0x2D, "Insert"},
    {0x2E, "Delete"}, {0x2F, "Help"},
    {0x5B, "L_Win"}, {0x5C, "R_Win"}, {0x5D, "App"},
    {0x60, "Num 0"}, {0x61, "Num 1"}, {0x62, "Num 2"}, {0x63, "Num 3"}, {0x64, "Num 4"},
    {0x65, "Num 5"}, {0x66, "Num 6"}, {0x67, "Num 7"}, {0x68, "Num 8"}, {0x69, "Num 9"},
    {0x6A, "Num *"}, {0x6B, "Num +"}, {0x6C, "\\"}, {0x6D, "Num -"}, {0x6E, "Num ."}, {0x6F, "Num /"},
    {0x70, "F1"}, {0x71, "F2"}, {0x72, "F3"}, {0x73, "F4"}, {0x74, "F5"}, {0x75, "F6"},
    {0x76, "F7"}, {0x77, "F8"}, {0x78, "F9"}, {0x79, "F10"}, {0x7A, "F11"}, {0x7B, "F12"},
    {0x90, "NumLock"}, {0x91, "Scroll Lock"},
    {0xA0, "L_Shift"}, {0xA1, "R_Shift"}, {0xA2, "L_Ctrl"}, {0xA3, "R_Ctrl"}, {0xA4, "L_Alt"}, {0xA5, "R_Alt"},
};

// The mouse buttons 0xF0..0xF4 carry the program's own codes; their names are language texts.
constexpr TextKey kMouseButtonTexts[] = {"tc_click", "tc_menu", "tc_middle", "tc_forward", "tc_back"};
// The mouse buttons cover codes 0xF0 to 0xF4, one for each entry of kMouseButtonTexts.
constexpr unsigned kFirstMouseButton = 0xF0;

// The characters of the punctuation keys on a US keyboard, unshifted.
constexpr NamedKey kUsPunctuation[] = {
    {0xBA, ";"}, {0xBB, "="}, {0xBC, ","}, {0xBD, "-"}, {0xBE, "."}, {0xBF, "/"},
    {0xC0, "`"}, {0xDB, "["}, {0xDC, "\\"}, {0xDD, "]"}, {0xDE, "'"}, {0xE2, "\\"},
};

// Returns nullptr when no entry matches, so the caller can fall through to the next table.
const char* Lookup(const auto& table, unsigned vk)
{
    for (const NamedKey& k : table) {
        if (k.vk == vk)
            return k.name;
    }
    return nullptr;
}

// The modifier names whose bits are set, then the names of the keys that are not 0.
template <size_t N>
QString Combo(const ModifierKind (&names)[N], uint8_t modifiers, std::initializer_list<uint8_t> keys)
{
    QStringList parts;
    for (const ModifierKind& m : names) {
        // A kind is named when any of its bits is set, in the order of the names table.
        if (modifiers & m.bits)
            parts << QString::fromLatin1(m.name);
    }
    for (uint8_t k : keys) {
        // A key code of 0 marks an unused slot and adds no part.
        if (k != 0)
            parts << KeyName(k);
    }
    return parts.join(QStringLiteral(" + "));
}

}  // namespace

QString KeyName(unsigned vk)
{
    // Digit and letter codes equal their ASCII characters, so the code itself is the name.
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return QString(QChar(char16_t(vk)));
    if (const char* name = Lookup(kNamedKeys, vk))
        return QString::fromLatin1(name);
    // The range check keeps the index within kMouseButtonTexts; for example, 0xF2 gives the
    // "tc_middle" text.
    if (vk >= kFirstMouseButton && vk < kFirstMouseButton + std::size(kMouseButtonTexts))
        return GetText(kMouseButtonTexts[vk - kFirstMouseButton]);
    if (const char* character = Lookup(kUsPunctuation, vk))
        return QString::fromLatin1(character);
    return {};
}

// Left and right keys of a kind share one name.
QString ComboText(uint8_t modifiers, uint8_t k1, uint8_t k2, uint8_t k3)
{
    // Left and right bits of a kind give one name.
    return Combo(kModifierKinds, modifiers, {k1, k2, k3});
}

QString ComboTextLR(uint8_t modifiers, uint8_t k1, uint8_t k2, uint8_t k3)
{
    using namespace modifier_bit;
    // Left keys come first in the order Ctrl, Alt, Shift, Win, then the right keys in the same
    // order.
    constexpr ModifierKind kSides[] = {{kLeftCtrl, "L-Ctrl"},   {kLeftAlt, "L-Alt"},   {kLeftShift, "L-Shift"},
                                       {kLeftWin, "L-Win"},     {kRightCtrl, "R-Ctrl"}, {kRightAlt, "R-Alt"},
                                       {kRightShift, "R-Shift"}, {kRightWin, "R-Win"}};
    return Combo(kSides, modifiers, {k1, k2, k3});
}

}  // namespace zorvan
