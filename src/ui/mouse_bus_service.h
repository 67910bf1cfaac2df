#pragma once
// The window on the user's session bus, for scripts, launchers and desktop widgets: the name
// org.zorvan.Zorvan, the object /org/zorvan/Mouse with the interface org.zorvan.Mouse1
// (share/dbus-1/interfaces/org.zorvan.Mouse1.xml). What it changes goes through the settings
// editor, as a page's change does; a refusal comes back as a D-Bus error with the message
// zorvanctl prints, and nothing is written.
#include <QDBusContext>
#include <QDBusMessage>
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
    // Changes the profile to a document as `zorvanctl read --json` prints it, as `zorvanctl
    // apply` does (only what differs, an on-board profile it names made active first); the
    // reply comes once the mouse took it and the window read it back. A document that is
    // malformed, of another model or refused by a rule changes nothing.
    void Apply(const QString& document);
    // The four on-board profiles with their macros into the backup file `path` (absolute), as
    // `zorvanctl backup` writes it; the reply comes once the file is written.
    void Backup(const QString& path);
    // Writes the backup in `path` (absolute) back to the mouse as `zorvanctl restore` does,
    // without a question; the reply comes once the active profile was read again. A file that
    // cannot be read, is damaged or is of another model writes nothing.
    void Restore(const QString& path);

signals:
    void BatteryChanged(int level, bool charging);
    void ProfileChanged(int profile);
    void DpiLevelChanged(int level);
    void ConnectionChanged(bool connected);

private:
    // Sends `text` as the error reply of the call under way.
    void Refuse(const QString& text);
    // The call under way is answered later (its reply or error by Answer); its message.
    QDBusMessage Delay();
    // Why a whole-mouse job with the file `path` cannot start (a path that is not absolute: the
    // window does not run in the caller's folder; no mouse); empty when it can.
    QString FileJobRefusal(const QString& path) const;

    DeviceSession& session_;
    SettingsEditor& editor_;
    int battery_ = -1;
    bool charging_ = false;
    bool registered_ = false;
};

}  // namespace zorvan
