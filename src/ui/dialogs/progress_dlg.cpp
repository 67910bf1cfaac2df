/*
 * Shows a progress bar over a skinned background. The constructor loads both pictures and adds a
 * close button. SetPosition checks a report against the range and repaints, and PaintContent draws
 * the bar picture up to BarX. Other threads go through PostPosition and PostClose, which queue the
 * work onto the dialog's thread.
 */
#include "ui/dialogs/progress_dlg.h"

#include "skin/display_scale.h"
#include "skin/fonts.h"
#include "skin/picture_cache.h"
#include "skin/picture_ops.h"
#include "skin/skin_files.h"
#include "ui/controls/button_factory.h"
#include "ui/controls/png_btn.h"

#include <QPainter>

namespace zorvan {

CProgressDlg::CProgressDlg(QWidget* parent, const Setup& setup)
    : SkinDialog(parent, kWindowTitle), setup_(setup), position_(setup.position)
{
    setFont(WindowFont(Scaled(14), 300));
    bar_ = LoadPicture(setup.bar, SkinScale());
    // The bar is checked first, so no background is loaded when the bar fails, and exec then
    // returns Rejected at once.
    loaded_ = !bar_.isNull() && LoadBackground(setup.background, true);
    if (!loaded_)
        return;
    // In 4K mode the widget is twice the skin size while the button rectangle is given in
    // normal-size pixels, so the width is halved.
    const int width = IsFourK() ? this->width() / 2 : this->width();
    SkinButtonSpec close{QRect(width - 45, 10, 20, 25), QStringLiteral("exit_nr.png"), QStringLiteral("exit_nr.png"),
                         QStringLiteral("exit_nr.png")};
    close.parentPicture = Background();
    if (CPngBtn* button = NewSmallPngButton3(this, close))
        connect(button, &CPngBtn::clicked, this, &QDialog::reject);
}

int CProgressDlg::exec()
{
    return loaded_ ? SkinDialog::exec() : QDialog::Rejected;
}

void CProgressDlg::SetPosition(int position)
{
    // With a range of 0 to 10, 7 is kept, while 11 or -1 become 0.
    position_ = position >= setup_.minimum && position <= setup_.maximum ? position : setup_.minimum;
    repaint();
}

int CProgressDlg::BarX() const
{
    const int span = setup_.maximum - setup_.minimum;
    if (span == 0)
        return setup_.barStart;
    // For example, a range of 0 to 10, barStart 20, barEnd 220 and position 5 give 5 * 200 / 10 +
    // 20 = 120. The division truncates.
    return (position_ - setup_.minimum) * (setup_.barEnd - setup_.barStart) / span + setup_.barStart;
}

void CProgressDlg::PostPosition(int position)
{
    // Queued, so SetPosition and its repaint run on the dialog's own thread rather than on the
    // caller's.
    QMetaObject::invokeMethod(this, [this, position] { SetPosition(position); }, Qt::QueuedConnection);
}

void CProgressDlg::PostClose()
{
    QMetaObject::invokeMethod(this, [this] { accept(); }, Qt::QueuedConnection);
}

void CProgressDlg::PaintContent(QPainter& painter)
{
    const int x = Scaled(BarX());
    // The target and source both end at x, so the bar picture is cut at the current position
    // rather than squeezed.
    painter.drawImage(QRect(0, 0, x, height()), bar_, PixelsOf(bar_, QRect(0, 0, x, SkinSize(bar_).height())));
    if (setup_.text.isEmpty())
        return;
    const QRect area = Scaled(setup_.textRect);
    painter.setPen(Qt::white);
    painter.setFont(font());
    DrawFittedLine(painter, area, Qt::AlignLeft | Qt::AlignVCenter, setup_.text);
}

}  // namespace zorvan
