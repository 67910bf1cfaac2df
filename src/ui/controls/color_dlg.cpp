/*
 * A swatch that fills its whole area with its colour. A left release inside it opens ChooseColour,
 * lets the owner veto the change through queryChange, and only then stores and announces the
 * picked colour.
 */
#include "ui/controls/color_dlg.h"

#include "skin/colour.h"
#include "ui/controls/color_btn.h"
#include "ui/controls/skin_accessibility.h"

#include <QMouseEvent>
#include <QPainter>

namespace zorvan {

CColorDlg::CColorDlg(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    SetSpokenRole(this, QAccessible::Button);
}

void CColorDlg::SetColour(int32_t colour)
{
    // Only the low 24 bits are kept.
    colour_ = colour & 0xFFFFFF;
    setAccessibleDescription(SpokenColour(colour_));
    update();
}

void CColorDlg::SetReadOnly(bool on)
{
    readOnly_ = on;
    setCursor(on ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void CColorDlg::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), ColourOf(colour_));
}

void CColorDlg::mousePressEvent(QMouseEvent* event)
{
    // Taken here: a press on the swatch does not move the window.
    event->accept();
}

void CColorDlg::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // The release must fall inside the swatch, so a drag that ends off it picks nothing.
    if (event->button() != Qt::LeftButton || readOnly_ || !rect().contains(event->position().toPoint()))
        return;
    const std::optional<int32_t> picked = ChooseColour(this, colour_);
    if (!picked)
        return;
    bool allowed = true;
    // The owner receives the current colour, not the picked one. `allowed` stays true when no slot
    // changes it.
    emit queryChange(colour_, tag_, &allowed);
    if (!allowed)
        return;
    // The swatch is set first, so colourChanged carries the masked picked value.
    SetColour(*picked);
    emit colourChanged(colour_, tag_);
}

}  // namespace zorvan
