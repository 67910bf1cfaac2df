#include "ui/mouse_bus_service.h"

#include "app/configuration.h"
#include "app/log.h"
#include "profile/records/profile_json.h"
#include "profile/session/device_session.h"
#include "profile/session/settings_editor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QJsonDocument>

namespace zorvan {
namespace {

const QString kService = QStringLiteral("org.zorvan.Zorvan");
const QString kPath = QStringLiteral("/org/zorvan/Mouse");
const QString kRefused = QStringLiteral("org.zorvan.Mouse1.Error.Refused");

}  // namespace

MouseBusService::MouseBusService(DeviceSession& session, SettingsEditor& editor, QObject* parent)
    : QObject(parent), session_(session), editor_(editor)
{
    connect(&session_, &DeviceSession::powerRead, this, [this](bool charging, int level) {
        battery_ = level;
        charging_ = charging;
        emit BatteryChanged(level, charging);
    });
    connect(&session_, &DeviceSession::profileRead, this, [this] {
        emit ConnectionChanged(true);
        emit ProfileChanged(ActiveProfile());
        emit DpiLevelChanged(DpiLevel());
    });
    connect(&session_, &DeviceSession::dpiLevelChanged, this, [this](int level) { emit DpiLevelChanged(level + 1); });
    connect(&session_, &DeviceSession::deviceLost, this, [this] { emit ConnectionChanged(false); });
}

MouseBusService::~MouseBusService()
{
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
    if (!bus.registerObject(kPath, this,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties)) {
        Log("D-Bus: cannot export %s", kPath.toUtf8().constData());
        return false;
    }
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
    const DeviceDescription* device = Connected() ? CurrentDevice() : nullptr;
    if (device == nullptr)
        return {};
    return QStringLiteral("%1:%2").arg(device->CID, 2, 16, QLatin1Char('0')).arg(device->MID, 2, 16, QLatin1Char('0'));
}

QString MouseBusService::Name() const
{
    const DeviceDescription* device = Connected() ? CurrentDevice() : nullptr;
    return device != nullptr ? Config().ModelName(*device) : QString();
}

int MouseBusService::ActiveProfile() const
{
    return editor_.View().index + 1;
}

int MouseBusService::DpiLevel() const
{
    return editor_.View().dpiLevel + 1;
}

QString MouseBusService::GetProfile()
{
    const ProfileView view = editor_.View();
    if (!Connected() || !view.profile) {
        Refuse(QStringLiteral("no supported mouse found"));
        return {};
    }
    return QString::fromUtf8(
        QJsonDocument(ReadResultToJson(view.index, view.dpiLevel, *view.profile)).toJson(QJsonDocument::Indented));
}

void MouseBusService::SetActiveProfile(int profile)
{
    if (profile < 1 || profile > 4) {
        Refuse(QStringLiteral("profile wants an on-board profile N = 1..4"));
        return;
    }
    setDelayedReply(true);
    editor_.SelectProfile(profile - 1, [call = message(), profile](const ChangeOutcome& outcome) {
        QDBusMessage answer = call.createReply();
        if (!outcome.Made())
            answer = call.createErrorReply(
                kRefused, outcome.message ? outcome.message->text.trimmed()
                                          : QStringLiteral("the mouse did not switch to profile %1").arg(profile));
        QDBusConnection::sessionBus().send(answer);
    });
}

void MouseBusService::Refuse(const QString& text)
{
    sendErrorReply(kRefused, text);
}

}  // namespace zorvan
