/*
 * A colour picker over a picture. A left press moves the pick mark to the pointer and picks there.
 * Arrow keys only move the mark, clamped to the widget, and Space or Enter picks at the mark. Each
 * pick emits colourPicked with the colour of the picture's pixel under the mark.
 */
#include "ui/controls/colour_gradient.h"

#include "app/geometry.h"
#include "skin/colour.h"
#include "skin/display_scale.h"
#include "skin/picture_ops.h"
#include "ui/controls/keyboard_focus.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace zorvan {

CColourGradient::CColourGradient(const QImage& picture, int32_t focusMark, QWidget* parent)
    : QWidget(parent), picture_(picture), focusMark_(focusMark)
{
    // Without a picture the widget never takes focus, so the Tab key passes over it.
    if (!picture_.isNull())
        setFocusPolicy(Qt::StrongFocus);
}

QPoint CColourGradient::Mark() const
{
    // The centre is used until a press or an arrow key sets the mark.
    return mark_.value_or(rect().center());
}

void CColourGradient::Pick(const QPoint& at)
{
    // The point is turned into a one-pixel rectangle and converted by PixelsOf before the pixel is
    // read. Only red, green and blue go into the emitted value; alpha is dropped.
    const QRgb pixel = picture_.pixel(PixelsOf(picture_, QRect(at, QSize(1, 1))).topLeft());
    emit colourPicked(Rgb(qRed(pixel), qGreen(pixel), qBlue(pixel)));
}

void CColourGradient::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), picture_);
    if (keyboardFocus_ && hasFocus()) {
        // A ring round the pick point, dark under light dots: seen on any colour.
        const QRect ring(Mark() - QPoint(Scaled(4), Scaled(4)), QSize(Scaled(8) + 1, Scaled(8) + 1));
        painter.setPen(QPen(Qt::black, 1));
        painter.drawEllipse(ring);
        painter.setPen(QPen(ColourOf(focusMark_), 1, Qt::DotLine));
        painter.drawEllipse(ring);
    }
}

void CColourGradient::focusInEvent(QFocusEvent* event)
{
    keyboardFocus_ = FocusFromKeyboard(event->reason());
    QWidget::focusInEvent(event);
}

void CColourGradient::mousePressEvent(QMouseEvent* event)
{
    // Ignored presses go on to the parent, and this includes right and middle presses.
    if (picture_.isNull() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    keyboardFocus_ = false;
    // The mark follows the press, so later arrow keys continue from there.
    mark_ = event->position().toPoint();
    Pick(Mark());
}

void CColourGradient::keyPressEvent(QKeyEvent* event)
{
    const int step = Scaled(4);
    QPoint move;
    switch (event->key()) {
    case Qt::Key_Left: move = {-step, 0}; break;
    case Qt::Key_Right: move = {step, 0}; break;
    case Qt::Key_Up: move = {0, -step}; break;
    case Qt::Key_Down: move = {0, step}; break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Picks at the mark without moving it; auto-repeat does not pick again.
        if (!event->isAutoRepeat())
            Pick(Mark());
        event->accept();
        return;
    default: QWidget::keyPressEvent(event); return;
    }
    keyboardFocus_ = true;
    const QRect inside = rect();
    const QPoint moved = Mark() + move;
    // The mark is clamped to the inclusive edges: in a widget 100 pixels wide, x 98 plus a step of
    // 4 gives 102, which is clamped to 99.
    mark_ = QPoint(std::clamp(moved.x(), inside.left(), inside.right()), std::clamp(moved.y(), inside.top(), inside.bottom()));
    event->accept();
    // Moving the mark only repaints it; nothing is picked until Space or Enter.
    update();
}

}  // namespace zorvan
