#pragma once
// The focused window on KDE Plasma under Wayland, where no program may ask for it: a small
// KWin script, installed into the user's KWin scripts and loaded when the profiles are to
// follow the focus, tells the window of every activated window over the session bus
// (/org/zorvan/Focus, org.zorvan.Focus1.Activated). The calls to KWin never wait.
#include "ui/focus/focused_window.h"

#include <QObject>
#include <QString>

namespace zorvan {

class KWinFocusReports : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.zorvan.Focus1")
public:
    explicit KWinFocusReports(QObject* parent = nullptr);
    ~KWinFocusReports() override;

    // Exports the object that receives the script's reports, writes the script and has KWin
    // load and run it. False (logged) when the script cannot be written or there is no bus.
    bool Start();
    // Has KWin unload the script.
    void Stop();

    // The script's folder in the user's KWin scripts, and its code.
    static QString ScriptFolder();
    static QString ScriptCode();

public slots:
    // From the script: a window of `resourceClass` (`resourceName`), shown by process `pid`, got
    // the focus.
    void Activated(const QString& resourceName, const QString& resourceClass, const QString& caption, const QString& pid);

signals:
    void focused(const zorvan::FocusedWindow& window);

private:
    bool exported_ = false;
};

}  // namespace zorvan
