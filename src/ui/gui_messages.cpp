/*
 * Routes the program's messages to the screen. The handler does nothing before an application
 * exists. It shows a message at once on the application's thread; from any other thread it queues
 * the message onto that thread.
 */
#include "ui/gui_messages.h"

#include "app/message_box.h"
#include "skin/picture_cache.h"
#include "skin/skin_files.h"
#include "ui/dialogs/msg_dlg.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace zorvan {
namespace {

void ShowNow(const ShownMessage& message)
{
    QWidget* parent = QApplication::activeWindow();
    // Without the skin's message picture the skinned dialog cannot be drawn, so a plain warning
    // box is shown instead.
    if (LoadPicture(SkinFile(QStringLiteral("msg_nr.png"))).isNull()) {
        QMessageBox::warning(parent, message.caption, message.text);
        return;
    }
    CMsgDlg::Message(parent, message.text, message.caption);
}

}  // namespace

void InstallGuiMessageHandler()
{
    SetMessageHandler([](const ShownMessage& message) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        if (QThread::currentThread() == app->thread())
            ShowNow(message);
        else
            QMetaObject::invokeMethod(app, [message] { ShowNow(message); }, Qt::QueuedConnection);
    });
}

}  // namespace zorvan
