/*
 * Implements the skinned dialog frame. LoadBackground stores the picture, fixes the size,
 * optionally masks the window and centres it, and paintEvent draws the background before handing
 * the painter to PaintContent. A left-button press starts a system move. The dialog keys are
 * swallowed on press and release, so QDialog never acts on them; only a non-repeated Enter reaches
 * OnEnter. CloseMessageWindows rejects visible dialogs by title.
 */
#include "ui/dialogs/skin_dialog.h"

#include "app/configuration.h"
#include "skin/display_scale.h"
#include "skin/picture_cache.h"
#include "skin/picture_ops.h"
#include "skin/skin_files.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace zorvan {
namespace {

// These are the keys that QDialog or its buttons would otherwise act on.
bool DialogKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Space ||
           key == Qt::Key_F1;
}

}  // namespace

SkinDialog::SkinDialog(QWidget* parent, const QString& windowTitle)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setWindowTitle(windowTitle);
}

bool SkinDialog::LoadBackground(const QString& path, bool shape, bool scaleInFourK)
{
    const QImage picture = LoadPicture(path, scaleInFourK ? SkinScale() : 1.0);
    // A zero width covers a picture that failed to load. The dialog then keeps its previous
    // background and size.
    if (picture.width() == 0)
        return false;
    background_ = picture;
    setFixedSize(SkinSize(picture));
    // A clrMaskDialog of 0 turns shaping off even when `shape` is set.
    if (shape && Options().clrMaskDialog != 0)
        setMask(ShapeFromPicture(picture, Options().clrMaskDialog, kDialogShapeTolerance));
    // Centring comes after setFixedSize because it uses the new width and height.
    CentreOverParent();
    return true;
}

void SkinDialog::CentreOverParent()
{
    QRect around;
    if (QWidget* owner = parentWidget())
        around = owner->window()->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        around = screen->availableGeometry();
    move(around.center() - QPoint(width() / 2, height() / 2));
}

void SkinDialog::CloseMessageWindows()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible() &&
                                                            dialog->windowTitle() == kMessageWindowTitle)
            dialog->reject();
    }
}

void SkinDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), background_);
    PaintContent(painter);
}

void SkinDialog::PaintContent(QPainter&) {}

void SkinDialog::mousePressEvent(QMouseEvent* event)
{
    // windowHandle can be null before the window exists; the press then goes to QDialog.
    if (event->button() == Qt::LeftButton && windowHandle()) {
        windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void SkinDialog::keyPressEvent(QKeyEvent* event)
{
    if (!DialogKey(event->key())) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    // Auto-repeat is ignored, so holding Enter calls OnEnter only once.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat())
        OnEnter();
}

void SkinDialog::keyReleaseEvent(QKeyEvent* event)
{
    // Releases of the same keys are swallowed too, so none of them reaches QDialog.
    if (DialogKey(event->key())) {
        event->accept();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

}  // namespace zorvan
