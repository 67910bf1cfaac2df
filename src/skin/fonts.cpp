/*
 * Creates the fonts of the skinned windows. The optional application font is registered once and
 * kept in a function-local state that ApplicationFont and WindowFont read; RemoveApplicationFont
 * clears it again. Without that font, ShellFont sizes the desktop font by TextScale, which must
 * already be decided. FittedFont and DrawFittedLine shrink a font until a text fits its width.
 */
#include "skin/fonts.h"

#include "app/configuration.h"
#include "app/paths.h"
#include "skin/display_scale.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace zorvan {
namespace {

// fontId is -1 while no font is registered; font is empty until a registration has succeeded.
struct AppFontState {
    int fontId = -1;
    std::optional<QFont> font;
};

AppFontState& State()
{
    static AppFontState state;
    return state;
}

QFont::Weight WeightOf(int weight)
{
    // Keeps the weight within Qt's range of 1 to 1000, so an out-of-range value cannot reach
    // QFont.
    return QFont::Weight(std::clamp(weight, 1, 1000));
}

}  // namespace

bool CreateApplicationFont()
{
    const QString path = Paths().appDir + QStringLiteral("appfont.ttf");
    // Returns before registering anything, so RemoveApplicationFont then has nothing to remove.
    if (Options().FontName.isEmpty() || !QFileInfo::exists(path))
        return false;
    AppFontState& state = State();
    state.fontId = QFontDatabase::addApplicationFont(path);
    if (state.fontId < 0)
        return false;
    QFont font(Options().FontName);
    // A FontSize of 0 or below falls back to 12 pixels.
    font.setPixelSize(Options().FontSize > 0 ? Options().FontSize : 12);
    font.setWeight(WeightOf(90));
    state.font = font;
    return true;
}

void RemoveApplicationFont()
{
    AppFontState& state = State();
    if (state.fontId >= 0)
        QFontDatabase::removeApplicationFont(state.fontId);
    state.fontId = -1;
    // Resetting the font makes ApplicationFont empty again, so WindowFont falls back to ShellFont.
    state.font.reset();
}

std::optional<QFont> ApplicationFont()
{
    return State().font;
}

QFont ShellFont(int pixelHeight, int weight)
{
    // The heights are cell heights (ascent plus descent); Qt sizes the em square. The desktop's
    // font scaling enlarges them.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // For example, a 20-pixel cell at scale 1 gives 17 + 0.5, which truncates to 17; at scale 1.25
    // it gives 21.25 + 0.5, which truncates to 21. The size never drops below 1 pixel.
    font.setPixelSize(std::max(int(pixelHeight * 0.85 * TextScale() + 0.5), 1));
    font.setWeight(WeightOf(weight));
    return font;
}

QFont WindowFont(int pixelHeight, int weight)
{
    // The application font is returned at its own size and weight; pixelHeight and weight are
    // ignored then.
    if (auto font = ApplicationFont())
        return *font;
    return ShellFont(pixelHeight, weight);
}

QFont FittedFont(QFont font, const QString& text, int width, int smallest)
{
    // A font sized in points reports a pixel size of -1, so the loop never runs and that font is
    // returned unchanged.
    while (font.pixelSize() > smallest && QFontMetrics(font).horizontalAdvance(text) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

void DrawFittedLine(QPainter& painter, const QRect& area, int alignment, const QString& text)
{
    const QFont font = painter.font();
    // The smallest size is three quarters of the current one, so a 16-pixel font may shrink to 12.
    painter.setFont(FittedFont(font, text, area.width(), font.pixelSize() * 3 / 4));
    // Eliding uses the shrunken font's metrics, so the text is cut only when even the smallest
    // size is too wide.
    painter.drawText(area, alignment | Qt::TextSingleLine, painter.fontMetrics().elidedText(text, Qt::ElideRight, area.width()));
    // Restores the caller's font so that later drawing is unaffected.
    painter.setFont(font);
}

}  // namespace zorvan
