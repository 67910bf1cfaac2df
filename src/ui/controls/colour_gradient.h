#pragma once
// CColourGradient: a picture of colours to pick from (the lighting page's gradient). A left press
// picks the colour of the picture's pixel under the pointer. From the keyboard, the arrow keys
// move a pick mark over the picture (shown while the focus came by the keyboard) and Space or
// Enter picks the colour under it. Without a picture it shows nothing and picks nothing:
// presses go on to the owner.
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace zorvan {

class CColourGradient : public QWidget {
    Q_OBJECT
public:
    // `focusMark`: the colour of the pick mark, red in the low byte.
    CColourGradient(const QImage& picture, int32_t focusMark, QWidget* parent);

    // Where the keyboard picks, in the field's pixels: the centre until a press or a key moves it.
    QPoint Mark() const;

signals:
    void colourPicked(int32_t colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Pick(const QPoint& at);

    QImage picture_;
    int32_t focusMark_;
    std::optional<QPoint> mark_;
    bool keyboardFocus_ = false;  // focus came by the keyboard: the pick mark is drawn
};

}  // namespace zorvan
