/*
 * Takes the macro-page screenshots: sample macros are written once into the macro folder and
 * library, then the tree, a recording in progress, the folder pop-up menu and the rename,
 * pick-macro and move dialogs are shot. The page's clock is replaced by a counter, so recorded
 * delays come out the same each time. The Every event macro is selected again after each step that
 * moves the selection, so later pictures start from the same tree state. The pop-up menu is a
 * separate widget, so WindowWithMenu paints it onto a copy of the window, and that copy is shot
 * through a QLabel.
 */
#include "macro_shots.h"

#include "app/configuration.h"
#include "macro/macro_file.h"
#include "macro/macro_files.h"
#include "macro/macro_library.h"
#include "macro/macro_record.h"
#include "text/language_texts.h"
#include "ui/controls/macro_tree_model.h"
#include "ui/controls/tree_ctrl_ex.h"
#include "ui/pages/macro_page.h"
#include "ui/dialogs/move_dlg.h"
#include "ui/dialogs/msg_dlg.h"
#include "ui/dialogs/pick_macro_dlg.h"
#include "ui/zorvan_dlg.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace zorvan {
namespace {

// Looked up in the tree several times to restore the same selection.
constexpr uint32_t kEveryEventId = 0x0A0B0C;

struct ShotMacro {
    const char* folder;  // inside the macro folder
    const char* name;
    uint32_t id;
    std::vector<MacroEvent> events;
};

// Games/Shooter/…, Games/…, Office/…, and at the top a macro with every event kind.
void PrepareMacros()
{
    // A static flag, so calls made for further languages do not write the files again; an empty
    // macro folder returns before the flag is set, so a later call tries again.
    static bool done = false;
    if (done || MacroFolder().isEmpty())
        return;
    done = true;
    // Packs two signed offsets into one value, the first in the low byte: -12 becomes 0xF4 and 30
    // becomes 0x1E, giving 0x1EF4.
    const uint16_t move = uint16_t(uint8_t(int8_t(-12)) | (uint8_t(int8_t(30)) << 8));
    const ShotMacro macros[] = {
        {"Games/Shooter", "Burst fire", 0x0A0001, {{kMouseLeft, 1, 30}, {kMouseLeft, 0, 30}}},
        {"Games/Shooter", "Reload", 0x0A0002, {{0x52, 1, 40}, {0x52, 0, 0}}},
        {"Games", "Build wall", 0x0A0003, {{0x51, 1, 20}, {0x51, 0, 0}}},
        {"Office", "Copy and paste", 0x0A0004, {{0xA2, 1, 10}, {0x43, 1, 10}, {0x43, 0, 10}, {0xA2, 0, 0}}},
        {"", "Every event", kEveryEventId,
         {{0xA0, 1, 25}, {0x41, 1, 60}, {0x41, 0, 25}, {0xA0, 0, 120}, {kMouseRight, 1, 50}, {kMouseRight, 0, 15},
          {move, kActionMove, 30}, {kMouseMiddle, 1, 40}, {kMouseMiddle, 0, 0}}},
    };
    for (const ShotMacro& m : macros) {
        StMacro record = NewEmptyMacro(QString::fromUtf8(m.name));
        record.id = m.id;
        // Events are copied by index into the slots of the record made by NewEmptyMacro.
        for (size_t i = 0; i < m.events.size(); ++i)
            record.events[i] = m.events[i];
        // An empty folder puts the macro directly in the macro folder; "Games/Shooter" gives
        // MacroFolder() + "/Games/Shooter".
        const QString folder = MacroFolder() + (m.folder[0] ? QStringLiteral("/") + QString::fromUtf8(m.folder) : QString());
        WriteMacroFile(folder + u'/' + QString::fromUtf8(m.name) + QStringLiteral(".qxm"), record);
        // Kept in the in-memory library as well as written to disk.
        Macros().AddCopy(record);
    }
}

// The window with the open pop-up menu drawn where it stands.
QImage WindowWithMenu(CZorvanDlg& window)
{
    const qreal ratio = window.devicePixelRatioF();
    QImage image(window.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    // The image has the window's size, so any part of the menu beyond the window edges is clipped.
    window.render(&image);
    if (CMenuDlg* menu = CMenuDlg::Current()) {
        QPainter painter(&image);
        // Offset is the menu's screen position minus the window's, placing it where it stands on
        // the screen.
        menu->render(&painter, menu->mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0)));
    }
    return image;
}

}  // namespace

void ShootMacroPictures(CZorvanDlg& window, DevicePort& session, const QString& prefix, const ShootWidget& shoot)
{
    PrepareMacros();
    window.SwitchPage(kMacroPage);
    auto* page = dynamic_cast<CMacroDlg*>(window.BuiltPage(kMacroPage));
    if (page == nullptr)
        return;
    int64_t now = 0;
    // Each call advances 85, returning 85, 170, 255 and so on, so every recorded interval is the
    // same.
    page->SetClock([&now] { return now += 85; });
    MacroTree& tree = page->Tree();
    page->TreeView()->expandAll();
    page->SelectTreeItem(tree.FindMacro(kEveryEventId));
    shoot(window, prefix + QStringLiteral("macros"));

    page->SelectTreeItem(tree.FindMacro(0x0A0004));
    // Starts recording on the Copy and paste macro; the second OnRecord call below ends it.
    page->OnRecord();
    // Each pair is a key code and whether it is a release; the presses and releases are fed in
    // order.
    for (const auto& [code, up] : std::initializer_list<std::pair<unsigned, bool>>{
             {0x11, false}, {0x56, false}, {0x56, true}, {0x11, true}, {0x0D, false}, {0x0D, true}})
        page->RecordKey(code, up);
    shoot(window, prefix + QStringLiteral("macro-recording"));
    page->OnRecord();
    page->SelectTreeItem(tree.FindMacro(kEveryEventId));

    // A null parent searches the top level for the Games folder.
    const QModelIndex games = page->TreeModel()->IndexOf(tree.FindChild(nullptr, QStringLiteral("Games")));
    const QRect row = page->TreeView()->visualRect(games);
    page->TreeView()->SelectItem(games);
    page->ShowTreeMenu(games, page->TreeView()->viewport()->mapToGlobal(row.center()));
    // Lets the menu appear and lay itself out before the window is rendered with it.
    QApplication::processEvents();
    QLabel menuShot;
    // The composed picture is held in a QLabel so the menu can be closed before the shot is taken.
    menuShot.setPixmap(QPixmap::fromImage(WindowWithMenu(window)));
    menuShot.resize(window.size());
    CMenuDlg::CloseOpen();
    shoot(menuShot, prefix + QStringLiteral("macro-menu"));
    page->SelectTreeItem(tree.FindMacro(kEveryEventId));

    CMsgDlg rename(&window, CMsgDlg::kText, GetText("tc_macro_msg11"), QString(), false);
    rename.SetInputLimits(15, 0, 65535);
    if (rename.InputBox())
        rename.InputBox()->setText(QStringLiteral("Burst fire"));
    rename.show();
    shoot(rename, prefix + QStringLiteral("macro-rename"));
    rename.hide();

    const PageContext context{session, Options(), Texts(), QRect(), QFont(), {}, {}, {}, {}, {}};
    CPickMacroDlg picker(&window, context);
    if (picker.Tree()) {
        picker.Tree()->expandAll();
        picker.Tree()->SelectItem(picker.Tree()->FindTopLevel(QStringLiteral("Every event")));
    }
    picker.show();
    shoot(picker, prefix + QStringLiteral("pick-macro"));
    picker.hide();

    // The same offsets as the move event of the Every event macro.
    CMoveDlg move(&window, -12, 30);
    move.show();
    shoot(move, prefix + QStringLiteral("move"));
    move.hide();
}

}  // namespace zorvan
