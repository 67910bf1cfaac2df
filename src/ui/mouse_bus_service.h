#pragma once
// The window on the user's session bus, for scripts, launchers and desktop widgets: the name
// org.zorvan.Zorvan, the object /org/zorvan/Mouse with the interface org.zorvan.Mouse1
// (share/dbus-1/interfaces/org.zorvan.Mouse1.xml). What it changes goes through the settings
// editor, as a page's change does; a refusal comes back as a D-Bus error with the message
// zorvanctl prints, and nothing is written.
#include <QDBusContext>
#include <QObject>
#include <QString>

namespace zorvan {

class DeviceSession;
class SettingsEditor;

class MouseBusService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.zorvan.Mouse1")
    Q_PROPERTY(bool Connected READ Connected)
    Q_PROPERTY(QString Model READ Model)
    Q_PROPERTY(QString Name READ Name)
    Q_PROPERTY(int Battery READ Battery)
    Q_PROPERTY(bool Charging READ Charging)
    Q_PROPERTY(int ActiveProfile READ ActiveProfile)
    Q_PROPERTY(int DpiLevel READ DpiLevel)

public:
    MouseBusService(DeviceSession& session, SettingsEditor& editor, QObject* parent = nullptr);
    ~MouseBusService() override;

    // Takes the name on the session bus and exports the object. False (logged) when there is no
    // session bus or another program has the name.
    bool Register();

    bool Connected() const;
    // "CID:MID" (hex) and the model's name; empty without a mouse.
    QString Model() const;
    QString Name() const;
    // The last battery reading: level 0..100 (-1 before the first) and whether it charges.
    int Battery() const { return battery_; }
    bool Charging() const { return charging_; }
    // The active on-board profile 1..4 and DPI level 1..8 as the window knows them; 0 before
    // the first read.
    int ActiveProfile() const;
    int DpiLevel() const;

public slots:
    // The active profile as `zorvanctl read --json` prints it.
    QString GetProfile();
    // Makes on-board profile `profile` (1..4) active; the reply comes once the mouse switched.
    void SetActiveProfile(int profile);

signals:
    void BatteryChanged(int level, bool charging);
    void ProfileChanged(int profile);
    void DpiLevelChanged(int level);
    void ConnectionChanged(bool connected);

private:
    // Sends `text` as the error reply of the call under way.
    void Refuse(const QString& text);

    DeviceSession& session_;
    SettingsEditor& editor_;
    int battery_ = -1;
    bool charging_ = false;
    bool registered_ = false;
};

}  // namespace zorvan
