#pragma once
// Controls mark their focus only when it came from the keyboard (Tab, Shift+Tab, a shortcut),
// not from a click.
#include <Qt>

namespace zorvan {

inline bool FocusFromKeyboard(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

}  // namespace zorvan
