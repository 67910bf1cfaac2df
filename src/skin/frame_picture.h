#pragma once
// A window's picture without the area its pages cover: each page holds that area itself (in
// its own picture), so the window keeps only the parts above, below and beside it.
#include <QImage>
#include <QRect>

#include <vector>

class QPainter;

namespace zorvan {

class FramePicture {
public:
    FramePicture() = default;
    // `hole` in device-independent pixels of `picture`; the whole picture is kept where the
    // hole does not lie inside it.
    FramePicture(const QImage& picture, const QRect& hole);

    bool IsNull() const { return parts_.empty(); }
    // Device-independent size of the whole picture, and its pixels per such pixel.
    QSize Size() const { return size_; }
    qreal Ratio() const { return ratio_; }
    // Draws the kept parts at their places (the hole stays as the painter found it).
    void Draw(QPainter& painter) const;

private:
    struct Part {
        QRect place;
        QImage picture;
    };
    QSize size_;
    qreal ratio_ = 1.0;
    std::vector<Part> parts_;
};

}  // namespace zorvan
