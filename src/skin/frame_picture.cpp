/*
 * Splits a window picture into the bands around a hole and draws only those. The constructor crops
 * up to four pieces, or keeps the whole picture when the hole is empty or not inside it. Draw
 * paints each piece at its place.
 */
#include "skin/frame_picture.h"

#include "skin/picture_ops.h"

#include <QPainter>

namespace zorvan {

FramePicture::FramePicture(const QImage& picture, const QRect& hole)
    : size_(SkinSize(picture)), ratio_(picture.devicePixelRatio())
{
    if (picture.isNull())
        return;
    const QRect whole(QPoint(0, 0), size_);
    if (hole.isEmpty() || !whole.contains(hole)) {
        parts_.push_back({whole, picture});
        return;
    }
    // The top and bottom bands span the full width; the left and right bands cover only the hole's
    // rows. For example, a 100 × 80 picture with a hole from (10,20) to (89,69) gives rows 0–19,
    // rows 70–79, columns 0–9 and columns 90–99.
    const QRect places[] = {
        QRect(QPoint(0, 0), QPoint(whole.right(), hole.top() - 1)),
        QRect(QPoint(0, hole.bottom() + 1), whole.bottomRight()),
        QRect(QPoint(0, hole.top()), QPoint(hole.left() - 1, hole.bottom())),
        QRect(QPoint(hole.right() + 1, hole.top()), QPoint(whole.right(), hole.bottom())),
    };
    // A hole touching an edge leaves that band empty, and the empty band is skipped.
    for (const QRect& place : places)
        if (!place.isEmpty())
            parts_.push_back({place, CropPicture(picture, place)});
}

void FramePicture::Draw(QPainter& painter) const
{
    for (const Part& part : parts_)
        painter.drawImage(part.place, part.picture);
}

}  // namespace zorvan
