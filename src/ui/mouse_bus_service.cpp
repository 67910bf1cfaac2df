/*
 * Exports the running window's mouse on the user's session bus and turns each bus call into a
 * settings-editor or session job. DeviceSession signals are cached or passed on as the service's
 * own signals, with 0-based profile and DPI numbers made 1-based. A slot whose work finishes later
 * marks its call delayed through Delay and keeps the call's message, and a callback sends the
 * answer through Answer. A refusal found before any work starts is sent at once through Refuse.
 * Register must succeed before the destructor undoes anything on the bus.
 */
#include "ui/mouse_bus_service.h"

#include "app/configuration.h"
#include "app/log.h"
#include "profile/files/backup_file.h"
#include "profile/io/mouse_backup.h"
#include "profile/records/profile_json.h"
#include "profile/session/device_session.h"
#include "profile/session/settings_editor.h"
#include "ui/document_apply.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QJsonDocument>

namespace zorvan {
namespace {

const QString kService = QStringLiteral("org.zorvan.Zorvan");
const QString kPath = QStringLiteral("/org/zorvan/Mouse");
const QString kRefused = QStringLiteral("org.zorvan.Mouse1.Error.Refused");
const QString kNoMouse = QStringLiteral("no supported mouse found");

// The reply to `call`, or its error reply saying `error`.
void Answer(const QDBusMessage& call, const QString& error = {})
{
    // An empty `error` means success, so callbacks can pass an error string they left unset and
    // the caller still gets a plain reply; any other text becomes an error reply named kRefused.
    QDBusConnection::sessionBus().send(error.isEmpty() ? call.createReply() : call.createErrorReply(kRefused, error));
}

}  // namespace

MouseBusService::MouseBusService(DeviceSession& session, SettingsEditor& editor, QObject* parent)
    : QObject(parent), session_(session), editor_(editor)
{
    // Battery and charging are cached here because the Battery and Charging properties read these
    // fields rather than asking the session.
    connect(&session_, &DeviceSession::powerRead, this, [this](bool charging, int level) {
        battery_ = level;
        charging_ = charging;
        emit BatteryChanged(level, charging);
    });
    // A profile read stands for a (re)connection: the connection, profile and DPI level signals
    // all go out together, with the values the editor now holds.
    connect(&session_, &DeviceSession::profileRead, this, [this] {
        emit ConnectionChanged(true);
        emit ProfileChanged(ActiveProfile());
        emit DpiLevelChanged(DpiLevel());
    });
    // The session counts DPI levels from 0; the bus reports them from 1, so level 0 is sent as 1.
    connect(&session_, &DeviceSession::dpiLevelChanged, this, [this](int level) { emit DpiLevelChanged(level + 1); });
    connect(&session_, &DeviceSession::deviceLost, this, [this] { emit ConnectionChanged(false); });
}

MouseBusService::~MouseBusService()
{
    // Without a successful Register there is nothing to undo, and the name might belong to another
    // program.
    if (!registered_)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(kPath);
    bus.unregisterService(kService);
}

bool MouseBusService::Register()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Log("D-Bus: no session bus: %s", bus.lastError().message().toUtf8().constData());
        return false;
    }
    // The object is exported before the name is taken, so a client that sees the name can reach
    // the object at once.
    if (!bus.registerObject(kPath, this,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties)) {
        Log("D-Bus: cannot export %s", kPath.toUtf8().constData());
        return false;
    }
    // When the name is taken, the object is unexported again so a failed Register leaves nothing
    // on the bus.
    if (!bus.registerService(kService)) {
        Log("D-Bus: the name %s is taken", kService.toUtf8().constData());
        bus.unregisterObject(kPath);
        return false;
    }
    registered_ = true;
    return true;
}

bool MouseBusService::Connected() const
{
    return session_.Connected();
}

QString MouseBusService::Model() const
{
    // A device is looked up only while connected, so a stale description is never reported after
    // the mouse is lost.
    const DeviceDescription* device = Connected() ? CurrentDevice() : nullptr;
    if (device == nullptr)
        return {};
    // Each id is two lowercase hex digits padded with zeros; for example CID 10 and MID 3 give
    // "0a:03".
    return QStringLiteral("%1:%2").arg(device->CID, 2, 16, QLatin1Char('0')).arg(device->MID, 2, 16, QLatin1Char('0'));
}

QString MouseBusService::Name() const
{
    const DeviceDescription* device = Connected() ? CurrentDevice() : nullptr;
    return device != nullptr ? Config().ModelName(*device) : QString();
}

int MouseBusService::ActiveProfile() const
{
    // The editor's index is 0-based, and the property reports profiles as 1..4.
    return editor_.View().index + 1;
}

int MouseBusService::DpiLevel() const
{
    return editor_.View().dpiLevel + 1;
}

QString MouseBusService::GetProfile()
{
    const ProfileView view = editor_.View();
    // The error is already sent by Refuse; the empty return only ends the slot.
    if (!Connected() || !view.profile) {
        Refuse(kNoMouse);
        return {};
    }
    return QString::fromUtf8(
        QJsonDocument(ReadResultToJson(view.index, view.dpiLevel, *view.profile)).toJson(QJsonDocument::Indented));
}

void MouseBusService::SetActiveProfile(int profile)
{
    // The range is checked here, so the editor only ever gets the 0-based index 0..3.
    if (profile < 1 || profile > 4) {
        Refuse(QStringLiteral("profile wants an on-board profile N = 1..4"));
        return;
    }
    // Delay marks the call delayed and keeps its message; the callback answers that call once the
    // mouse switched or refused, using the editor's message when there is one.
    editor_.SelectProfile(profile - 1, [call = Delay(), profile](const ChangeOutcome& outcome) {
        if (outcome.Made())
            Answer(call);
        else
            Answer(call, outcome.message ? outcome.message->text.trimmed()
                                         : QStringLiteral("the mouse did not switch to profile %1").arg(profile));
    });
}

void MouseBusService::Apply(const QString& document)
{
    // ApplyDocument reports an empty error on success, which Answer turns into a plain reply.
    ApplyDocument(session_, editor_, document.toUtf8(), [call = Delay()](const QString& error) { Answer(call, error); });
}

void MouseBusService::Backup(const QString& path)
{
    // The path and the mouse are checked before the call is delayed, so a refusal here is an
    // immediate error reply.
    if (const QString problem = FileJobRefusal(path); !problem.isEmpty()) {
        Refuse(problem);
        return;
    }
    // The window's last read may be hours old: the active profile is read again too.
    editor_.BackUpWholeMouse(false, nullptr, {},
                             [call = Delay(), path](const std::optional<MouseBackup>& backup, const QString& why) {
                                 // The error stays empty unless reading the mouse or saving the
                                 // file fails; SaveBackupFile fills it on failure.
                                 QString error;
                                 if (!backup)
                                     error = BackupFailedText(path, why);
                                 else
                                     SaveBackupFile(path, *backup, error);
                                 Answer(call, error);
                             });
}

void MouseBusService::Restore(const QString& path)
{
    // Each check refuses right away and names that nothing was restored; the checks run in this
    // order: path and mouse, file contents, model.
    if (const QString problem = FileJobRefusal(path); !problem.isEmpty()) {
        Refuse(NothingRestoredText(problem));
        return;
    }
    // The whole file is checked before the mouse is asked.
    QString error;
    const std::optional<MouseBackup> backup = LoadBackupFile(path, error);
    if (!backup) {
        Refuse(NothingRestoredText(error));
        return;
    }
    // Dereferencing CurrentDevice is covered by FileJobRefusal, which refused the call when it is
    // null.
    if (!BackupFitsModel(*backup, *CurrentDevice(), error)) {
        Refuse(NothingRestoredText(QStringLiteral("%1 cannot be restored: %2").arg(path, error)));
        return;
    }
    // The call is delayed only after every check has passed, so every earlier refusal still goes
    // out as a direct error reply.
    const QDBusMessage call = Delay();
    // No question: whoever calls has decided (as zorvanctl's restore does).
    const ChangeOutcome outcome =
        editor_.RestoreWholeMouse(*backup, true, {}, {}, [call, path, &session = session_](bool ok, const QString& why) {
            if (!ok) {
                Answer(call, RestoreFailedText(path, why));
                return;
            }
            ReadAgain(session, [call] { Answer(call); });
        });
    // When the editor refuses the restore outright, the delayed call is answered here with the
    // editor's text or a generic refusal.
    if (!outcome.Made())
        Answer(call, outcome.message ? outcome.message->text.trimmed()
                                     : NothingRestoredText(QStringLiteral("the restore of %1 was refused").arg(path)));
}

void MouseBusService::Refuse(const QString& text)
{
    sendErrorReply(kRefused, text);
}

QDBusMessage MouseBusService::Delay()
{
    // The flag must be set while the slot runs; the message is kept so Answer can reply after the
    // slot has returned.
    setDelayedReply(true);
    return message();
}

QString MouseBusService::FileJobRefusal(const QString& path) const
{
    // The path is checked before the mouse, so a relative path is reported even when no mouse is
    // present.
    if (!QDir::isAbsolutePath(path))
        return QStringLiteral("%1: the window wants the file's absolute path").arg(path);
    if (!Connected() || CurrentDevice() == nullptr)
        return kNoMouse;
    return {};
}

}  // namespace zorvan
