/*
 * Measures, crops, draws, compacts, scales and outlines skin pictures in device-independent
 * pixels. PixelsOf maps a rectangle to the picture's own pixels for any pixel ratio; cropping and
 * drawing both build on it. CompactPicture makes an opaque picture of up to 256 colours into an
 * 8-bit indexed image. CropPicture and DrawPicture each recognise that format and handle it on
 * their own path. ShapeFromPicture composes the picture over its key colour and gathers the kept
 * pixels into one-row rectangles for a window region.
 */
#include "skin/picture_ops.h"

#include "skin/colour.h"

#include <QHash>
#include <QList>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zorvan {

QSize SkinSize(const QImage& picture)
{
    return picture.deviceIndependentSize().toSize();
}

QRect PixelsOf(const QImage& picture, const QRect& rect)
{
    const qreal ratio = picture.devicePixelRatio();
    // At ratio 1 the rectangle is already in pixels, so no rounding is needed.
    if (ratio == 1.0)
        return rect;
    // For example, at ratio 2 the rectangle (3,4) 10 × 5 becomes (6,8) 20 × 10.
    return QRect(QPoint(qRound(rect.x() * ratio), qRound(rect.y() * ratio)),
                 QSize(qRound(rect.width() * ratio), qRound(rect.height() * ratio)));
}

QImage SmoothlyScaledTo(const QImage& picture, const QSize& size)
{
    const qreal ratio = picture.devicePixelRatio();
    // The target is in device-independent pixels, so it is multiplied by the ratio to keep the
    // pixel density; the new image then gets the same ratio.
    QImage scaled = picture.scaled(size * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

namespace {

// CropPicture in the picture's own pixels.
QImage CropPixels(const QImage& source, const QRect& rect)
{
    // A rectangle with a negative size gives an empty piece, which the next check returns as it
    // is.
    QImage piece(rect.size().expandedTo(QSize(0, 0)), QImage::Format_ARGB32_Premultiplied);
    if (piece.isNull())
        return piece;
    const QRect inside = rect.intersected(source.rect());
    // Black is needed only where the rectangle reaches outside the source; otherwise the loop
    // below writes every pixel.
    if (inside != rect)
        piece.fill(Qt::black);
    if (inside.isEmpty())
        return piece;
    // Drawn over opaque black, a premultiplied pixel keeps its colour and becomes opaque: one
    // pass over the rows instead of a fill and a blend (page backgrounds are large). Another
    // format is converted for the piece only.
    const bool premultiplied = source.format() == QImage::Format_ARGB32_Premultiplied;
    // Only a converted copy of the inside is made, so rows are read from its origin rather than
    // from inside's top left.
    const QImage from = premultiplied ? source : source.copy(inside).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QPoint start = premultiplied ? inside.topLeft() : QPoint(0, 0);
    // For example, a rectangle starting at x = -5 has an inside starting at x = 0, so writing
    // starts 5 pixels into the piece.
    const QPoint offset = inside.topLeft() - rect.topLeft();
    for (int y = 0; y < inside.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(from.constScanLine(start.y() + y)) + start.x();
        auto* out = reinterpret_cast<QRgb*>(piece.scanLine(offset.y() + y)) + offset.x();
        for (int x = 0; x < inside.width(); ++x)
            out[x] = in[x] | 0xFF000000u;
    }
    return piece;
}

}  // namespace

QImage CropPicture(const QImage& source, const QRect& rect)
{
    const QRect pixels = PixelsOf(source, rect);
    // Compact pictures are opaque: a piece inside keeps their form.
    QImage piece = source.format() == QImage::Format_Indexed8 && !pixels.isEmpty() && source.rect().contains(pixels)
                       ? source.copy(pixels)
                       : CropPixels(source, pixels);
    // The piece is made in pixels, so it needs the source's ratio to keep its device-independent
    // size.
    piece.setDevicePixelRatio(source.devicePixelRatio());
    return piece;
}

void DrawPicture(QPainter& painter, const QRect& area, const QImage& picture)
{
    // Clips the area to the picture's own size; an area wholly outside it draws nothing.
    const QRect shown = area & QRect(QPoint(0, 0), SkinSize(picture));
    if (shown.isEmpty())
        return;
    // Intersecting with the pixel bounds keeps rounding at ratio 2 from reading past the last row
    // or column.
    const QRect pixels = PixelsOf(picture, shown) & picture.rect();
    if (picture.format() != QImage::Format_Indexed8) {
        painter.drawImage(shown, picture, pixels);
        return;
    }
    // An even number of rows, so that a strip of a picture for a pixel ratio of 2 starts on a
    // whole device-independent pixel.
    constexpr int kStripRows = 32;
    const qreal ratio = picture.devicePixelRatio();
    const QList<QRgb> colours = picture.colorTable();
    // One strip buffer is reused for every band; the last band may use fewer rows of it.
    QImage strip(pixels.width(), std::min(kStripRows, pixels.height()), QImage::Format_RGB32);
    strip.setDevicePixelRatio(ratio);
    for (int top = pixels.top(); top <= pixels.bottom(); top += kStripRows) {
        const int rows = std::min(kStripRows, pixels.bottom() + 1 - top);
        for (int row = 0; row < rows; ++row) {
            const uchar* in = picture.constScanLine(top + row) + pixels.left();
            auto* out = reinterpret_cast<QRgb*>(strip.scanLine(row));
            for (int x = 0; x < pixels.width(); ++x)
                out[x] = in[x] < colours.size() ? colours[in[x]] : 0xFF000000u;
        }
        // Dividing by the ratio places the strip in device-independent pixels. For example, pixel
        // row 64 at ratio 2 lands at y = 32.
        const QPointF at(pixels.left() / ratio, top / ratio);
        painter.drawImage(at, strip, QRect(0, 0, pixels.width(), rows));
    }
}

QImage CompactPicture(const QImage& picture)
{
    // Only 32-bit RGB and premultiplied ARGB are compacted; every other format comes back
    // unchanged.
    if (picture.format() != QImage::Format_ARGB32_Premultiplied && picture.format() != QImage::Format_RGB32)
        return picture;
    QList<QRgb> colours;
    QHash<QRgb, uchar> indexOf;
    QImage compact(picture.size(), QImage::Format_Indexed8);
    if (compact.isNull())
        return picture;
    // last and lastIndex let a run of equal pixels skip the hash lookup; any marks that the first
    // pixel has not been seen yet.
    QRgb last = 0;
    uchar lastIndex = 0;
    bool any = false;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        uchar* out = compact.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            // RGB32's alpha byte is undefined, so it is forced to opaque before comparing.
            const QRgb pixel = in[x] | (picture.format() == QImage::Format_RGB32 ? 0xFF000000u : 0u);
            // Flat panels: most pixels repeat the one before.
            if (!any || pixel != last) {
                // The first pixel that is not fully opaque stops compaction and returns the
                // original picture.
                if (qAlpha(pixel) != 255)
                    return picture;
                auto found = indexOf.constFind(pixel);
                if (found == indexOf.cend()) {
                    // A 257th distinct colour likewise returns the original picture.
                    if (colours.size() == 256)
                        return picture;
                    found = indexOf.insert(pixel, uchar(colours.size()));
                    colours.append(pixel);
                }
                last = pixel;
                lastIndex = *found;
                any = true;
            }
            out[x] = lastIndex;
        }
    }
    compact.setColorTable(colours);
    compact.setDevicePixelRatio(picture.devicePixelRatio());
    return compact;
}

QImage ScalePicture(const QImage& source, double factor)
{
    // Sizes truncate: a 101-pixel width scaled by 1.5 gives 151.
    const int width = int(source.width() * factor);
    const int height = int(source.height() * factor);
    if (source.isNull() || width <= 0 || height <= 0)
        return {};
    // Converting to ARGB32 lets every row be read as 32-bit pixels, whatever the source format.
    const QImage from = source.convertToFormat(QImage::Format_ARGB32);
    QImage scaled(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        // Samples at the pixel centre. For example, at factor 2 row 3 reads source row floor(3.5 /
        // 2) = 1; the clamp repeats the edge rows.
        const int sy = std::clamp(int(std::floor((y + 0.5) / factor)), 0, from.height() - 1);
        const auto* in = reinterpret_cast<const QRgb*>(from.constScanLine(sy));
        auto* out = reinterpret_cast<QRgb*>(scaled.scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = in[std::clamp(int(std::floor((x + 0.5) / factor)), 0, from.width() - 1)];
    }
    return scaled;
}

QRegion ShapeFromPicture(const QImage& picture, int32_t keyColour, int tolerance)
{
    const QColor key = ColourOf(keyColour);
    QImage composed(picture.size(), QImage::Format_RGB32);
    // Filling with the key first means transparent pixels show the key and are cut like it.
    composed.fill(key);
    {
        QPainter painter(&composed);
        painter.drawImage(composed.rect(), picture);
    }
    // The key's range per component, read once: this runs over every pixel of the window.
    struct Range {
        int low, high;
        bool Holds(int component) const { return component >= low && component <= high; }
    };
    const auto rangeOf = [tolerance](int keyComponent) {
        // Only the upper bound is clamped; a low bound below 0 still matches every component at or
        // above 0.
        return Range{keyComponent - tolerance, std::min(keyComponent + tolerance, 255)};
    };
    const Range red = rangeOf(key.red()), green = rangeOf(key.green()), blue = rangeOf(key.blue());
    const QSize size = SkinSize(picture);
    const int width = size.width();
    // At ratio 2 every second pixel row and column is read, so each device-independent pixel is
    // judged by its first pixel.
    const int step = std::max(1, qRound(picture.devicePixelRatio()));
    std::vector<QRect> runs;
    for (int y = 0; y < size.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(composed.constScanLine(y * step));
        int start = -1;
        // The extra step at x == width counts as not kept, so it closes a run that reaches the
        // right edge.
        for (int x = 0; x <= width; ++x) {
            const QRgb pixel = x < width ? row[x * step] : 0;
            const bool kept = x < width && !(red.Holds(qRed(pixel)) && green.Holds(qGreen(pixel)) && blue.Holds(qBlue(pixel)));
            if (kept && start < 0)
                start = x;
            if (!kept && start >= 0) {
                // Each run becomes a rectangle one row high; setRects joins them into one region.
                runs.emplace_back(start, y, x - start, 1);
                start = -1;
            }
        }
    }
    QRegion shape;
    shape.setRects(runs.data(), int(runs.size()));
    return shape;
}

}  // namespace zorvan
