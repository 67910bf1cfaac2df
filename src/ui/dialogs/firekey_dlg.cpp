/*
 * Builds the fire key dialog on the skin message background, with two digit-only boxes for count
 * and interval and with close, OK and Cancel buttons. Open creates the dialog, runs it only when
 * the background loaded, and returns what Accept stored. While the user types, KeepAtMost clamps
 * each box to its maximum. Accept leaves the final check to FireParameter and keeps the dialog
 * open when FireParameter refuses. Enter also leads to Accept and Escape rejects. PaintContent
 * places the captions and the note from the same unscaled box rectangles.
 */
#include "ui/dialogs/firekey_dlg.h"

#include "app/configuration.h"
#include "app/function_catalogue.h"
#include "profile/rules/profile_edits.h"
#include "skin/colour.h"
#include "skin/display_scale.h"
#include "skin/fonts.h"
#include "skin/skin_files.h"
#include "text/language_texts.h"
#include "ui/controls/button_factory.h"
#include "ui/controls/png_btn.h"
#include "ui/dialogs/menu_dlg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace zorvan {
namespace {

// Box places in unscaled skin pixels. PaintContent derives the caption and note positions from
// them as well.
const QRect kCountBox(117, 50, 100, 20);
const QRect kIntervalBox(247, 50, 100, 20);
constexpr int kIntervalMax = 255;

// Replaces the box's text by `limit` when it holds a number above it.
void KeepAtMost(QLineEdit* box, int limit)
{
    bool ok = false;
    const qlonglong value = box->text().toLongLong(&ok);
    // Because the validator admits only digits, a non-empty text that fails to parse is one too
    // long for qlonglong, and it also becomes the limit. For example, twenty nines become 255 in
    // the interval box. An empty box stays empty.
    if ((ok && value > limit) || (!ok && !box->text().isEmpty())) {
        box->setText(QString::number(limit));
        // Moves the cursor to the end without selecting, so typing continues after the replaced
        // text.
        box->end(false);
    }
}

}  // namespace

std::optional<FireSettings> CFirekeyDlg::Open(QWidget* parent, const KeyAssignment& current)
{
    CFirekeyDlg dialog(parent, current);
    if (!dialog.Loaded() || dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Result();
}

CFirekeyDlg::CFirekeyDlg(QWidget* parent, const KeyAssignment& current) : SkinDialog(parent, kMessageWindowTitle)
{
    CMenuDlg::CloseOpen();
    setFont(WindowFont(Scaled(16), 400));
    setAccessibleName(GetText("tc_fire"));
    loaded_ = LoadBackground(SkinFile(QStringLiteral("msg_nr.png")), true);
    if (!loaded_)
        return;
    FireSettings shown;
    // The parameter holds the count in its low byte and the interval in the next byte, so 0x0A03
    // opens with count 3 and interval 10. A key that does not fire opens with the FireSettings
    // defaults.
    if (current.Major() == kClassSpecial && current.Minor() == FunCode(kFunFire)) {
        shown.count = int(current.dwParameter & 0xFF);
        shown.interval = int((current.dwParameter >> 8) & 0xFF);
    }
    // A stored count of 0 is shown as 1.
    count_ = NewBox(kCountBox, QString::number(shown.count == 0 ? 1 : shown.count));
    count_->setAccessibleName(GetText("tc_str1"));
    interval_ = NewBox(kIntervalBox, QString::number(shown.interval));
    interval_->setAccessibleName(GetText("tc_str2"));
    // textEdited fires only on user edits, so the setText inside KeepAtMost does not trigger it
    // again.
    connect(count_, &QLineEdit::textEdited, this, [this] { KeepAtMost(count_, kCountMax); });
    connect(interval_, &QLineEdit::textEdited, this, [this] { KeepAtMost(interval_, kIntervalMax); });

    // Each button uses one picture for all three states and draws over the dialog's background.
    const auto button = [this](const QRect& r, const QString& name, const QString& caption) {
        SkinButtonSpec look{r, name, name, name, caption};
        look.parentPicture = Background();
        return NewSmallPngButton(this, look);
    };
    if (CPngBtn* close = button(QRect(399, 10, 25, 25), QStringLiteral("exit_nr.png"), QString())) {
        close->setAccessibleName(QStringLiteral("Close"));
        connect(close, &CPngBtn::clicked, this, &QDialog::reject);
    }
    if (CPngBtn* ok = button(QRect(136, 110, 80, 27), QStringLiteral("button2_nr.png"), GetText("tc_ok")))
        connect(ok, &CPngBtn::clicked, this, &CFirekeyDlg::Accept);
    if (CPngBtn* cancel = button(QRect(242, 110, 80, 27), QStringLiteral("button2_nr.png"), GetText("tc_cancel")))
        connect(cancel, &CPngBtn::clicked, this, &QDialog::reject);
    count_->setFocus();
}

QLineEdit* CFirekeyDlg::NewBox(const QRect& place, const QString& text)
{
    auto* box = new QLineEdit(text, this);
    box->setGeometry(Scaled(place));
    box->setFrame(false);
    box->setStyleSheet(QStringLiteral("QLineEdit { background: #F0F0F0; color: #0A0A0A; }"));
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    return box;
}

void CFirekeyDlg::Accept()
{
    bool countRead = false;
    // toInt fails on an empty box, so an empty count keeps OK from closing the dialog, while an
    // empty interval is passed on as 0.
    const int count = count_->text().toInt(&countRead);
    bool intervalRead = false;
    const int interval = interval_->text().toInt(&intervalRead);
    // The editing rules take a count of 0..3 and raise the interval to at least 10.
    const auto parameter = countRead ? FireParameter(count, intervalRead ? interval : 0) : std::nullopt;
    if (!parameter)
        return;  // the dialog stays open
    // The result is split from the parameter, not from the typed text, so it carries whatever
    // FireParameter changed.
    result_ = {int(*parameter & 0xFF), int(*parameter >> 8)};
    accept();
}

void CFirekeyDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the dialog here, while an auto-repeated Escape goes on to the base class.
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        event->accept();
        reject();
        return;
    }
    SkinDialog::keyPressEvent(event);
}

void CFirekeyDlg::PaintContent(QPainter& painter)
{
    painter.setPen(ColourOf(Options().Txt_clr));
    // The captions in a smaller size: each has the width of its box and 30 pixels more, and
    // the count's must end before the interval's begins.
    painter.setFont(WindowFont(Scaled(14), 400));
    const auto caption = [&painter](const QRect& box, const QRect& next, TextKey key) {
        // Example: the count box spans x 117..216, so its caption could reach 246, but the
        // interval box starts at 247, so the caption stops at 241. The interval caption has no
        // neighbour and ends at 346 + 30 = 376.
        const int right = next.isNull() ? box.right() + 30 : std::min(box.right() + 30, next.left() - 6);
        // The caption band lies 24 to 6 pixels above the box top, y 26..44 for both boxes.
        const QRect area = Scaled(QRect(QPoint(box.left(), box.top() - 24), QPoint(right, box.top() - 6)));
        DrawFittedLine(painter, area, Qt::AlignLeft | Qt::AlignVCenter, GetText(key));
    };
    caption(kCountBox, kIntervalBox, "tc_str1");
    caption(kIntervalBox, QRect(), "tc_str2");
    painter.setFont(font());
    // Under IsFourK, width() is halved to give unscaled pixels for the note rectangle.
    const int unscaledWidth = IsFourK() ? width() / 2 : width();
    // The note spans y 78..107: the box bottom 69, plus 1, plus 8 and 37. It is inset 10 pixels
    // from the left and 11 from the right.
    const QRect note(QPoint(10, kCountBox.bottom() + 1 + 8), QPoint(unscaledWidth - 11, kCountBox.bottom() + 1 + 37));
    painter.drawText(Scaled(note), Qt::AlignCenter | Qt::TextWordWrap, GetText("tc_str3"));
}

}  // namespace zorvan
