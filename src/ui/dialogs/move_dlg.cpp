/*
 * Edits the X and Y of one mouse-move event in a skinned dialog with two line edits, OK, Cancel
 * and a close button. Each box rewrites its text through MoveBoxText as it changes, and OK reads
 * both boxes, clamps them to ±127 and accepts. Edit builds the dialog on the stack, runs it
 * modally only when its background loaded, and returns the result.
 */
#include "ui/dialogs/move_dlg.h"

#include "app/configuration.h"
#include "skin/colour.h"
#include "skin/display_scale.h"
#include "skin/fonts.h"
#include "skin/skin_files.h"
#include "text/language_texts.h"
#include "ui/controls/button_factory.h"
#include "ui/controls/png_btn.h"

#include <QLineEdit>
#include <QPainter>

#include <algorithm>

namespace zorvan {
namespace {

// Four characters leave room for "-127".
constexpr int kMoveLimit = 127;
constexpr int kBoxChars = 4;
// The boxes in normal-size skin pixels; they are scaled where used.
const QRect kXBox(135, 70, 80, 20);
const QRect kYBox(242, 70, 80, 20);

// The caption area of a box: 15 pixels wider on each side, 25..5 pixels above it.
QRect CaptionOf(const QRect& box)
{
    // For the X box this gives the caption from (120, 45) to (229, 64).
    return QRect(QPoint(box.left() - 15, box.top() - 25), QPoint(box.right() + 15, box.top() - 6));
}

}  // namespace

QString MoveBoxText(const QString& typed)
{
    qsizetype keep = 0;
    // Only the leading run is kept: "12a3" becomes "12", and "-200" becomes "-127" below. A lone
    // "-" or "+" is no number and stays as typed.
    while (keep < typed.size() && (typed[keep].isDigit() || typed[keep] == u'-' || typed[keep] == u'+'))
        ++keep;
    const QString text = typed.left(keep);
    bool number = false;
    const int value = text.toInt(&number);
    if (number && value < -kMoveLimit)
        return QString::number(-kMoveLimit);
    if (number && value > kMoveLimit)
        return QString::number(kMoveLimit);
    return text;
}

std::optional<QPoint> CMoveDlg::Edit(QWidget* parent, int x, int y)
{
    CMoveDlg dialog(parent, x, y);
    // Without its background the dialog is never shown and the edit counts as cancelled.
    if (!dialog.Loaded() || dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Result();
}

CMoveDlg::CMoveDlg(QWidget* parent, int x, int y) : SkinDialog(parent, kMessageWindowTitle), result_(x, y)
{
    setFont(WindowFont(Scaled(16), 400));
    loaded_ = LoadBackground(SkinFile(QStringLiteral("msg_nr.png")), true);
    // Without a background no buttons or boxes are made and `x_`, `y_` stay null; Edit never runs
    // such a dialog.
    if (!loaded_)
        return;
    const auto button = [this](const QRect& r, const QString& name, const QString& caption) {
        SkinButtonSpec look{r, name, name, name, caption};
        look.parentPicture = Background();
        return NewSmallPngButton(this, look);
    };
    if (CPngBtn* close = button(QRect(399, 10, 25, 25), QStringLiteral("exit_nr.png"), QString()))
        connect(close, &CPngBtn::clicked, this, &QDialog::reject);
    if (CPngBtn* ok = button(QRect(136, 110, 80, 27), QStringLiteral("button2_nr.png"), GetText("tc_ok")))
        connect(ok, &CPngBtn::clicked, this, &CMoveDlg::Accept);
    if (CPngBtn* cancel = button(QRect(242, 110, 80, 27), QStringLiteral("button2_nr.png"), GetText("tc_cancel")))
        connect(cancel, &CPngBtn::clicked, this, &QDialog::reject);
    x_ = NewBox(kXBox, x);
    y_ = NewBox(kYBox, y);
    x_->setFocus();
}

QLineEdit* CMoveDlg::NewBox(const QRect& rect, int value)
{
    auto* box = new QLineEdit(this);
    box->setGeometry(Scaled(rect));
    box->setMaxLength(kBoxChars);
    box->setFont(WindowFont(Scaled(16), 400));
    // A zero shows as an empty box, and an empty box keeps its value on OK.
    box->setText(value != 0 ? QString::number(value) : QString());
    connect(box, &QLineEdit::textChanged, box, [box](const QString& text) {
        const QString kept = MoveBoxText(text);
        // Rewriting the box changes its text again, but the kept text passes unchanged and the
        // rewriting stops there.
        if (kept != text) {
            box->setText(kept);
            box->setCursorPosition(int(kept.size()));
        }
    });
    return box;
}

void CMoveDlg::Accept()
{
    const auto read = [](const QLineEdit* box, int value) {
        bool number = false;
        const int typed = box->text().toInt(&number);
        // Text that is no number, such as empty or "-", keeps the event's value.
        return number ? std::clamp(typed, -kMoveLimit, kMoveLimit) : value;
    };
    result_ = QPoint(read(x_, result_.x()), read(y_, result_.y()));
    accept();
}

void CMoveDlg::PaintContent(QPainter& painter)
{
    // The two captions stand in the band above their boxes.
    painter.setPen(ColourOf(Options().Txt_clr));
    painter.setFont(font());
    painter.drawText(Scaled(CaptionOf(kXBox)), Qt::AlignCenter | Qt::TextSingleLine, GetText("tc_adv_str25"));
    painter.drawText(Scaled(CaptionOf(kYBox)), Qt::AlignCenter | Qt::TextSingleLine, GetText("tc_adv_str26"));
}

}  // namespace zorvan
