/*
 * Paints a skinned button from state pictures on top of QAbstractButton's click, check and focus
 * handling. Setters store pictures, colours and flags and repaint. CurrentLook picks the picture
 * and caption colour from toggle mode and the checked, hover and down states, and paintEvent draws
 * background, state picture, icon, caption, disabled overlay and focus frame in that order. The
 * disabled_ flag is separate from QWidget's enabled state: while it is set, the input handlers
 * swallow mouse events and ignore keys. Arrow keys inside a QButtonGroup go through MoveInGroup.
 */
#include "ui/controls/png_btn.h"

#include "skin/colour.h"
#include "skin/display_scale.h"
#include "skin/fonts.h"
#include "skin/picture_ops.h"
#include "ui/controls/keyboard_focus.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace zorvan {

CPngBtn::CPngBtn(QWidget* parent) : QAbstractButton(parent)
{
    setFont(ShellFont(Scaled(14), 400));
    setMouseTracking(true);
    // Always checkable so a QButtonGroup can manage it; nextCheckState decides whether a click
    // flips the state.
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
}

void CPngBtn::SetPictures(const QImage& normal, const QImage& hover, const QImage& down)
{
    normalImage_ = normal;
    hoverImage_ = hover;
    downImage_ = down;
    update();
}

void CPngBtn::SetBackground(const QImage& piece)
{
    background_ = piece;
    update();
}

void CPngBtn::SetIcon(const QImage& icon, int x)
{
    icon_ = icon;
    iconX_ = x;
    update();
}

void CPngBtn::SetText(const QString& text, int leftPadding, int flags)
{
    setText(text);
    textPadding_ = leftPadding;
    textFlags_ = flags;
    update();
}

void CPngBtn::SetTextColours(int32_t hover, int32_t normal, int32_t down)
{
    colourHover_ = hover;
    colourNormal_ = normal;
    colourDown_ = down;
    update();
}

void CPngBtn::SetTextFont(const QFont& font)
{
    setFont(font);
    update();
}

void CPngBtn::SetToggleMode(bool toggle, bool toggleOnClick)
{
    toggle_ = toggle;
    toggleOnClick_ = toggleOnClick;
    update();
}

void CPngBtn::SetDisabled(bool disabled)
{
    if (disabled_ == disabled)
        return;
    disabled_ = disabled;
    // Out of the focus chain too, so neither Tab nor a group's arrow keys reach it.
    setFocusPolicy(disabled ? Qt::NoFocus : Qt::StrongFocus);
    // Dropped so no pressed look or focus frame stays under the overlay.
    if (disabled) {
        setDown(false);
        clearFocus();
    }
    update();
}

void CPngBtn::nextCheckState()
{
    // Plain buttons keep their checked state on click, and so do toggle buttons outside a group
    // without toggle-on-click; only setChecked changes it.
    if (toggle_ && (toggleOnClick_ || group()))
        QAbstractButton::nextCheckState();
}

CPngBtn::Look CPngBtn::CurrentLook() const
{
    // Qt's own enabled state, which is not the same as disabled_.
    const bool platformDisabled = !isEnabled();
    const QImage* resting = &normalImage_;
    if (toggle_) {
        if (isChecked())
            return platformDisabled ? Look{resting, colourNormal_} : Look{&downImage_, colourDown_};
        // Hover is tested before down, so the pressed picture shows only for a press without the
        // pointer over the button, such as Space from the keyboard.
        if (hover_)
            return {&hoverImage_, colourHover_};
        if (isDown() && !pressedImage_.isNull() && !platformDisabled)
            return {&pressedImage_, colourNormal_};
        return {resting, colourNormal_};
    }
    // For plain buttons, checked or pressed wins over hover.
    if (isChecked() || isDown())
        return {&downImage_, colourDown_};
    if (hover_)
        return {&hoverImage_, colourHover_};
    return {resting, colourNormal_};
}

void CPngBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect all = rect();
    if (!background_.isNull())
        DrawPicture(painter, all, background_);
    const Look look = CurrentLook();
    if (look.picture && !look.picture->isNull())
        painter.drawImage(all, *look.picture);
    if (!icon_.isNull()) {
        // Centred vertically: a button 30 high with an icon 16 high puts it at y 7.
        const QPoint at(iconX_, (height() - SkinSize(icon_).height()) / 2);
        painter.drawImage(at, icon_);
    }
    if (!text().isEmpty()) {
        QRect area = all;
        if (textPadding_ >= 1)
            area.setLeft(area.left() + textPadding_);
        int flags = textFlags_;
        // Default: centred when there is no padding, left-aligned after the padding.
        if (flags == 0)
            flags = Qt::AlignVCenter | Qt::TextSingleLine | (textPadding_ < 1 ? Qt::AlignHCenter : Qt::AlignLeft);
        painter.setPen(ColourOf(look.colour));
        painter.setFont(font());
        // Wrapped captions use Qt's drawText; single lines go through DrawFittedLine.
        if (flags & Qt::TextWordWrap)
            painter.drawText(area, flags, text());
        else
            DrawFittedLine(painter, area, flags, text());
    }
    // Drawn after the caption, so the overlay greys everything.
    if (disabled_)
        painter.fillRect(all, QColor::fromRgba(kDisabledOverlay));
    if (keyboardFocus_ && hasFocus()) {
        painter.setPen(QPen(ColourOf(colourHover_), 1, Qt::DotLine));
        // Inset one pixel so the dotted frame sits inside the edge.
        painter.drawRect(all.adjusted(1, 1, -2, -2));
    }
    if (debugFrame_) {
        painter.setPen(Qt::red);
        painter.drawRect(all.adjusted(0, 0, -1, -1));
    }
}

void CPngBtn::enterEvent(QEnterEvent* event)
{
    hover_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CPngBtn::leaveEvent(QEvent* event)
{
    hover_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CPngBtn::focusInEvent(QFocusEvent* event)
{
    // Only Tab, Backtab and shortcut focus draw the frame.
    keyboardFocus_ = FocusFromKeyboard(event->reason());
    QAbstractButton::focusInEvent(event);
}

void CPngBtn::mousePressEvent(QMouseEvent* event)
{
    // Accepted, so the press goes no further to the parent.
    if (disabled_) {
        event->accept();
        return;
    }
    // A click takes the focus frame away.
    keyboardFocus_ = false;
    QAbstractButton::mousePressEvent(event);
}

void CPngBtn::mouseReleaseEvent(QMouseEvent* event)
{
    if (disabled_) {
        event->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void CPngBtn::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (disabled_) {
        event->accept();
        return;
    }
    // Only the left button reports; other buttons fall through to a press.
    if (doubleClickNotify_ && event->button() == Qt::LeftButton) {
        emit doubleClickedTag(tag_);
        event->accept();
        return;
    }
    // A double click is a second click for buttons that do not report it.
    QAbstractButton::mousePressEvent(event);
}

void CPngBtn::keyPressEvent(QKeyEvent* event)
{
    if (disabled_) {
        // Ignored, not accepted, so the key passes on to the parent.
        event->ignore();
        return;
    }
    const int key = event->key();
    // Outside a group, the arrow keys keep QAbstractButton's handling.
    if (group() && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)) {
        MoveInGroup(key == Qt::Key_Right || key == Qt::Key_Down ? 1 : -1);
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void CPngBtn::MoveInGroup(int step)
{
    // Along the group's order, past the buttons that cannot take the focus. Qt's own search
    // knows nothing of the disabled overlay, so it would land on such buttons.
    const QList<QAbstractButton*> buttons = group()->buttons();
    // The search stops at either end of the list without wrapping; if no button qualifies, the
    // focus stays.
    for (qsizetype i = buttons.indexOf(this) + step; i >= 0 && i < buttons.size(); i += step) {
        auto* next = qobject_cast<CPngBtn*>(buttons[i]);
        if (!next || next->disabled_ || !next->isEnabled() || !next->isVisible())
            continue;
        // In an exclusive group the check moves with the focus; click() also emits clicked().
        if (group()->exclusive() && isChecked())
            next->click();
        // Tab and Backtab reasons make the target draw its focus frame.
        next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
}

void CPngBtn::keyReleaseEvent(QKeyEvent* event)
{
    if (disabled_) {
        event->ignore();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

bool CPngBtn::hitButton(const QPoint& pos) const
{
    // The whole rectangle counts, whatever the picture's transparency.
    return rect().contains(pos);
}

}  // namespace zorvan
