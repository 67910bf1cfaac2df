/*
 * Installs and drives a KWin script that reports focus changes. Start exports this object on the
 * session bus, writes metadata.json and contents/code/main.js into the user's KWin scripts folder,
 * then sends KWin calls to unload any earlier copy, load the new file and start scripts, without
 * waiting for answers. From then on the script calls the exported Activated slot for each
 * activated window, and the slot emits focused. Stop unloads the script; the destructor withdraws
 * the bus object only if Start exported it.
 */
#include "ui/focus/kwin_focus_script.h"

#include "app/log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

namespace zorvan {
namespace {

// The plugin id is used as the folder name, as the metadata Id and as the name KWin loads and
// unloads the script under, so all three stay in step.
const QString kPluginName = QStringLiteral("zorvan-focus");
// The path the script calls back on: it is filled into the script code and used to register and
// unregister this object.
const QString kReportPath = QStringLiteral("/org/zorvan/Focus");

QDBusMessage ScriptingCall(const QString& method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                                       QStringLiteral("org.kde.kwin.Scripting"), method);
    call.setArguments(arguments);
    return call;
}

// QSaveFile replaces the file only on commit, so a failed or short write leaves an earlier copy of
// the file as it was.
bool WriteFile(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        Log("Focus: cannot write %s: %s", path.toUtf8().constData(), file.errorString().toUtf8().constData());
        return false;
    }
    return true;
}

}  // namespace

KWinFocusReports::KWinFocusReports(QObject* parent) : QObject(parent)
{
    // Registering the type lets focused carry a FocusedWindow over queued connections.
    qRegisterMetaType<FocusedWindow>();
}

KWinFocusReports::~KWinFocusReports()
{
    if (exported_)
        QDBusConnection::sessionBus().unregisterObject(kReportPath);
}

QString KWinFocusReports::ScriptFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kwin/scripts/") +
           kPluginName;
}

QString KWinFocusReports::ScriptCode()
{
    // Plasma 6 names the signal windowActivated, Plasma 5 clientActivated. Every value goes as
    // a string: script numbers would reach the bus as doubles.
    return QStringLiteral(
        "// Tells Zorvan which application has the focus, so that the mouse's profile follows it.\n"
        "function report(window) {\n"
        "    if (window)\n"
        "        callDBus(\"org.zorvan.Zorvan\", \"%1\", \"org.zorvan.Focus1\", \"Activated\",\n"
        "                 String(window.resourceName), String(window.resourceClass), String(window.caption),\n"
        "                 String(window.pid));\n"
        "}\n"
        "(workspace.windowActivated || workspace.clientActivated).connect(report);\n"
        "report(workspace.activeWindow || workspace.activeClient);\n")
        .arg(kReportPath);
}

bool KWinFocusReports::Start()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!exported_) {
        // Registration happens once; a later Start reuses the export instead of registering the
        // same path a second time.
        exported_ = bus.registerObject(kReportPath, this, QDBusConnection::ExportAllSlots);
        if (!exported_) {
            Log("Focus: cannot receive KWin's reports on the session bus");
            return false;
        }
    }
    const QString folder = ScriptFolder();
    const QString metadata = QStringLiteral(
        "{\n"
        "    \"KPlugin\": {\n"
        "        \"Id\": \"%1\",\n"
        "        \"Name\": \"Zorvan: profiles that follow the application in front\",\n"
        "        \"Description\": \"Tells Zorvan which window has the focus.\"\n"
        "    },\n"
        "    \"X-Plasma-API\": \"javascript\",\n"
        "    \"KPackageStructure\": \"KWin/Script\"\n"
        "}\n")
        .arg(kPluginName);
    if (!QDir().mkpath(folder + QStringLiteral("/contents/code")) ||
        !WriteFile(folder + QStringLiteral("/metadata.json"), metadata.toUtf8()) ||
        !WriteFile(folder + QStringLiteral("/contents/code/main.js"), ScriptCode().toUtf8()))
        return false;
    // A script loaded before (an earlier run) goes first, so that the one loaded is this one.
    bus.call(ScriptingCall(QStringLiteral("unloadScript"), {kPluginName}), QDBus::NoBlock);
    bus.call(ScriptingCall(QStringLiteral("loadScript"),
                           {folder + QStringLiteral("/contents/code/main.js"), kPluginName}),
             QDBus::NoBlock);
    bus.call(ScriptingCall(QStringLiteral("start"), {}), QDBus::NoBlock);
    Log("Focus: KWin script loaded from %s", folder.toUtf8().constData());
    return true;
}

void KWinFocusReports::Stop()
{
    QDBusConnection::sessionBus().call(ScriptingCall(QStringLiteral("unloadScript"), {kPluginName}), QDBus::NoBlock);
}

// The pid comes as text: toLongLong gives 0 for text that is not a number, which is
// FocusedWindow's value for a pid not told. Each string is cut to 256 characters, so a
// 1000-character caption keeps its first 256.
void KWinFocusReports::Activated(const QString& resourceName, const QString& resourceClass, const QString& caption,
                                 const QString& pid)
{
    emit focused(FocusedWindow{resourceName.left(256), resourceClass.left(256), caption.left(256), pid.toLongLong()});
}

}  // namespace zorvan
