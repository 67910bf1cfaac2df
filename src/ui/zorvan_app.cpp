/*
 * Brings the program up in two calls and tears it down in a third. InitInstance sets the folders,
 * loads the texts and then the configuration, logs the launch and makes sure only one copy runs; a
 * false answer ends the program with exitCode. Run opens the device session, publishes it on the
 * session bus, starts the per-application profile following, builds the main window and runs the
 * event loop. When the loop ends it releases these in reverse order. ExitInstance frees the
 * single-instance hold and the application font.
 */
#include "ui/zorvan_app.h"

#include "app/configuration.h"
#include "app/log.h"
#include "app/message_box.h"
#include "app/paths.h"
#include "skin/display_scale.h"
#include "skin/fonts.h"
#include "skin/picture_cache.h"
#include "text/language_texts.h"
#include "macro/macro_library.h"
#include "ui/controls/skin_accessibility.h"
#include "ui/exit_requests.h"
#include "ui/focus/app_profile_follower.h"
#include "ui/freed_memory.h"
#include "ui/gui_messages.h"
#include "ui/live_device_port.h"
#include "ui/mouse_bus_service.h"
#include "ui/single_instance.h"
#include "ui/zorvan_dlg.h"

#include <QApplication>
#include <QDateTime>
#include <QFontDatabase>
#include <QScreen>
#include <QTimer>

namespace zorvan {
namespace {

// The name both copies use, so a second copy finds the first.
const QString kInstanceName = QStringLiteral("MUTEX_QX_WIRELESS");

// Once the window is first shown, what its start-up made on the way goes back.
class ReturnFreedMemoryWhenShown : public QObject {
public:
    using QObject::QObject;

protected:
    // It only watches and never consumes an event: the false answer lets every event, the show
    // included, go on.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            // Removed at the first show, so later shows do nothing. The work is queued so it runs
            // once the show has been handled, and the filter object then deletes itself.
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                ReturnFreedMemory();
                deleteLater();
            });
        }
        return false;
    }
};

}  // namespace

CZorvanApp::CZorvanApp(int argc, char**, QString appDir) : argc_(argc), appDir_(std::move(appDir)) {}

CZorvanApp::~CZorvanApp() = default;

bool CZorvanApp::InitInstance(int& exitCode)
{
    exitCode = 0;
    // The window can hide into the tray, so closing the last window must not end the event loop;
    // the window's exited signal ends it instead.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallGuiMessageHandler();
    InstallSkinAccessibility();
    Paths().appDir = appDir_;
    // Texts before the configuration, so that the title and the first messages have them.
    LoadLanguageTexts(Paths().appDir + QStringLiteral("text.xml"));
    // started_ becomes true only once the application font is made, and ExitInstance removes the
    // font only then.
    started_ = false;
    Paths().logFile = DefaultLogFile();
    if (!LoadConfiguration(Paths().appDir + QStringLiteral("cfg.ini"), Paths().logFile)) {
        ShowMessage(QStringLiteral("Error"), QStringLiteral("     Data Init failed.     "));
        exitCode = 1;
        return false;
    }
    title_ = WindowTitle(Options().Title, GetText("tc_title"));
    const QDateTime now = QDateTime::currentDateTime();
    Log("--------------------------------------------------");
    Log("Launch %04d-%d-%d %d:%d, v1.0 AppTitle=%s", now.date().year(), now.date().month(), now.date().day(),
        now.time().hour(), now.time().minute(), title_.toUtf8().constData());
    Log("nArgs=%d", argc_);
    // Any argument starts the main window hidden, with tray option 1 (see the window's
    // constructor).
    hasArguments_ = argc_ > 1;
    Paths().dataDir = DataDirFor(Options().appdir);
    MakeDataDir(Paths().dataDir);

    instance_ = std::make_unique<SingleInstance>(kInstanceName);
    // Another copy already holds the name. It is asked to show its window, matched by this title,
    // and this copy ends with exit code 0.
    if (!instance_->Acquire()) {
        const bool found = instance_->HandOver(title_);
        Log("ALREADY_EXISTS, hWnd=%x", found ? 1 : 0);
        return false;
    }
    CreateApplicationFont();
    started_ = true;
    return true;
}

int CZorvanApp::Run()
{
    QString error;
    // Without a device backend, Run reports the error and ends with exit code 1.
    std::unique_ptr<LiveDevicePort> live = LiveDevicePort::Create(BackendChoiceFromEnvironment(), &error);
    if (!live) {
        ShowMessage(QStringLiteral("Error"), error);
        return 1;
    }
    // Both services get the session and editor before the port moves into session_. The tear-down
    // resets them before the session.
    bus_ = std::make_unique<MouseBusService>(live->Session(), live->Editor());
    bus_->Register();
    follower_ = std::make_unique<AppProfileFollower>(live->Session(), live->Editor());
    follower_->Start();
    session_ = std::move(live);
    // The picture ratio and text scale must be set before the window builds its skin from them.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        DecidePictureRatio(screen->devicePixelRatio());
        DecideTextScale(screen->logicalDotsPerInchY(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF());
    }
    window_ = std::make_unique<CZorvanDlg>(*session_, hasArguments_, title_);
    window_->installEventFilter(new ReturnFreedMemoryWhenShown(window_.get()));
    // A later copy's hand-over: found only when its title equals this window's. The window then
    // shows as a tray left click would; 514 is the window's kTrayLeftButtonUp.
    QObject::connect(instance_.get(), &SingleInstance::showRequested, window_.get(), [this](const QString& title, bool* found) {
        *found = title == window_->windowTitle();
        if (*found)
            window_->OnTrayMessage(514);
    });
    // Queued, so the window's close event finishes before the loop quits.
    QObject::connect(window_.get(), &CZorvanDlg::exited, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    // A signal or the session manager's save request ends the program as its exit command does.
    exitRequests_ = std::make_unique<ExitRequests>();
    QObject::connect(exitRequests_.get(), &ExitRequests::exitRequested, window_.get(), [this](bool loggingOut) {
        // Only a log-out saves the macro snapshot before the usual exit path.
        if (loggingOut)
            SaveMacroSnapshot();
        window_->ExitProgram();
    });
    window_->Init();
    const int code = QApplication::exec();
    // Reverse order of dependence: the exit hook and window go first, then the services that refer
    // to the session, and the session last.
    exitRequests_.reset();
    window_.reset();
    follower_.reset();
    bus_.reset();
    session_.reset();
    return code;
}

void CZorvanApp::ExitInstance()
{
    // Releases the single-instance name before the rest shuts down.
    instance_.reset();
    Log("Driver exit");
    if (started_ && !Options().FontName.isEmpty())
        RemoveApplicationFont();
}

}  // namespace zorvan
