/*
 * Builds skin image buttons either from three picture files loaded through a skin loader or from
 * crops of three full-size pictures. Both paths place the button in scaled coordinates and end in
 * ApplySkinDefaults, which takes the text colours, the font and the debug-frame flag from the
 * application options. When the picture files cannot be loaded, no button is made and the caller
 * gets null.
 */
#include "ui/controls/button_factory.h"

#include "app/configuration.h"
#include "skin/display_scale.h"
#include "skin/fonts.h"
#include "skin/picture_ops.h"
#include "skin/skin_loader.h"
#include "ui/controls/png_btn.h"

namespace zorvan {
namespace {

// The pictures come back in the order asked for: 0 normal, 1 hover, 2 down. Returns null and
// creates nothing when the loader gives no pictures.
CPngBtn* MakeFromFiles(SkinLoader loader, QWidget* parent, const SkinButtonSpec& look)
{
    const auto pictures = LoadSkinPictures(loader, {look.normal, look.hover, look.down});
    if (!pictures)
        return nullptr;
    const QImage& normal = (*pictures)[0];
    auto* button = new CPngBtn(parent);
    // In 4K mode the control takes the caller's rectangle, doubled with everything else.
    const QSize size = IsFourK() ? look.rect.size() * 2 : SkinSize(normal);
    button->setGeometry(QRect(Scaled(look.rect).topLeft(), size));
    button->SetPictures(normal, (*pictures)[1], (*pictures)[2]);
    button->SetToggleMode(look.toggle);
    button->SetText(look.caption);
    // The tip reuses the caption text; there is no separate tip text.
    if (look.tip)
        button->SetTip(look.caption);
    // The background is the parent's picture cut at the button's final geometry, so setGeometry
    // must come first.
    if (!look.parentPicture.isNull())
        button->SetBackground(CropPicture(look.parentPicture, button->geometry()));
    ApplySkinDefaults(button);
    return button;
}

}  // namespace

void ApplySkinDefaults(CPngBtn* button)
{
    const AppOptions& o = Options();
    button->SetTextColours(o.Btn_txt_clr_ov, o.Btn_txt_clr_nr, o.Btn_txt_clr_dn);
    if (auto font = ApplicationFont())
        button->SetTextFont(*font);
    button->SetDebugFrame(o.UIDebug != 0);
}

CPngBtn* NewSmallPngButton(QWidget* parent, const SkinButtonSpec& look)
{
    return MakeFromFiles(SkinLoader::kPngButton, parent, look);
}

CPngBtn* NewSmallPngButton3(QWidget* parent, const SkinButtonSpec& look)
{
    return MakeFromFiles(SkinLoader::kPngButton3, parent, look);
}

CPngBtn* NewTextButton(QWidget* parent, const QRect& rect, const QImage& normal, const QImage& hover,
                       const QImage& down, const QString& caption)
{
    auto* button = new CPngBtn(parent);
    const QRect area = Scaled(rect);
    button->setGeometry(area);
    // All three pictures are cut at the same scaled rectangle, so they must cover the parent in
    // the parent's scaled coordinates.
    button->SetPictures(CropPicture(normal, area), CropPicture(hover, area), CropPicture(down, area));
    button->SetText(caption);
    ApplySkinDefaults(button);
    return button;
}

}  // namespace zorvan
