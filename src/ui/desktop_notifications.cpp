/*
 * Sends battery alerts to the desktop. OnPowerRead passes every reading to BatteryAlerts; for an
 * alert while enabled it builds the body text and hands it to the Sender, whose callback falls
 * back to the Balloon when delivery failed. FreedesktopService is a Sender that makes an
 * asynchronous Notify call on the session bus. The switch is read from desktop.ini in the data
 * folder at construction and written back on each SetEnabled.
 */
#include "ui/desktop_notifications.h"

#include "app/ini_file.h"
#include "app/log.h"
#include "app/paths.h"
#include "text/language_texts.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QVariantMap>

namespace zorvan {
namespace {

QString SettingsFile()
{
    return Paths().dataDir + QStringLiteral("desktop.ini");
}

}  // namespace

BatteryNotifications::Sender BatteryNotifications::FreedesktopService()
{
    return [](const QString& summary, const QString& body, std::function<void(bool)> delivered) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // With no session bus connected, delivered runs at once with false; otherwise it runs
        // later, from the watcher.
        if (!bus.isConnected()) {
            delivered(false);
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
        // The Notify arguments, in order: application name, replaces id 0 for a new notification,
        // icon, summary, body, no actions, a desktop-entry hint, and expire timeout -1 for the
        // server's default.
        call << QStringLiteral("Zorvan") << 0u << QStringLiteral("zorvan") << summary << body << QStringList()
             << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("zorvan")}} << -1;
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
        // Once the reply arrives, the watcher logs any error, schedules its own deletion and
        // reports the outcome.
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher, delivered] {
            const bool ok = !watcher->isError();
            if (!ok)
                Log("Notification service: %s", watcher->error().message().toUtf8().constData());
            watcher->deleteLater();
            delivered(ok);
        });
    };
}

BatteryNotifications::BatteryNotifications(QString title, Sender desktop, Balloon balloon, QObject* parent)
    : QObject(parent), title_(std::move(title)), desktop_(std::move(desktop)), balloon_(std::move(balloon))
{
    IniFile ini;
    ini.Load(SettingsFile());
    // A missing file or key counts as on (default 1); any non-zero value is on.
    enabled_ = ini.Int("Desktop", "Notify", 1) != 0;
}

void BatteryNotifications::SetEnabled(bool on)
{
    enabled_ = on;
    WriteIniValue(SettingsFile(), "Desktop", "Notify", on ? QStringLiteral("1") : QStringLiteral("0"));
}

void BatteryNotifications::OnPowerRead(bool charging, int level)
{
    // Readings are followed while switched off too, so that switching on does not alert for a
    // crossing that happened before.
    const std::optional<BatteryAlert> alert = alerts_.OnReading(charging, level);
    // BatteryAlerts has already taken the reading here, so a crossing seen while off is not
    // reported later.
    if (!alert || !enabled_)
        return;
    const QString body = *alert == BatteryAlert::kLow ? TextWithNumber("tc_battery_low", level) : GetText("tc_battery_full");
    Log("Battery notification: %s", body.toUtf8().constData());
    // The QPointer guard skips the balloon if this object is gone before the bus answers; a
    // missing balloon is skipped too.
    desktop_(title_, body, [body, guard = QPointer<BatteryNotifications>(this)](bool delivered) {
        if (!delivered && guard && guard->balloon_)
            guard->balloon_(guard->title_, body);
    });
}

// For example, a text "Battery %d%% left" with 15 gives "Battery 15% left".
QString TextWithNumber(TextKey key, int value)
{
    QString text = GetText(key);
    text.replace(QStringLiteral("%d"), QString::number(value));
    text.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return text;
}

}  // namespace zorvan
