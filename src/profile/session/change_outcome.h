#pragma once
// How something the user asked of the mouse or the profile ended, and what the user is to be
// told about it. The core decides and says why; the edge shows it: the window in a message
// box, zorvanctl on standard error (both through ShowMessage).
#include "app/message_box.h"

#include <functional>
#include <optional>
#include <utility>

namespace zorvan {

enum class ChangeResult {
    kRefused,   // not allowed now, declined, or the edit refused: nothing changed
    kNotTaken,  // the mouse did not take it: its lighting is locked (the profile keeps the change),
                // the profile switch failed, or the session could not ask
    kFailed,    // tried and failed: a file not written, a write the mouse did not take
    kMade,      // done: the profile changed and its request was posted when ApplyNow is set
};

struct ChangeOutcome {
    ChangeResult result = ChangeResult::kMade;
    // Why it was not made; when made, what the user should still know (an import fitted to the
    // mouse). Nothing when there is nothing to tell.
    std::optional<ShownMessage> message;

    bool Made() const { return result == ChangeResult::kMade; }
    explicit operator bool() const { return Made(); }

    static ChangeOutcome Refused(std::optional<ShownMessage> why = {}) { return {ChangeResult::kRefused, std::move(why)}; }
    static ChangeOutcome NotTaken(std::optional<ShownMessage> why = {}) { return {ChangeResult::kNotTaken, std::move(why)}; }
    static ChangeOutcome Failed(std::optional<ShownMessage> why = {}) { return {ChangeResult::kFailed, std::move(why)}; }
};

// How a change ended, called later on the session's thread.
using ChangeDone = std::function<void(const ChangeOutcome&)>;

// The messages the program shows for refusals and failures carry one of two captions.
inline ShownMessage WarningMessage(const QString& text) { return {QStringLiteral("Warning"), text}; }
inline ShownMessage ErrorMessage(const QString& text) { return {QStringLiteral("Error"), text}; }

// The edge's part: shows the outcome's message, if it has one.
inline void ShowOutcome(const ChangeOutcome& outcome)
{
    if (outcome.message)
        ShowMessage(outcome.message->caption, outcome.message->text);
}

}  // namespace zorvan
