// Picture operations, the picture cache, window shapes and the 4K rule.
#include "app/geometry.h"
#include "app/log.h"
#include "app/paths.h"
#include "skin/display_scale.h"
#include "skin/fonts.h"
#include "skin/picture_cache.h"
#include "skin/picture_ops.h"
#include "skin/skin_loader.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

using namespace zorvan;

class SkinTest : public QObject {
    Q_OBJECT
private slots:
    void shapeCutsKeyColourWithinTolerance_data();
    void shapeCutsKeyColourWithinTolerance();
    void cropFillsOutsideWithBlack();
    void compactPicturesKeepEveryPixel_data();
    void compactPicturesKeepEveryPixel();
    void piecesOfACompactPictureMatchTheOriginals();
    void aCompactPictureDrawsAsTheOriginal_data();
    void aCompactPictureDrawsAsTheOriginal();
    void scaleDoublesPixelsNearestNeighbour();
    void aPictureForQtsScalingIsMeasuredInItsOwnSize();
    void cacheDecodesEachPictureOnce();
    void cacheForgetsOnlyPicturesNobodyHolds();
    void theDoubledSkinTakesItsOwnPictureWhereItHasOne_data();
    void theDoubledSkinTakesItsOwnPictureWhereItHasOne();
    void textsFollowTheDesktopsFontScaling_data();
    void textsFollowTheDesktopsFontScaling();
    void fourKRule_data();
    void fourKRule();
};

// Per these rows, the dialog's tolerance cuts only the exact key (0,250,0 is kept), while the main
// window's cuts channels up to 10 off the key and keeps one that is 11 off.
void SkinTest::shapeCutsKeyColourWithinTolerance_data()
{
    QTest::addColumn<QColor>("pixel");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<bool>("kept");
    QTest::newRow("pure green, dialog") << QColor(0, 255, 0) << kDialogShapeTolerance << false;
    QTest::newRow("0,250,0, dialog") << QColor(0, 250, 0) << kDialogShapeTolerance << true;
    QTest::newRow("pure green, main window") << QColor(0, 255, 0) << kMainWindowShapeTolerance << false;
    QTest::newRow("0,250,0, main window") << QColor(0, 250, 0) << kMainWindowShapeTolerance << false;
    QTest::newRow("10,245,10, main window") << QColor(10, 245, 10) << kMainWindowShapeTolerance << false;
    QTest::newRow("11,255,0, main window") << QColor(11, 255, 0) << kMainWindowShapeTolerance << true;
    // Fully transparent pixels are cut whatever their colour.
    QTest::newRow("transparent") << QColor(0, 0, 0, 0) << kDialogShapeTolerance << false;
    QTest::newRow("dark body") << QColor(17, 20, 25) << kMainWindowShapeTolerance << true;
}

void SkinTest::shapeCutsKeyColourWithinTolerance()
{
    QFETCH(QColor, pixel);
    QFETCH(int, tolerance);
    QFETCH(bool, kept);
    // A 6 x 3 body with the tested colour in the corners and one run in the middle row.
    QImage picture(6, 3, QImage::Format_ARGB32);
    picture.fill(QColor(17, 20, 25));
    // (2,1) is the middle-row pixel; its neighbours are checked below, so only the tested pixel
    // may be cut.
    for (QPoint corner : {QPoint(0, 0), QPoint(5, 0), QPoint(0, 2), QPoint(5, 2), QPoint(2, 1)})
        picture.setPixelColor(corner, pixel);
    const QRegion shape = ShapeFromPicture(picture, Rgb(0, 255, 0), tolerance);
    for (QPoint corner : {QPoint(0, 0), QPoint(5, 0), QPoint(0, 2), QPoint(5, 2), QPoint(2, 1)})
        QCOMPARE(shape.contains(corner), kept);
    QVERIFY(shape.contains(QPoint(1, 0)));
    QVERIFY(shape.contains(QPoint(3, 1)));
    // The bounding rectangle stays whole even when the corners are cut, because the middle row's
    // ends (0,1) and (5,1) remain.
    QCOMPARE(shape.boundingRect(), QRect(0, 0, 6, 3));
}

void SkinTest::cropFillsOutsideWithBlack()
{
    QImage source(4, 4, QImage::Format_ARGB32);
    source.fill(QColor(200, 10, 10));
    source.setPixelColor(3, 2, QColor(200, 100, 0, 128));
    source.setPixelColor(3, 3, QColor(0, 0, 0, 0));
    // The rectangle reaches 2 columns and 1 row past the 4 x 4 source: piece (0,0) is source (2,1)
    // and piece (3,3) lies outside.
    const QImage piece = CropPicture(source, QRect(2, 1, 4, 4));
    QCOMPARE(piece.size(), QSize(4, 4));
    QCOMPARE(piece.pixelColor(0, 0), QColor(200, 10, 10));
    QCOMPARE(piece.pixelColor(3, 3), QColor(Qt::black));
    // What the source does not cover shows the black it was drawn over.
    QCOMPARE(piece.pixelColor(1, 1).rgba(), qRgb(100, 50, 0));
    QCOMPARE(piece.pixelColor(1, 2).rgba(), qRgb(0, 0, 0));
    // The same as drawing the source over black.
    QImage drawn(4, 4, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::black);
    QPainter(&drawn).drawImage(QPoint(0, 0), source, QRect(2, 1, 4, 4));
    QCOMPARE(piece, drawn);
}

void SkinTest::compactPicturesKeepEveryPixel_data()
{
    QTest::addColumn<int>("colours");
    QTest::addColumn<bool>("transparentPixel");
    QTest::addColumn<bool>("compact");
    // Up to 256 colours give an indexed picture; 257, or any partly transparent pixel, keeps the
    // full format.
    QTest::newRow("a few colours") << 3 << false << true;
    QTest::newRow("256 colours") << 256 << false << true;
    QTest::newRow("257 colours") << 257 << false << false;
    QTest::newRow("a transparent pixel") << 3 << true << false;
}

void SkinTest::compactPicturesKeepEveryPixel()
{
    QFETCH(int, colours);
    QFETCH(bool, transparentPixel);
    QFETCH(bool, compact);
    // Runs of equal pixels, as on a skin's panels, each run in the next colour.
    QImage picture(40, 20, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 40 * 20; ++i)
        picture.setPixel(i % 40, i / 40, qRgb(i % colours, (i % colours) / 7, 30));
    if (transparentPixel)
        picture.setPixelColor(5, 5, QColor(10, 10, 10, 128));
    // Set so the result can be checked to keep the ratio.
    picture.setDevicePixelRatio(2.0);
    const QImage result = CompactPicture(picture);
    QCOMPARE(result.format() == QImage::Format_Indexed8, compact);
    QCOMPARE(result.devicePixelRatio(), 2.0);
    // Indexed or not, every pixel must come back unchanged.
    QCOMPARE(result.convertToFormat(QImage::Format_ARGB32_Premultiplied), picture);
}

void SkinTest::piecesOfACompactPictureMatchTheOriginals()
{
    QImage picture(12, 8, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            picture.setPixel(x, y, qRgb(20 * (x / 3), 30 * (y / 2), 9));
    const QImage compact = CompactPicture(picture);
    QCOMPARE(compact.format(), QImage::Format_Indexed8);
    // Inside: a compact piece; partly outside: the usual piece on black.
    for (const QRect& rect : {QRect(2, 1, 5, 4), QRect(9, 5, 6, 6)})
        QCOMPARE(CropPicture(compact, rect).convertToFormat(QImage::Format_ARGB32_Premultiplied), CropPicture(picture, rect));
    // A piece wholly inside stays indexed.
    QCOMPARE(CropPicture(compact, QRect(2, 1, 5, 4)).format(), QImage::Format_Indexed8);
}

void SkinTest::aCompactPictureDrawsAsTheOriginal_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QRect>("area");
    QTest::newRow("all, more than one strip") << 1.0 << QRect(0, 0, 50, 70);
    QTest::newRow("a part") << 1.0 << QRect(7, 33, 20, 5);
    QTest::newRow("beyond the picture") << 1.0 << QRect(40, 60, 30, 30);
    QTest::newRow("all at twice the pixels") << 2.0 << QRect(0, 0, 50, 70);
    QTest::newRow("a part at twice the pixels") << 2.0 << QRect(3, 15, 11, 21);
}

void SkinTest::aCompactPictureDrawsAsTheOriginal()
{
    QFETCH(qreal, ratio);
    QFETCH(QRect, area);
    // At ratio 2 the picture has twice the pixels but the same 50 x 70 device-independent size.
    const QSize pixels = QSize(50, 70) * ratio;
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            picture.setPixel(x, y, qRgb(25 * (x / 5 % 10), 20 * (y / 3 % 12), 40));
    picture.setDevicePixelRatio(ratio);
    const QImage compact = CompactPicture(picture);
    QCOMPARE(compact.format(), QImage::Format_Indexed8);
    // Onto a widget's surface with its own pixel ratio, whatever was there before outside the area.
    const auto drawn = [&](const QImage& source) {
        // Larger than the picture and prefilled, so whatever falls outside the area must stay
        // (1,2,3) in both drawings.
        QImage surface(QSize(60, 80) * ratio, QImage::Format_ARGB32_Premultiplied);
        surface.setDevicePixelRatio(ratio);
        surface.fill(qRgb(1, 2, 3));
        QPainter painter(&surface);
        DrawPicture(painter, area, source);
        return surface;
    };
    QCOMPARE(drawn(compact), drawn(picture));
    QImage untouched(QSize(60, 80) * ratio, QImage::Format_ARGB32_Premultiplied);
    untouched.setDevicePixelRatio(ratio);
    untouched.fill(qRgb(1, 2, 3));
    // Proves the drawing changed something, so the equality above is not of two untouched
    // surfaces.
    QVERIFY(drawn(compact) != untouched);
}

void SkinTest::scaleDoublesPixelsNearestNeighbour()
{
    QImage source(2, 1, QImage::Format_ARGB32);
    source.setPixelColor(0, 0, QColor(255, 0, 0));
    source.setPixelColor(1, 0, QColor(0, 0, 255));
    // 2 x 1 becomes 4 x 2; columns 1 and 2 keep pure red and blue, with no blend at the seam.
    const QImage scaled = ScalePicture(source, 2.0);
    QCOMPARE(scaled.size(), QSize(4, 2));
    QCOMPARE(scaled.format(), QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y) {
        QCOMPARE(scaled.pixelColor(1, y), QColor(255, 0, 0));
        QCOMPARE(scaled.pixelColor(2, y), QColor(0, 0, 255));
    }
}

void SkinTest::aPictureForQtsScalingIsMeasuredInItsOwnSize()
{
    // 4 x 3 device-independent pixels in 8 x 6 picture pixels, each of its own colour; the
    // first column has the key colour.
    QImage source(8, 6, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            source.setPixel(x, y, x < 2 ? qRgb(0, 255, 0) : qRgb(x * 30, y * 40, 100));
    source.setDevicePixelRatio(2.0);
    // The size is the picture's pixels divided by its ratio: 8 x 6 / 2 = 4 x 3.
    QCOMPARE(SkinSize(source), QSize(4, 3));

    // The rectangle is in device-independent pixels: (1,1,2,2) times 2 covers picture pixels (2,2)
    // to (5,5), a 4 x 4 piece with the ratio kept.
    const QImage area = CropPicture(source, QRect(1, 1, 2, 2));
    QCOMPARE(area.size(), QSize(4, 4));
    QCOMPARE(area.devicePixelRatio(), 2.0);
    QCOMPARE(area.pixel(0, 0), source.pixel(2, 2));
    QCOMPARE(area.pixel(3, 3), source.pixel(5, 5));

    // Covers picture pixels (6,4) to (9,7); columns 8 and 9 and row 6 lie outside the 8 x 6
    // source, so crop (2,0), which is source (8,4), is black.
    const QImage crop = CropPicture(source, QRect(3, 2, 2, 2));
    QCOMPARE(crop.size(), QSize(4, 4));
    QCOMPARE(crop.devicePixelRatio(), 2.0);
    QCOMPARE(crop.pixel(1, 1), source.pixel(7, 5));
    QCOMPARE(crop.pixel(2, 0), qRgb(0, 0, 0));

    // The key columns 0 and 1 form device-independent column 0, so the shape is in
    // device-independent pixels and starts at x 1.
    const QRegion shape = ShapeFromPicture(source, Rgb(0, 255, 0), kDialogShapeTolerance);
    QCOMPARE(shape.boundingRect(), QRect(1, 0, 3, 3));
    // The shape is exactly the rectangle, not just bounded by it.
    QVERIFY(shape.xored(QRegion(1, 0, 3, 3)).isEmpty());
}

namespace {

// A 4 x 2 picture file in `dir`.
QString WritePicture(const QTemporaryDir& dir, const QString& name)
{
    QImage picture(4, 2, QImage::Format_ARGB32);
    // Half-transparent, so the checks below see that alpha survives the load.
    picture.fill(QColor(10, 20, 30, 128));
    const QString path = dir.filePath(name);
    picture.save(path);
    return path;
}

}  // namespace

void SkinTest::cacheDecodesEachPictureOnce()
{
    QTemporaryDir dir;
    const QString path = WritePicture(dir, QStringLiteral("key_nr.png"));
    // The counter is shared by all loads, so only its difference is checked.
    const int before = PictureDecodeCount();
    const QImage first = LoadPicture(path);
    const QImage second = LoadPicture(path);
    // Four loads at two ratios come from one decode; equal constBits means the image data is
    // shared.
    const QImage doubled = LoadPicture(path, 2.0);
    const QImage doubledAgain = LoadPicture(path, 2.0);
    QCOMPARE(PictureDecodeCount(), before + 1);
    QCOMPARE(first.constBits(), second.constBits());
    QCOMPARE(doubled.constBits(), doubledAgain.constBits());
    QCOMPARE(first.size(), QSize(4, 2));
    QCOMPARE(doubled.size(), QSize(8, 4));
    QCOMPARE(first.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(first.pixelColor(1, 1).rgba(), qRgba(10, 20, 30, 128));
    QCOMPARE(doubled.pixelColor(7, 3).alpha(), 128);
    // A missing file is no picture, and trying again reads the folder again.
    QVERIFY(LoadPicture(dir.filePath(QStringLiteral("absent.png"))).isNull());
    WritePicture(dir, QStringLiteral("absent.png"));
    QVERIFY(!LoadPicture(dir.filePath(QStringLiteral("absent.png"))).isNull());
}

void SkinTest::cacheForgetsOnlyPicturesNobodyHolds()
{
    QTemporaryDir dir;
    const QString kept = WritePicture(dir, QStringLiteral("navi1_nr.png"));
    const QString source = WritePicture(dir, QStringLiteral("adv_nr.png"));
    const QImage held = LoadPicture(kept);
    LoadPicture(source);  // a page background only cropped from, say
    const int before = PictureDecodeCount();
    // Drops pictures that only the cache holds: held comes back with the same data and no decode,
    // while source must be decoded again.
    ReleaseUnusedPictures();
    QCOMPARE(LoadPicture(kept).constBits(), held.constBits());
    QCOMPARE(PictureDecodeCount(), before);
    LoadPicture(source);
    QCOMPARE(PictureDecodeCount(), before + 1);
}

void SkinTest::theDoubledSkinTakesItsOwnPictureWhereItHasOne_data()
{
    QTest::addColumn<bool>("fourK");
    QTest::addColumn<double>("qtScale");      // the screen's device pixel ratio
    QTest::addColumn<QString>("doubleFile");  // what "check_nr@2x.png" holds
    QTest::addColumn<QSize>("size");          // in device-independent pixels
    QTest::addColumn<double>("ratio");        // the picture's device pixel ratio
    QTest::addColumn<bool>("fromDoubleFile");
    // 4K with Qt at 1: 6 x 4 at ratio 1, taken from the @2x file when it holds a picture;
    // otherwise, even when it holds text, the normal picture is enlarged.
    QTest::newRow("4K, double-size picture") << true << 1.0 << "picture" << QSize(6, 4) << 1.0 << true;
    QTest::newRow("4K, normal size only") << true << 1.0 << "" << QSize(6, 4) << 1.0 << false;
    QTest::newRow("4K, double-size file no picture") << true << 1.0 << "text" << QSize(6, 4) << 1.0 << false;
    // Without 4K or Qt scaling the @2x file is ignored. Qt at 2 takes it at ratio 2; at 1.5 the
    // ratio is still 2 and the normal picture is enlarged; 4K with Qt at 2 keeps ratio 1 and size
    // 6 x 4.
    QTest::newRow("normal size, double-size beside") << false << 1.0 << "picture" << QSize(3, 2) << 1.0 << false;
    QTest::newRow("Qt scales by 2, double-size picture") << false << 2.0 << "picture" << QSize(3, 2) << 2.0 << true;
    QTest::newRow("Qt scales by 1.5, normal size only") << false << 1.5 << "" << QSize(3, 2) << 2.0 << false;
    QTest::newRow("Qt scales by 2 in 4K") << true << 2.0 << "picture" << QSize(6, 4) << 1.0 << true;
}

void SkinTest::theDoubledSkinTakesItsOwnPictureWhereItHasOne()
{
    QFETCH(bool, fourK);
    QFETCH(double, qtScale);
    QFETCH(QString, doubleFile);
    QFETCH(QSize, size);
    QFETCH(double, ratio);
    QFETCH(bool, fromDoubleFile);
    // A skin folder of its own per row, so the cache holds none of its pictures yet.
    QTemporaryDir app;
    QDir(app.path()).mkpath(QStringLiteral("skins"));
    const QString skins = app.filePath(QStringLiteral("skins/"));
    // The normal-size picture is one colour; the double-size one a checkerboard that no
    // enlargement of it gives.
    QImage normal(3, 2, QImage::Format_ARGB32_Premultiplied);
    normal.fill(QColor(200, 40, 40));
    QVERIFY(normal.save(skins + QStringLiteral("check_nr.png")));
    QImage doubled(6, 4, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            doubled.setPixelColor(x, y, (x + y) % 2 ? QColor(20, 20, 220) : QColor(240, 240, 240));
    const QString doublePath = skins + QStringLiteral("check_nr@2x.png");
    if (doubleFile == QLatin1String("picture")) {
        QVERIFY(doubled.save(doublePath));
    } else if (doubleFile == QLatin1String("text")) {
        QFile text(doublePath);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
    }
    const QString appDir = Paths().appDir;
    // The globals are put back before any check, so a failing QVERIFY, which returns early, leaves
    // no skin settings behind for the next row.
    Paths().appDir = app.path() + QLatin1Char('/');
    SetFourK(fourK);
    DecidePictureRatio(qtScale);
    const int before = PictureDecodeCount();
    const auto pictures = LoadSkinPictures(SkinLoader::kPngButton, {QStringLiteral("check_nr.png")});
    SetFourK(false);
    SetPictureRatio(1.0);
    Paths().appDir = appDir;

    QVERIFY(pictures.has_value());
    QImage picture = pictures->front();
    QCOMPARE(SkinSize(picture), size);
    // 4K doubles the window's pixels, Qt's scaling the screen's (Qt's reader would mark every
    // "@2x" file for the latter).
    QCOMPARE(picture.devicePixelRatio(), ratio);
    QCOMPARE(picture.format(), QImage::Format_ARGB32_Premultiplied);
    // The expected images have ratio 1, so the picture is set to 1 before the pixels are compared.
    picture.setDevicePixelRatio(1.0);
    // Enlarged by 4K, or by a picture ratio of 2 when no @2x picture was read.
    const bool enlarged = fourK || ratio == 2.0;
    const QImage expected = fromDoubleFile ? doubled
                            : enlarged     ? ScalePicture(normal, 2.0).convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                           : normal;
    QCOMPARE(picture, expected);
    // One file decoded: with a double-size picture the normal-size one is never read.
    QCOMPARE(PictureDecodeCount() - before, 1);
}

void SkinTest::textsFollowTheDesktopsFontScaling_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<double>("points");
    QTest::addColumn<double>("scale");
    // By these rows the scale is dpi / 96 times points / 10, with no points counting as 10, held
    // between 1 and 1.25: 144 / 96 × 12 / 10 = 1.8 becomes 1.25, and 72 dpi at 9 points becomes 1.
    QTest::newRow("96 dpi, 10 points") << 96.0 << 10.0 << 1.0;
    QTest::newRow("smaller than usual") << 72.0 << 9.0 << 1.0;
    QTest::newRow("120 dpi (125 %)") << 120.0 << 10.0 << 1.25;
    QTest::newRow("a 11-point font") << 96.0 << 11.0 << 1.1;
    QTest::newRow("a font in pixels (no points)") << 108.0 << -1.0 << 1.125;
    QTest::newRow("144 dpi: as far as the skin allows") << 144.0 << 12.0 << 1.25;
}

void SkinTest::textsFollowTheDesktopsFontScaling()
{
    QFETCH(double, dpi);
    QFETCH(double, points);
    QFETCH(double, scale);
    QCOMPARE(DecideTextScale(dpi, points), scale);
    // Rounded: at a scale of 1.25, 20 × 0.85 × 1.25 + 0.5 = 21.75, so 21 pixels.
    QCOMPARE(ShellFont(20, 400).pixelSize(), int(20 * 0.85 * scale + 0.5));
    // The text scale is global; it is reset so the next row starts from 1.
    SetTextScale(1.0);
}

void SkinTest::fourKRule_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("fourK");
    QTest::addColumn<bool>("tooSmallLogged");
    // 4K needs a width of at least 3500 and a height of at least 1451; the too-small line is
    // logged only when the width qualifies and the height does not.
    QTest::newRow("3840x2160") << QSize(3840, 2160) << true << false;
    QTest::newRow("3840x1200") << QSize(3840, 1200) << false << true;
    QTest::newRow("3500x1451") << QSize(3500, 1451) << true << false;
    QTest::newRow("3500x1450") << QSize(3500, 1450) << false << true;
    QTest::newRow("3499x2160") << QSize(3499, 2160) << false << false;
    QTest::newRow("1920x1080") << QSize(1920, 1080) << false << false;
}

void SkinTest::fourKRule()
{
    QFETCH(QSize, screen);
    QFETCH(bool, fourK);
    QFETCH(bool, tooSmallLogged);
    std::vector<std::string> lines;
    // Log level 1 with no file, so the debug lines reach the capture set up on the next line.
    InitLog(1, QString());
    SetDebugOutput([&lines](const std::string& line) { lines.push_back(line); });
    QCOMPARE(DecideFourK(screen), fourK);
    QCOMPARE(IsFourK(), fourK);
    // In 4K every measure doubles.
    QCOMPARE(Scaled(10), fourK ? 20 : 10);
    // Output, log and flag are reset before the checks below can return early.
    SetDebugOutput({});
    ResetLog();
    SetFourK(false);
    bool logged = false;
    for (const std::string& line : lines)
        logged = logged || line.find("Screen size too small, not set 4K flag") != std::string::npos;
    QCOMPARE(logged, tooSmallLogged);
    // The screen size line is logged first on every row.
    QVERIFY(!lines.empty() && lines.front().find("xScreen=") != std::string::npos);
}

QTEST_MAIN(SkinTest)
#include "skin_test.moc"
