/*
 * Paints each cell as a rounded rectangle of its colour and remembers whether its focus came from
 * the keyboard, drawing a dotted mark only in that case. LinkAsGrid must run before arrow keys can
 * move anything; it fills each cell's four neighbour pointers, and keyPressEvent moves the focus
 * along them. Enter clicks the cell, and Space is left to QAbstractButton.
 */
#include "ui/controls/colour_cell.h"

#include "skin/colour.h"
#include "skin/display_scale.h"
#include "ui/controls/keyboard_focus.h"

#include <QKeyEvent>
#include <QPainter>

#include <optional>

namespace zorvan {

CColourCell::CColourCell(int32_t colour, int32_t frame, int32_t focusMark, QWidget* parent)
    : QAbstractButton(parent), colour_(colour), frame_(frame), focusMark_(focusMark)
{
    setFocusPolicy(Qt::StrongFocus);
}

// The cells are in row-major order, so cell i sits in row i / columns and column i % columns, and
// `columns` must be positive. For 10 cells in 4 columns: cell 3 has no right neighbour, cell 9 has
// none because 10 is not below the count, cell 5 has 1 above and 9 below, and cell 6 has nothing
// below.
void CColourCell::LinkAsGrid(const std::vector<CColourCell*>& cells, int columns)
{
    const int count = int(cells.size());
    for (int i = 0; i < count; ++i) {
        // Gives null when the neighbour would fall outside the grid; the index is only read when
        // `inGrid` is true.
        const auto at = [&](bool inGrid, int index) { return inGrid ? cells[size_t(index)] : nullptr; };
        auto& next = cells[size_t(i)]->neighbours_;
        next[kLeft] = at(i % columns > 0, i - 1);
        next[kRight] = at(i % columns < columns - 1 && i + 1 < count, i + 1);
        next[kUp] = at(i >= columns, i - columns);
        next[kDown] = at(i + columns < count, i + columns);
    }
}

void CColourCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ColourOf(frame_), 1));
    painter.setBrush(ColourOf(colour_));
    // The half-pixel inset puts the antialiased one-pixel frame on pixel centres inside the
    // widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Scaled(4), Scaled(4));
    if (keyboardFocus_ && hasFocus()) {
        // The dots over a line of the frame's colour: seen on a cell of any colour.
        const QRectF mark = QRectF(rect()).adjusted(Scaled(3) + 0.5, Scaled(3) + 0.5, -Scaled(3) - 0.5, -Scaled(3) - 0.5);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ColourOf(frame_), 1));
        painter.drawRoundedRect(mark, Scaled(2), Scaled(2));
        painter.setPen(QPen(ColourOf(focusMark_), 1, Qt::DotLine));
        painter.drawRoundedRect(mark, Scaled(2), Scaled(2));
    }
}

void CColourCell::focusInEvent(QFocusEvent* event)
{
    // A later mouse press clears this flag again.
    keyboardFocus_ = FocusFromKeyboard(event->reason());
    QAbstractButton::focusInEvent(event);
}

void CColourCell::mousePressEvent(QMouseEvent* event)
{
    // A click on a cell that already has keyboard focus hides the mark.
    keyboardFocus_ = false;
    QAbstractButton::mousePressEvent(event);
}

void CColourCell::keyPressEvent(QKeyEvent* event)
{
    // The lambda is called at once and maps an arrow key to a side, or to nothing for any other
    // key.
    const auto side = [](int key) -> std::optional<Side> {
        switch (key) {
        case Qt::Key_Left: return kLeft;
        case Qt::Key_Right: return kRight;
        case Qt::Key_Up: return kUp;
        case Qt::Key_Down: return kDown;
        default: return std::nullopt;
        }
    }(event->key());
    if (side) {
        // At the grid's edge the focus stays.
        CColourCell* next = neighbours_[*side];
        if (next && next->isEnabled() && next->isVisible())
            next->setFocus(*side == kLeft || *side == kUp ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        // The key is accepted even when the focus cannot move, so an arrow at the edge is not
        // passed on to the parent.
        event->accept();
        return;
    }
    // Auto-repeat is skipped, so holding Enter down clicks only once.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

}  // namespace zorvan
