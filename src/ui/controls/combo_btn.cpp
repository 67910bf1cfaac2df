/*
 * The button keeps four item lists and one active index. Selecting an item sets the caption to its
 * text and the tag to its value. OpenList turns the active list into menu entries and opens the
 * shared pop-up list at ListRect. The list's picked signal comes back to Choose, which closes the
 * list, runs the accept check and the reselection rule, then selects the value and emits
 * clicked(false). Mouse releases and keys only ever reach OpenList or Choose.
 */
#include "ui/controls/combo_btn.h"

#include "app/configuration.h"
#include "ui/dialogs/menu_dlg.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>

namespace zorvan {

CComboBtn::CComboBtn(QWidget* parent) : CPngBtn(parent)
{
    SetTag(-1);
}

void CComboBtn::AddItem(int list, int32_t value, const QString& text)
{
    // `list` must be 0 to 3. Texts longer than kMaxTextLength (19) characters are cut to that
    // length.
    lists_[size_t(list)].push_back(Item{value, text.left(kMaxTextLength)});
}

void CComboBtn::ClearItems(int list)
{
    lists_[size_t(list)].clear();
    // Clearing the active list also clears the selection, so no stale index remains.
    if (list == active_)
        SelectIndex(-1);
}

void CComboBtn::SetActiveList(int list)
{
    // Out-of-range lists are clamped: 5 becomes 3 and -2 becomes 0.
    active_ = std::clamp(list, 0, 3);
}

void CComboBtn::SelectIndex(int index)
{
    // -1 or any index past the end clears the selection: the tag becomes -1 and the caption empty.
    const bool valid = index >= 0 && index < int(Active().size());
    selected_ = valid ? index : -1;
    SetTag(valid ? Active()[size_t(index)].value : -1);
    SetText(valid ? Active()[size_t(index)].text : QString());
    // Screen readers are told about the new caption only while accessibility is active.
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, text());
        QAccessible::updateAccessibility(&event);
    }
}

bool CComboBtn::SelectValue(int32_t value)
{
    // With duplicate values, the first matching item wins.
    const auto found = std::find_if(Active().begin(), Active().end(), [value](const Item& item) { return item.value == value; });
    if (found == Active().end())
        return false;
    SelectIndex(int(found - Active().begin()));
    return true;
}

QRect CComboBtn::ListRect() const
{
    const QScreen* screen = this->screen();
    const int available = screen ? screen->availableGeometry().height() : 0;
    // The row count is capped at what fits the available height. For example, 30 items, 12 rows
    // that fit and a row height of 20 give 12 * 20 + 2 = 242 pixels.
    const int rows = std::min(int(Active().size()), CMenuDlg::RowsThatFit(available));
    const int height = rows * CMenuDlg::RowHeight() + 2;
    const int width = this->width();
    const QPoint top = mapToGlobal(QPoint(0, 0));
    const QPoint bottom = mapToGlobal(QPoint(0, this->height()));
    const int screenHeight = screen ? screen->geometry().height() : 0;
    // The list opens below the button unless it would pass the bottom of the screen; then it opens
    // above, but never above y 0.
    if (screenHeight > 0 && bottom.y() + height > screenHeight)
        return QRect(QPoint(top.x(), std::max(top.y() - height, 0)), QSize(width, height));
    return QRect(bottom, QSize(width, height));
}

void CComboBtn::OpenList()
{
    // Any pop-up list that is open, even another control's, is closed instead, so a second press
    // toggles the list shut.
    if (CMenuDlg::Current()) {
        CMenuDlg::CloseOpen();
        return;
    }
    if ((lock_ && *lock_ != 0) || Active().empty())
        return;
    std::vector<MenuEntry> entries;
    entries.reserve(Active().size());
    // Each entry carries the item's value, which is what the picked signal sends back to Choose.
    for (const Item& item : Active())
        entries.push_back(MenuEntry{item.text, item.value, {}});
    const QRect area = ListRect();
    CMenuDlg* menu = CMenuDlg::Open(this, std::move(entries), area.width(), area.topLeft(), Options().Menu_txt_clr_nr,
                                    Options().Menu_txt_clr_ov);
    connect(menu, &CMenuDlg::picked, this, &CComboBtn::Choose);
}

void CComboBtn::Choose(int32_t value)
{
    // The list closes first, so a refused choice still closes it.
    CMenuDlg::CloseOpen();
    // The accept check can refuse the choice, and then nothing changes.
    if (accept_ && !accept_())
        return;
    if (ignoreReselection_ && value == SelectedValue())
        return;
    // A value missing from the active list changes nothing and emits nothing.
    if (!SelectValue(value))
        return;
    emit clicked(false);
}

void CComboBtn::mousePressEvent(QMouseEvent* event)
{
    // Presses are swallowed: a combo button never toggles and opens on release.
    event->accept();
}

void CComboBtn::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void CComboBtn::mouseReleaseEvent(QMouseEvent* event)
{
    // Opens on a left release inside the button, so dragging off it cancels the open.
    if (event->button() == Qt::LeftButton && !Disabled() && rect().contains(event->position().toPoint()))
        OpenList();
    event->accept();
}

void CComboBtn::keyPressEvent(QKeyEvent* event)
{
    // Ignored keys go on to the parent.
    if (Disabled()) {
        event->ignore();
        return;
    }
    const int key = event->key();
    const bool altDown = key == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F4 || altDown) {
        OpenList();
    } else if ((key == Qt::Key_Up || key == Qt::Key_Down) && !Active().empty()) {
        const int step = key == Qt::Key_Up ? -1 : 1;
        // With no selection the first item is chosen. The ends clamp: with 5 items and item 4
        // selected, Down gives clamp(5, 0, 4) = 4, which equals the selection, so nothing happens.
        const int index = std::clamp(selected_ < 0 ? 0 : selected_ + step, 0, int(Active().size()) - 1);
        if (index != selected_)
            Choose(Active()[size_t(index)].value);
    } else {
        // Other keys go to CPngBtn and are not accepted here.
        CPngBtn::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CComboBtn::keyReleaseEvent(QKeyEvent* event)
{
    // The release of an opening key is no click.
    event->accept();
}

}  // namespace zorvan
