/*
 * Colour choosing for the swatch controls: ChooseColour goes to an installed chooser when one is
 * set, otherwise to the standard Qt colour dialog, and either way gives a colour packed with red
 * in the low byte. CColorBtnDlg shows its colour, or an image in its place, with an optional
 * frame. A left press reports pressed(), and a left double-click, when the dialog is enabled,
 * picks a new colour, stores it and reports colourChanged().
 */
#include "ui/controls/color_btn.h"

#include "skin/colour.h"
#include "ui/controls/skin_accessibility.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

namespace zorvan {
namespace {

// A function-local static: one chooser, shared by every caller and built on first use.
ColourChooser& Chooser()
{
    static ColourChooser chooser;
    return chooser;
}

int32_t ColourValue(const QColor& colour)
{
    // Red goes in bits 0-7, green in 8-15 and blue in 16-23; for example red 0x12, green 0x34,
    // blue 0x56 gives 0x563412.
    return int32_t(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

}  // namespace

std::optional<int32_t> ChooseColour(QWidget* parent, int32_t colour)
{
    // A chooser that tests true replaces the dialog completely, and its answer is returned as it
    // is.
    if (Chooser())
        return Chooser()(parent, colour);
    const QColor picked = QColorDialog::getColor(ColourOf(colour), parent);
    // getColor gives an invalid colour when the dialog is cancelled, and that becomes nullopt.
    if (!picked.isValid())
        return std::nullopt;
    return ColourValue(picked);
}

ColourChooser SetColourChooser(ColourChooser chooser)
{
    // Returns the chooser it replaces, so the caller can put it back later.
    return std::exchange(Chooser(), std::move(chooser));
}

CColorBtnDlg::CColorBtnDlg(QWidget* parent) : QWidget(parent)
{
    SetSpokenRole(this, QAccessible::Graphic);
}

void CColorBtnDlg::SetColour(int32_t colour)
{
    // Only the low 24 bits are kept, which drops any high byte.
    colour_ = colour & 0xFFFFFF;
    setAccessibleDescription(SpokenColour(colour_));
    update();
}

void CColorBtnDlg::SetFramed(bool on)
{
    framed_ = on;
    update();
}

void CColorBtnDlg::SetFrameColour(int32_t colour)
{
    frameColour_ = colour;
    update();
}

void CColorBtnDlg::SetImage(const QImage& image)
{
    image_ = image;
    update();
}

void CColorBtnDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!image_.isNull())
        painter.drawImage(QPoint(0, 0), image_);
    else
        painter.fillRect(rect().adjusted(2, 2, -2, -2), ColourOf(colour_));
    if (framed_) {
        painter.setPen(ColourOf(frameColour_));
        // The rectangle is shrunk by one pixel so that the one-pixel pen's right and bottom edges
        // stay inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CColorBtnDlg::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        emit pressed(!framed_, tag_);
}

void CColorBtnDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !dialogEnabled_)
        return;
    const std::optional<int32_t> picked = ChooseColour(this, colour_);
    if (!picked)
        return;
    // The colour is stored first, so the signal carries the masked value.
    SetColour(*picked);
    emit colourChanged(colour_, tag_);
}

}  // namespace zorvan
