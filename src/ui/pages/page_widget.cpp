/*
 * The base of every page. It places the page in the page area and loads a background cut from the
 * skin picture. A press on the page's own background closes the pop-up and drags the main window.
 */
#include "ui/pages/page_widget.h"

#include "skin/display_scale.h"
#include "skin/picture_cache.h"
#include "skin/picture_ops.h"
#include "skin/skin_files.h"
#include "ui/dialogs/menu_dlg.h"

#include <QMouseEvent>
#include <QWindow>

namespace zorvan {

PageWidget::PageWidget(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setGeometry(context.area);
}

QImage PageWidget::LoadBackground(const QString& file) const
{
    QImage picture = LoadPicture(SkinFile(file), SkinScale());
    // A skin without the page's own picture shows the main window's there.
    if (picture.isNull())
        picture = LoadPicture(SkinFile(QStringLiteral("key_nr.png")), SkinScale());
    if (picture.isNull())
        return picture;
    // The skin picture covers the whole window, so only the page area is kept.
    return CompactPicture(CropPicture(picture, context_.area));
}

void PageWidget::mousePressEvent(QMouseEvent* event)
{
    CMenuDlg::CloseOpen();
    if (event->button() == Qt::LeftButton && window()->windowHandle()) {
        // Only a left press moves the window; other buttons go to QWidget.
        window()->windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

}  // namespace zorvan
