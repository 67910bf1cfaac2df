/*
 * Draws the battery indicator. The constructor crops its own piece of the window background and
 * loads four level pictures and a charging picture once. SetPower stores each reading and repaints
 * only when it changed. paintEvent layers the background, the picture PictureIndex picks and, when
 * ShowsLevelText allows, the percentage. A press closes any open menu and is then passed on.
 */
#include "ui/controls/power_dlg.h"

#include "app/configuration.h"
#include "skin/colour.h"
#include "skin/display_scale.h"
#include "skin/fonts.h"
#include "skin/picture_cache.h"
#include "skin/picture_ops.h"
#include "skin/skin_files.h"
#include "ui/controls/skin_accessibility.h"
#include "ui/dialogs/menu_dlg.h"

#include <QMouseEvent>
#include <QPainter>

namespace zorvan {

CPowerDlg::CPowerDlg(QWidget* parent, const QImage& background) : QWidget(parent)
{
    const Point at = Options().ptPower;
    // Scaled turns the normal-size skin place into the current skin size; the crop below uses that
    // scaled geometry, so it has to come after setGeometry.
    setGeometry(Scaled(QRect(QPoint(at.x, at.y), kSize)));
    background_ = CropPicture(background, geometry());
    // Levels 1..4 fill slots 0..3 of pictures_; slot 4 takes the charging picture, matching the
    // indexes PictureIndex returns.
    for (int level = 1; level <= 4; ++level)
        pictures_[size_t(level - 1)] = LoadPicture(PowerPictureFile(level), SkinScale());
    pictures_[4] = LoadPicture(SkinFile(QStringLiteral("power_charging.png")), SkinScale());
    setFont(IsFourK() ? WindowFont(26, 500) : WindowFont(16, 400));
    SetSpokenRole(this, QAccessible::StaticText);
    hide();
}

void CPowerDlg::SetPower(bool charging, int level)
{
    // The poll repeats the same reading most of the time: drawn again only when it changed.
    if (charging == charging_ && level == level_)
        return;
    charging_ = charging;
    level_ = level;
    setAccessibleName(charging ? QStringLiteral("Battery %1 %, charging").arg(level) : QStringLiteral("Battery %1 %").arg(level));
    update();
}

int CPowerDlg::PictureIndex() const
{
    if (charging_)
        return 4;
    // The upper bounds are inclusive: 25 gives 0, 26 gives 1, 75 gives 2, and 76 up to 100 give 3.
    return level_ <= 25 ? 0 : level_ <= 50 ? 1 : level_ <= 75 ? 2 : 3;
}

QString CPowerDlg::PictureName() const
{
    const int index = PictureIndex();
    // Index 4 names the charging file; indexes 0..3 name power1.png to power4.png.
    return index == 4 ? QStringLiteral("power_charging.png") : QStringLiteral("power%1.png").arg(index + 1);
}

bool CPowerDlg::ShowsLevelText() const
{
    // Setting bit 0 of ShowPower hides the text. While charging, the text shows only at 100.
    return (Options().ShowPower & 1) == 0 && (!charging_ || level_ == 100);
}

void CPowerDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), background_);
    const QImage& picture = pictures_[size_t(PictureIndex())];
    if (!picture.isNull())
        painter.drawImage(rect(), picture);
    if (ShowsLevelText()) {
        painter.setPen(ColourOf(Options().Txt_clr));
        const QRect area = IsFourK() ? QRect(0, 50, width(), 30) : QRect(0, 22, width(), 20);
        const QString text = QStringLiteral("%1 %").arg(level_);
        // "100 %" must fit the indicator's width: a wide desktop font is made smaller.
        painter.setFont(FittedFont(font(), text, area.width(), 8));
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    if (Options().UIDebug) {
        painter.setPen(Qt::red);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CPowerDlg::mousePressEvent(QMouseEvent* event)
{
    // The ignored press is not accepted, so Qt hands it on to the parent widget as well.
    CMenuDlg::CloseOpen();
    event->ignore();
}

}  // namespace zorvan
