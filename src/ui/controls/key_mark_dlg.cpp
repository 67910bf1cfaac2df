/*
 * Shows a device's skin picture at its mark point and lights up one key's rectangle on it. Load
 * clears all state, places the widget, and builds two pictures over the page background under the
 * widget's area: "mouse_nr.png", and "mouse_dn.png" when it can be read. It then scales the
 * device's key rectangles. Highlight keeps a key only if MarkShown accepts it, and paintEvent
 * copies the marked picture inside that key's rectangle over the normal one. Until a Load
 * succeeds, MarkShown rejects every key, so Highlight has no effect.
 */
#include "ui/controls/key_mark_dlg.h"

#include "skin/display_scale.h"
#include "skin/picture_cache.h"
#include "skin/picture_ops.h"
#include "skin/skin_files.h"
#include "ui/controls/skin_accessibility.h"

#include <QPainter>

#include <algorithm>

namespace zorvan {
namespace {

QString ModelFolder(const DeviceDescription& device)
{
    // Low bytes of CID and MID as two zero-padded lower-case hex digits each, e.g. CID 0x1A and
    // MID 0x01 give "1a01".
    return QStringLiteral("%1%2").arg(device.CID & 0xFF, 2, 16, QLatin1Char('0')).arg(device.MID & 0xFF, 2, 16, QLatin1Char('0'));
}

// The page background under `area` with `picture` drawn over it.
QImage Composed(const QImage& pageBackground, const QRect& area, const QImage& picture)
{
    // The buffer is in the picture's device pixels, so a 40×30 area at ratio 2 gives 80×60.
    // Setting the ratio on it keeps the painting below in logical coordinates.
    QImage composed(area.size() * picture.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    composed.setDevicePixelRatio(picture.devicePixelRatio());
    composed.fill(Qt::transparent);
    QPainter painter(&composed);
    // Without a background, the transparent fill stays under the picture.
    if (!pageBackground.isNull())
        painter.drawImage(QRect(QPoint(0, 0), area.size()), pageBackground, PixelsOf(pageBackground, area));
    painter.drawImage(QPoint(0, 0), picture);
    return composed;
}

}  // namespace

CKeyMarkDlg::CKeyMarkDlg(QWidget* page) : QWidget(page)
{
    setAccessibleName(QStringLiteral("Mouse picture"));
    SetSpokenRole(this, QAccessible::Graphic);
}

QString CKeyMarkDlg::NormalPictureName(const DeviceDescription& device)
{
    return QStringLiteral("skins\\%1\\mouse_nr.png").arg(ModelFolder(device));
}

bool CKeyMarkDlg::Load(const DeviceDescription& device, const QImage& pageBackground, int keyCount)
{
    // Cleared first, so a failed load leaves no old pictures or marks and paintEvent draws
    // nothing.
    normal_ = marked_ = QImage();
    marks_ = {};
    highlighted_ = -1;
    // Limited to the 16 mark slots: 20 becomes 16 and -1 becomes 0.
    keyCount_ = std::clamp(keyCount, 0, int(marks_.size()));
    const QString folder = ModelFolder(device) + QLatin1Char('/');
    const QImage normal = LoadPicture(SkinFile(folder + QStringLiteral("mouse_nr.png")), SkinScale());
    // Geometry is set before the null check, so the widget moves even when the picture cannot be
    // read.
    const QRect area(QPoint(Scaled(device.MarkPoint.x), Scaled(device.MarkPoint.y)), SkinSize(normal));
    setGeometry(area);
    update();
    if (normal.isNull())
        return false;
    normal_ = Composed(pageBackground, area, normal);
    const QImage marked = LoadPicture(SkinFile(folder + QStringLiteral("mouse_dn.png")), SkinScale());
    if (!marked.isNull())
        marked_ = Composed(pageBackground, area, marked);
    for (size_t i = 0; i < marks_.size(); ++i) {
        const Rect& r = device.KeyMarks[i];
        // Right and bottom in the key rectangles lie one past the last pixel, while QRect's corner
        // form is inclusive; left 10 and right 20 give width 10.
        marks_[i] = Scaled(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
    }
    return true;
}

bool CKeyMarkDlg::MarkShown(int key) const
{
    // Keys at or beyond keyCount_, or with an empty rectangle, are never highlighted.
    return key >= 0 && key < keyCount_ && !normal_.isNull() && !marks_[size_t(key)].isEmpty();
}

void CKeyMarkDlg::Highlight(int key)
{
    // Any unusable key becomes -1, so repeated calls with such keys cause no repaint.
    const int mark = MarkShown(key) ? key : -1;
    if (mark == highlighted_)
        return;
    highlighted_ = mark;
    update();
}

void CKeyMarkDlg::paintEvent(QPaintEvent*)
{
    if (normal_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), normal_);
    if (highlighted_ >= 0 && !marked_.isNull()) {
        const QRect mark = marks_[size_t(highlighted_)];
        // Only the mark's rectangle of the marked picture is drawn; the rest shows the normal
        // picture.
        painter.drawImage(mark.topLeft(), marked_, PixelsOf(marked_, mark));
    }
}

}  // namespace zorvan
