/*
 * Thumb widgets that slide along a bar and turn pixels into positions and values through
 * SliderModel. A drag runs press (the bar's AskChange), move (FollowThumb and ReportLive) and
 * release (FinishUserMove). Keys go through MoveTo to the bar's UserMove, which asks and finishes
 * in one step. Place positions the thumb from the model and tells screen readers when the value
 * changes. CPngHSliderEx changes only how a drag ends.
 */
#include "ui/controls/png_slider.h"

#include "skin/picture_ops.h"
#include "ui/controls/keyboard_focus.h"
#include "ui/controls/png_slider_bar.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace zorvan {

CPngSlider::CPngSlider(SliderBarBase* bar, int number) : QWidget(bar), bar_(bar), number_(number)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void CPngSlider::SetPicture(const QImage& picture)
{
    picture_ = picture;
    if (picture.isNull()) {
        hide();
        return;
    }
    // Sized before Place, which centres on the width.
    resize(SkinSize(picture));
    Place();
    update();
}

void CPngSlider::SetThumbOffset(int y)
{
    thumbOffset_ = y;
    Place();
}

void CPngSlider::Place()
{
    // x is the centre pixel of the position minus half the width; y is the fixed offset.
    move(model_.CentreOf(model_.Position(), bar_->Length()) - width() / 2, thumbOffset_);
    // spokenValue_ starts at -1, so the first Place with accessibility active announces the value.
    if (QAccessible::isActive() && model_.Value() != spokenValue_) {
        spokenValue_ = model_.Value();
        QAccessibleValueChangeEvent event(this, spokenValue_);
        QAccessible::updateAccessibility(&event);
    }
}

void CPngSlider::MoveTo(int position)
{
    // Clamped to the range. Nothing happens for an unchanged position, during a drag, or on a
    // disabled bar, so the owner is not asked.
    position = std::clamp(position, model_.Minimum(), model_.Maximum());
    if (position != model_.Position() && !dragging_ && !bar_->Disabled())
        bar_->UserMove(*this, position);
}

int CPngSlider::ReleasePosition(int) const
{
    // The pointer is not used: the position comes from where the drag left the thumb's centre.
    return model_.PositionAt(Centre(), bar_->Length());
}

int CPngHSliderEx::ReleasePosition(int pointerX) const
{
    // The pointer's x is measured against the parent's width.
    return Model().PositionAt(pointerX, parentWidget()->width());
}

void CPngSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(rect(), picture_);
    // The dotted ring shows only for keyboard focus.
    if (keyboardFocus_ && hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void CPngSlider::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Accepted even when nothing follows, so the press stays with the thumb.
    if (event->button() != Qt::LeftButton || bar_->Disabled())
        return;
    keyboardFocus_ = false;
    // The owner may refuse; then no drag begins.
    if (!bar_->AskChange(*this, Value()))
        return;
    dragging_ = true;
    // Keeps the thumb from jumping: a pointer at 53 over a centre at 50 stores 3, which later
    // moves subtract.
    grabOffset_ = mapToParent(event->position().toPoint()).x() - Centre();
    valueAtPress_ = lastLive_ = Value();
    positionAtPress_ = model_.Position();
}

void CPngSlider::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!dragging_)
        return;
    // Kept inside the bar.
    const int half = width() / 2;
    const int length = bar_->Length();
    // Width 11 gives half 5, so on a 100-pixel bar the centre stays in 5..94; max keeps the upper
    // bound from falling below half on a short bar.
    const int centre = std::clamp(mapToParent(event->position().toPoint()).x() - grabOffset_, half,
                                  std::max(half, length - (width() - half)));
    if (centre == Centre())
        return;
    move(centre - half, y());
    bar_->FollowThumb(*this);
    const int value = model_.ValueAt(model_.PositionAt(centre, length));
    // Live notices go out only when the value changes, not on every pixel.
    if (value != lastLive_) {
        lastLive_ = value;
        bar_->ReportLive(*this, value);
    }
}

void CPngSlider::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!dragging_ || event->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    const int position = ReleasePosition(mapToParent(event->position().toPoint()).x());
    // Pair thumbs released on their start position snap back and restore the fill without any
    // notice.
    if (ReleaseOnSamePositionIgnored() && position == positionAtPress_) {
        Place();
        bar_->FollowThumb(*this);
        return;
    }
    // The value at the press lets valueSet fire only for a real change across the whole drag.
    bar_->FinishUserMove(*this, position, valueAtPress_);
}

void CPngSlider::keyPressEvent(QKeyEvent* event)
{
    const int position = model_.Position();
    // A tenth of the number of positions, at least 1: a range of 1..25 gives 2.
    const int page = std::max(1, (model_.Maximum() - model_.Minimum() + 1) / 10);
    int target = position;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down: target = position - 1; break;
    case Qt::Key_Right:
    case Qt::Key_Up: target = position + 1; break;
    case Qt::Key_PageUp: target = position + page; break;
    case Qt::Key_PageDown: target = position - page; break;
    case Qt::Key_Home: target = model_.Minimum(); break;
    case Qt::Key_End: target = model_.Maximum(); break;
    // Other keys go on to QWidget.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
    MoveTo(target);
}

void CPngSlider::focusInEvent(QFocusEvent* event)
{
    keyboardFocus_ = FocusFromKeyboard(event->reason());
    update();
    QWidget::focusInEvent(event);
}

void CPngSlider::focusOutEvent(QFocusEvent* event)
{
    // Repaints to remove the focus ring.
    update();
    QWidget::focusOutEvent(event);
}

}  // namespace zorvan
