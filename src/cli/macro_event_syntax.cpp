/*
 * Turns the macro events typed on the command line into an StMacro and describes that syntax for
 * the help. Each word is either an event (down:KEY, up:KEY with a key or mouse-button name, or
 * move:X,Y), which takes the next free slot, or a delay such as 30ms, which sets the delay of the
 * event before it. ParseMacroEvents clears every slot first, then returns the first error message
 * it meets, or nullopt when the macro is complete.
 */
#include "cli/macro_event_syntax.h"

#include "cli/cli.h"
#include "profile/rules/function_words.h"

#include <climits>

namespace zorvan::cli {

// The user-facing description of the syntax that ParseMacroEvents accepts.
const char* const kMacroEventSyntax =
    "EVENTS: down:KEY and up:KEY press and release a key (A, F5, Enter, ... as the program names\n"
    "keys) or a mouse button (mouse-left, mouse-right, mouse-middle, mouse-forward, mouse-back);\n"
    "move:X,Y moves the mouse (-128..127 each); 30ms (or 30) is the delay after the event before\n"
    "it (an event without one waits the smallest delay the macro editor accepts, MinDelay).\n"
    "At most 70 events. Example: zorvanctl macro new Burst down:A 30ms up:A 30ms";

namespace {

// Mouse-button words and their codes, searched before the key names and compared in any case.
constexpr struct {
    const char* word;
    uint16_t code;
} kMouseButtons[] = {{"mouse-left", kMouseLeft},
                     {"mouse-right", kMouseRight},
                     {"mouse-middle", kMouseMiddle},
                     {"mouse-forward", kMouseForward},
                     {"mouse-back", kMouseBack}};

// A mouse-button word gives its own code; any other name goes to VirtualKeyNamed, whose 8-bit code
// is widened to 16 bits.
std::optional<uint16_t> KeyCode(const QString& name)
{
    for (const auto& button : kMouseButtons)
        if (name.compare(QLatin1String(button.word), Qt::CaseInsensitive) == 0)
            return button.code;
    if (const std::optional<uint8_t> vk = VirtualKeyNamed(name))
        return *vk;
    return std::nullopt;
}

std::optional<MacroEvent> ParseEvent(const QString& word, int delay, QString& error)
{
    // Without a colon, indexOf gives -1, which makes kind and value both the whole word; the
    // checks below require colon > 0, which also rejects an empty kind as in ":A".
    const qsizetype colon = word.indexOf(u':');
    const QString kind = word.left(colon);
    const QString value = word.mid(colon + 1);
    if (colon > 0 && (kind == QStringLiteral("down") || kind == QStringLiteral("up"))) {
        const std::optional<uint16_t> code = KeyCode(value);
        if (!code) {
            error = QStringLiteral("'%1': '%2' is no key name (keys as the program names them, e.g. A, F5, Enter; "
                                   "mouse buttons mouse-left, mouse-right, mouse-middle, mouse-forward, mouse-back)")
                        .arg(word, value);
            return std::nullopt;
        }
        // The event starts with the delay passed in (the minimum); a delay word after it may
        // replace it.
        return MacroEvent{*code, kind == QStringLiteral("down") ? kActionPress : kActionRelease, uint32_t(delay)};
    }
    if (colon > 0 && kind == QStringLiteral("move")) {
        const QStringList xy = value.split(u',');
        // Out of range or not a number alike: a value outside -128..127.
        const int x = xy.size() == 2 ? ParseInt(xy[0]).value_or(INT_MAX) : INT_MAX;
        const int y = xy.size() == 2 ? ParseInt(xy[1]).value_or(INT_MAX) : INT_MAX;
        // A move of 0,0 is refused along with anything outside a signed byte.
        if (x < -128 || x > 127 || y < -128 || y > 127 || (x == 0 && y == 0)) {
            error = QStringLiteral("'%1': a move is move:X,Y with X and Y in -128..127, not both 0").arg(word);
            return std::nullopt;
        }
        // X goes in the low byte and Y in the high byte, each as a two's-complement byte:
        // move:-1,2 gives 0x02FF.
        const uint16_t code = uint16_t(uint8_t(int8_t(x)) | uint16_t(uint8_t(int8_t(y))) << 8);
        return MacroEvent{code, kActionMove, uint32_t(delay)};
    }
    error = QStringLiteral("'%1' is no event: down:KEY, up:KEY, move:X,Y or a delay such as 30ms").arg(word);
    return std::nullopt;
}

}  // namespace

std::optional<QString> ParseMacroEvents(const QStringList& words, int minDelay, StMacro& macro)
{
    // Every slot is reset so that no event from the macro's earlier content survives past the new
    // ones.
    for (int i = 0; i < kMacroEventSlots; ++i)
        macro.events[i] = MacroEvent{};
    int count = 0;
    for (const QString& word : words) {
        QString number = word;
        // "30ms" and "30" are read alike; a bare "ms" chops to an empty string and is not taken as
        // a delay.
        if (number.endsWith(QStringLiteral("ms")))
            number.chop(2);
        if (const std::optional<int> delay = ParseInt(number); delay && !number.isEmpty()) {
            // A delay belongs to the event before it, so a delay before the first event is an
            // error.
            if (count == 0)
                return QStringLiteral("'%1': a delay follows an event").arg(word);
            if (*delay < minDelay || *delay > kMacroMaxDelay)
                return QStringLiteral("'%1': a delay is %2..%3 ms").arg(word).arg(minDelay).arg(kMacroMaxDelay);
            // A second delay after the same event replaces the first: "down:A 30ms 40ms" leaves
            // 40.
            MacroEvent last = macro.events[count - 1];
            last.delay = uint32_t(*delay);
            macro.events[count - 1] = last;
            continue;
        }
        // The count is checked before the word is parsed, so any event word past the limit fails
        // with this message.
        if (count == kMacroMaxEvents)
            return QStringLiteral("a macro holds at most %1 events").arg(kMacroMaxEvents);
        QString error;
        const std::optional<MacroEvent> event = ParseEvent(word, minDelay, error);
        if (!event)
            return error;
        macro.events[count++] = *event;
    }
    if (count == 0)
        return QStringLiteral("a macro needs at least one event");
    return std::nullopt;
}

}  // namespace zorvan::cli
