/*
 * A page with a skin background and a title drawn at a fixed place, in the options' text colour
 * and the title font. The title text is looked up again at each paint, so a language change shows
 * at the next repaint.
 */
#include "ui/pages/titled_page.h"

#include "skin/colour.h"
#include "skin/display_scale.h"
#include "skin/picture_ops.h"

#include <QPaintEvent>
#include <QPainter>

namespace zorvan {
namespace {

// Where every page draws its title, in page pixels of the normal-size skin.
const QRect kPageTitleRect(43, 20, 300, 20);

}  // namespace

TitledPage::TitledPage(const PageContext& context, QWidget* parent, const QString& background, std::string titleKey)
    : PageWidget(context, parent), titleKey_(std::move(titleKey))
{
    background_ = LoadBackground(background);
}

QString TitledPage::Title() const
{
    return Context().Text(TextKey::Named(titleKey_));
}

void TitledPage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Only the area being repainted is drawn. A page without a picture gets no background.
    if (!background_.isNull())
        DrawPicture(painter, event->rect(), background_);
    painter.setPen(ColourOf(Context().options.Txt_clr));
    painter.setFont(Context().titleFont);
    painter.drawText(Scaled(kPageTitleRect), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Title());
}

}  // namespace zorvan
