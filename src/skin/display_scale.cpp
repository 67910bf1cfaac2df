/*
 * Holds three process-wide display settings: the 4K flag that doubles the skin, the device pixel
 * ratio the skin pictures are made for, and the text enlargement. Each has a Decide function that
 * derives it from the screen and stores it, a reader, and a setter that overrides it directly. The
 * values are atomics, so any thread may read them; the Decide calls must run before anything reads
 * a value, or the reader sees the defaults (no 4K, ratio 1, scale 1).
 */
#include "skin/display_scale.h"

#include "app/log.h"

#include <algorithm>
#include <atomic>

namespace zorvan {
namespace {

std::atomic<bool> g_fourK{false};
std::atomic<double> g_pictureRatio{1.0};
std::atomic<double> g_textScale{1.0};

}  // namespace

bool DecideFourK(const QSize& usableScreen)
{
    Log("xScreen=%d, yScreen=%d", usableScreen.width(), usableScreen.height());
    bool fourK = false;
    if (usableScreen.width() >= 3500) {
        // Subtracting 50 means a height of exactly 1450 does not count and 1451 does, so 3840 ×
        // 1450 stays normal size.
        if (usableScreen.height() - 50 > 1400)
            fourK = true;
        else
            Log("Screen size too small, not set 4K flag");
    }
    g_fourK = fourK;
    return fourK;
}

bool IsFourK()
{
    return g_fourK;
}

void SetFourK(bool fourK)
{
    g_fourK = fourK;
}

int Scaled(int value)
{
    return IsFourK() ? 2 * value : value;
}

QRect Scaled(const QRect& rect)
{
    return IsFourK() ? QRect(rect.topLeft() * 2, rect.size() * 2) : rect;
}

double SkinScale()
{
    return IsFourK() ? 2.0 : 1.0;
}

double DecidePictureRatio(double screenRatio)
{
    // The ratio is 2 for any screen ratio above 1, so 1.25 and 1.5 both give 2.
    g_pictureRatio = screenRatio > 1.0 ? 2.0 : 1.0;
    return g_pictureRatio;
}

double PictureRatio()
{
    return g_pictureRatio;
}

void SetPictureRatio(double ratio)
{
    g_pictureRatio = ratio;
}

double DecideTextScale(double logicalDpi, double fontPoints)
{
    // A zero or negative font size counts as the usual 10 points, so only the resolution then
    // decides.
    const double points = fontPoints > 0 ? fontPoints : 10.0;
    // For example, 120 dpi with a 9-point font gives 120 / 96 × 0.9 = 1.125; 144 dpi with 10
    // points gives 1.5, which is cut to 1.25.
    g_textScale = std::clamp(logicalDpi / 96.0 * points / 10.0, 1.0, 1.25);
    return g_textScale;
}

double TextScale()
{
    return g_textScale;
}

void SetTextScale(double scale)
{
    g_textScale = scale;
}

}  // namespace zorvan
