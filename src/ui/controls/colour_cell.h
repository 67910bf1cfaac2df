#pragma once
// CColourCell: one cell of a grid of colours to pick from (the lighting page's presets). A push
// button drawn as a rounded cell of its colour in a thin frame. It takes the keyboard focus (a
// dotted mark in the skin's colours shows focus that came by the keyboard), Space or Enter
// presses it, and the arrow keys move the focus to the next cell of its grid (LinkAsGrid).
// Qt says it to a screen reader as a push button; the owner names it.
#include <QAbstractButton>

#include <array>
#include <cstdint>
#include <vector>

namespace zorvan {

class CColourCell : public QAbstractButton {
    Q_OBJECT
public:
    // Colours with red in the low byte: the cell's, its frame's and the focus mark's.
    CColourCell(int32_t colour, int32_t frame, int32_t focusMark, QWidget* parent);

    int32_t Colour() const { return colour_; }

    // Left and Right move along a row of `columns` cells, Up and Down between the rows.
    static void LinkAsGrid(const std::vector<CColourCell*>& cells, int columns);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum Side { kLeft, kRight, kUp, kDown };

    int32_t colour_;
    int32_t frame_;
    int32_t focusMark_;
    std::array<CColourCell*, 4> neighbours_{};
    bool keyboardFocus_ = false;  // focus came by the keyboard: the focus mark is drawn
};

}  // namespace zorvan
