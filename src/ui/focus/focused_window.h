#pragma once
// A window as the desktop describes it to the program that follows the focus.
#include <QMetaType>
#include <QString>

namespace zorvan {

struct FocusedWindow {
    QString instance;     // WM_CLASS's first part (KWin: resourceName)
    QString windowClass;  // WM_CLASS's second part (KWin: resourceClass)
    QString title;
    qint64 pid = 0;       // the process that shows it (_NET_WM_PID), 0 when not told
    bool operator==(const FocusedWindow&) const = default;
};

}  // namespace zorvan

Q_DECLARE_METATYPE(zorvan::FocusedWindow)
