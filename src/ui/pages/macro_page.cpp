/*
 * Runs the macro page: a tree of folders and macros read from the macro folder, the event list of
 * the selected macro, key recording, event editing, loop options and saving. Clicking a macro in
 * the tree sets current_ and loads its loop mode and rows into the event model. Each edit copies
 * Rows(), changes the copy and hands it back through SetRows. MarkChanged then ORs flag bits into
 * the library's copy of the macro and shows the save button, and OnSave reads those bits to decide
 * what to write. While recording_ is set, an application-wide event filter turns key transitions
 * into rows, and most commands are refused with a message.
 */
#include "ui/pages/macro_page.h"

#include "app/log.h"
#include "app/message_box.h"
#include "macro/macro_commands.h"
#include "macro/macro_files.h"
#include "macro/macro_folder_load.h"
#include "macro/macro_library.h"
#include "macro/macro_record.h"
#include "profile/rules/orphaned_keys.h"
#include "skin/colour.h"
#include "skin/display_scale.h"
#include "skin/fonts.h"
#include "skin/picture_cache.h"
#include "skin/picture_ops.h"
#include "skin/skin_files.h"
#include "ui/controls/button_factory.h"
#include "ui/controls/macro_tree_model.h"
#include "ui/controls/tree_ctrl_ex.h"
#include "ui/controls/skin_accessibility.h"
#include "ui/pages/macro_event_model.h"
#include "ui/dialogs/key_vk.h"
#include "ui/pages/macro_page_layout.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

namespace zorvan {
namespace {

// Menu width, name length, delay digits and the label margin, all in unscaled units or characters;
// Scaled converts the sizes where they are used.
constexpr int kMenuWidth = 150;
constexpr int kNameLimit = 15;
constexpr int kDelayDigits = 6;
constexpr int kLabelMargin = 24;

// The picture of a pressed button: the page background, darkened where the button is.
QImage Darkened(const QImage& background, const QRect& area)
{
    // Converting to premultiplied ARGB gives QPainter a format it can blend into. The rest of the
    // background is kept, and only `area` gets the black fill at alpha 90 of 255.
    QImage picture = background.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    painter.fillRect(area, QColor(0, 0, 0, 90));
    return picture;
}

}  // namespace

CMacroDlg::CMacroDlg(const PageContext& context, QWidget* parent)
    : TitledPage(context, parent, QStringLiteral("macro_nr.png"), "tc_page3"),
      dialogs_(StandardMacroPageDialogs(this)),
      treeModel_(std::make_unique<MacroTreeModel>(tree_)),
      eventModel_(std::make_unique<MacroEventModel>())
{
    // clock_ reports milliseconds since the page was built. RecordKey passes it to the recorder as
    // each key's timestamp.
    sinceStart_.start();
    clock_ = [this] { return sinceStart_.elapsed(); };
    setFocusPolicy(Qt::StrongFocus);
    setFont(WindowFont(Scaled(14), 400));
    // The tree is a reading of the macro folder of its own; the library was loaded at start-up.
    if (!MacroFolder().isEmpty())
        LoadMacroFolder(MacroFolder(), &tree_, nullptr, context.options.MacroDir != 0, false);
    PruneDeepFolders(tree_);
    BuildControls();
}

// The filter is installed on qApp, not on this page, so recording has to end explicitly when the
// page goes.
CMacroDlg::~CMacroDlg()
{
    if (recording_)
        qApp->removeEventFilter(this);
    // The macros are flushed while the tree and library are still intact.
    FlushAll();
    // The views go before the models they show.
    delete treeView_;
    delete eventView_;
}

void CMacroDlg::BuildControls()
{
    const AppOptions& o = Context().options;
    // Every rectangle comes from one layout of the options in unscaled units, and each goes
    // through Scaled before it is used as geometry. paintEvent computes the same layout again for
    // the captions.
    const MacroPageLayout l = LayOutMacroPage(o);
    const QImage pressed = Darkened(Background(), Scaled(l.record));
    // The record button uses the page background for its normal look and a darkened copy for its
    // pressed look. It toggles, and OnRecord sets its checked state explicitly in both directions.
    record_ = NewTextButton(this, l.record, Background(), Background(), pressed, Context().Text("tc_macro_start"));
    record_->SetToggleMode(true);
    if (o.BtnTips != 0)
        record_->SetTip(Context().Text("tc_macro_start"));
    connect(record_, &CPngBtn::clicked, this, &CMacroDlg::OnRecord);

    // Builds the check box and the three loop radios. The normal picture serves the first two
    // states and the down picture serves the checked one.
    const auto toggle = [this](const QRect& r, const char* normal, const char* down) {
        SkinButtonSpec look{r, QString::fromLatin1(normal), QString::fromLatin1(normal), QString::fromLatin1(down), {}, true};
        look.parentPicture = Background();
        CPngBtn* b = NewSmallPngButton3(this, look);
        if (b == nullptr)
            b = new CPngBtn(this);  // the picture is missing (reported): a bare button keeps the page working
        b->SetToggleMode(true);
        return b;
    };
    delayBox_ = toggle(l.delayBox, "check_nr.png", "check_dn.png");
    delayBox_->setChecked(autoDelay_);
    delayBox_->setAccessibleName(Context().Text("tc_macro_auto"));
    connect(delayBox_, &CPngBtn::clicked, this, &CMacroDlg::OnDelayBox);
    // The button at index m stands for loop mode m: ShowLoopMode checks exactly the button whose
    // index equals loopMode_.
    const TextKey loopTexts[] = {"tc_macro_loop1", "tc_macro_loop3", "tc_macro_loop2"};
    for (int mode = 0; mode < 3; ++mode) {
        loop_[size_t(mode)] = toggle(l.loop[size_t(mode)], "radio_nr.png", "radio_dn.png");
        loop_[size_t(mode)]->setAccessibleName(Context().Text(loopTexts[mode]));
        SetSpokenRole(loop_[size_t(mode)], QAccessible::RadioButton);
        connect(loop_[size_t(mode)], &CPngBtn::clicked, this, [this, mode] { OnLoopMode(mode); });
    }
    repeat_ = new QLineEdit(this);
    repeat_->setGeometry(Scaled(l.repeat));
    // The repeat field is named after the first loop button's text.
    repeat_->setAccessibleName(Context().Text(loopTexts[0]));
    repeat_->setFrame(false);
    // Only digits, or nothing, can be typed. Whether the number is a usable count is decided by
    // TypedRepeatCount in OnRepeatEdited and OnSave.
    repeat_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), repeat_));
    repeat_->setFont(WindowFont(Scaled(14), 400));
    QPalette palette = repeat_->palette();
    const QColor edit = ColourOf(o.clrEdit);
    palette.setColor(QPalette::Base, edit);
    // Black text, unless the edit's colour is too dark to read it on.
    palette.setColor(QPalette::Text, edit.lightness() < 96 ? Qt::white : Qt::black);
    repeat_->setPalette(palette);
    connect(repeat_, &QLineEdit::textEdited, this, &CMacroDlg::OnRepeatEdited);

    SkinButtonSpec insertLook{l.insert, QStringLiteral("combo_nr.png"), QStringLiteral("combo_nr.png"),
                              QStringLiteral("combo_nr.png"), QString()};
    insertLook.parentPicture = Background();
    // insert_ may be null when its picture cannot be made. The page then has no insert menu, and
    // OnInsert falls back to an empty rectangle for placement.
    insert_ = NewSmallPngButton(this, insertLook);
    if (insert_) {
        insert_->setAccessibleName(Context().Text("tc_macro_loop"));
        connect(insert_, &CPngBtn::clicked, this, &CMacroDlg::OnInsert);
    }
    SkinButtonSpec saveLook{l.save, QStringLiteral("button2_nr.png"), QStringLiteral("button2_nr.png"),
                            QStringLiteral("button2_nr.png"), Context().Text("tc_macro_msg19")};
    saveLook.parentPicture = Background();
    // save_ may also be null. saveVisible_ is kept apart from the button, so SaveVisible() still
    // answers correctly without it.
    save_ = NewSmallPngButton(this, saveLook);
    if (save_) {
        save_->hide();
        connect(save_, &CPngBtn::clicked, this, &CMacroDlg::OnSave);
    }

    const auto textButton = [this](const QRect& r, TextKey key, void (CMacroDlg::*command)()) {
        CPngBtn* b = NewTextButton(this, r, Background(), Background(), Darkened(Background(), Scaled(r)), Context().Text(key));
        connect(b, &CPngBtn::clicked, this, command);
        return b;
    };
    newButton_ = textButton(l.newButton, "tc_macro_msg5", &CMacroDlg::OnNewMacro);
    deleteButton_ = textButton(l.deleteButton, "tc_macro_msg10", &CMacroDlg::OnDeleteItem);
    modifyButton_ = textButton(l.modifyButton, "tc_macro_msg7", &CMacroDlg::OnModifyEvent);
    deleteEventButton_ = textButton(l.deleteEventButton, "tc_macro_msg10", &CMacroDlg::OnDeleteEvent);

    const auto list = [this, &o](int id, const QRect& r, const QImage& open, const QImage& closed) {
        const QRect area = Scaled(r);
        // With ListTrans set, a view gets the part of the background lying under its area as its
        // picture; otherwise it gets an empty image.
        auto* view = new CTreeCtrlEx(this, id, o.ListTrans != 0 ? CropPicture(Background(), area) : QImage(), open, closed);
        view->setGeometry(area);
        view->SetSkinLook(o.LstBox_bkg_clr, o.LstBox_item_clr, o.LstBox_txt_clr_dn, o.LstBox_txt_clr_nr, o.clrMacFrame);
        return view;
    };
    treeView_ = list(kTreeId, l.tree, LoadPicture(MacroPictureFile(QStringLiteral("open.png"))),
                     LoadPicture(MacroPictureFile(QStringLiteral("close.png"))));
    treeView_->setModel(treeModel_.get());
    treeView_->setAccessibleName(Context().Text("tc_macro_list"));
    // The event list has no open or closed pictures and no root decoration, so it shows as a flat
    // list.
    eventView_ = list(kEventListId, l.events, {}, {});
    eventView_->setRootIsDecorated(false);
    eventView_->setModel(eventModel_.get());
    eventView_->setAccessibleName(Context().Text("tc_macro_key_list"));

    connect(treeView_, &CTreeCtrlEx::itemClicked, this, [this](int, const QModelIndex& i) { OnTreeClicked(i); });
    connect(treeView_, &CTreeCtrlEx::itemRightClicked, this,
            [this](int, const QModelIndex& i, const QPoint& at) { ShowTreeMenu(i, at); });
    connect(treeView_, &CTreeCtrlEx::renameRequested, this, [this] { RenameSelected(); });
    connect(treeView_, &CTreeCtrlEx::deleteRequested, this, [this] { DeleteSelected(); });
    // A drag and drop in the tree becomes a move of the dragged item into the target item,
    // converted through the tree model.
    connect(treeView_, &CTreeCtrlEx::itemDropped, this, [this](int, const QModelIndex& item, const QModelIndex& target) {
        MoveToFolder(treeModel_->ItemOf(item), treeModel_->ItemOf(target));
    });
    connect(eventView_, &CTreeCtrlEx::itemClicked, this, [this] {
        if (recording_)
            setFocus();
    });
    connect(eventView_, &CTreeCtrlEx::itemDoubleClicked, this, [this] { OnModifyEvent(); });
    connect(eventView_, &CTreeCtrlEx::itemRightClicked, this,
            [this](int, const QModelIndex& i, const QPoint& at) { ShowEventMenu(i, at); });
    connect(eventView_, &CTreeCtrlEx::renameRequested, this, [this] { OnModifyEvent(); });
    connect(eventView_, &CTreeCtrlEx::deleteRequested, this, [this] { OnDeleteEvent(); });
    // The page starts in count mode with a count of 1, before any macro is loaded.
    ShowLoopMode(kLoopCount, 1);
}

// ---- State shown ---------------------------------------------------------------------------

const EventRows& CMacroDlg::Rows() const
{
    // The event model holds the only copy of the rows shown. Edits copy these rows, change the
    // copy and pass it back to SetRows.
    return eventModel_->Rows();
}

bool CMacroDlg::SaveVisible() const
{
    return saveVisible_;
}

void CMacroDlg::SetSaveVisible(bool visible)
{
    saveVisible_ = visible;
    if (save_)
        save_->setVisible(visible);
}

void CMacroDlg::Message(const QString& text)
{
    // Without a message dialog in dialogs_, the text is dropped.
    if (dialogs_.message)
        dialogs_.message(text);
}

bool CMacroDlg::RefusedWhileRecording()
{
    // Returns true, and shows the "busy recording" text, only while recording. Callers stop as
    // soon as it returns true; CanLeave uses it to keep the page open.
    if (!recording_)
        return false;
    Message(Context().Text("tc_macro_msg17"));
    return true;
}

MacroTreeItem* CMacroDlg::SelectedTreeItem() const
{
    return treeModel_->ItemOf(treeView_->SelectedItem());
}

int CMacroDlg::SelectedRow() const
{
    const QModelIndex selected = eventView_->SelectedItem();
    // Returns -1 when no event row is selected. OnModifyEvent and OnDeleteEvent do nothing on -1,
    // and InsertRows receives it as "no row".
    return selected.isValid() ? selected.row() : -1;
}

void CMacroDlg::SetRows(EventRows rows, int selected)
{
    eventModel_->SetRows(std::move(rows));
    // A selection out of range leaves nothing selected. For example, deleting the only row gives a
    // selection of -1.
    if (selected >= 0 && selected < int(Rows().size()))
        eventView_->SelectItem(eventModel_->index(selected));
}

void CMacroDlg::ClearEvents()
{
    SetRows({});
}

void CMacroDlg::ShowLoopMode(uint32_t mode, int repeatCount)
{
    // Any mode above kLoopMode2 falls back to count mode. The repeat field is shown only in count
    // mode and is kept hidden while recording.
    loopMode_ = mode <= kLoopMode2 ? mode : kLoopCount;
    for (int m = 0; m < 3; ++m)
        loop_[size_t(m)]->setChecked(uint32_t(m) == loopMode_);
    if (loopMode_ == kLoopCount) {
        repeat_->setText(QString::number(repeatCount));
        repeat_->setVisible(!recording_);
    } else {
        repeat_->clear();
        repeat_->hide();
    }
}

void CMacroDlg::LoadMacro(const StMacro& macro)
{
    ShowLoopMode(macro.loopMode, macro.repeatCount);
    SetRows(RowsFromMacro(macro));
}

void CMacroDlg::MarkChanged(uint32_t bits)
{
    // Nothing happens without a current macro or when the library's Update reports failure.
    // Otherwise the bits are ORed into the stored macro's flags, and OnSave reads those flags to
    // choose what to write.
    if (!current_ || !Macros().Update(*current_, [bits](StMacro& m) { m.flags |= bits; }))
        return;
    SetSaveVisible(true);
}

// ---- The tree --------------------------------------------------------------------------------

void CMacroDlg::RefreshFromProfile()
{
    // A profile read merges the mouse's macros into the library (at the top of the macro
    // folder) without a tree: they join the tree here.
    bool added = false;
    // Only macros the tree does not yet hold are added, all under the root.
    for (const StMacro& macro : Macros().All()) {
        if (tree_.FindMacro(macro.id) != nullptr)
            continue;
        // The item is named after the file the macro went to (it may carry a number).
        const QString file = MacroFilePath(MacroName(macro), macro.id);
        // When the macro's file lies directly in the macro folder, the item takes the file's base
        // name; otherwise it takes the macro's own name.
        const bool onTop = QFileInfo(file).absolutePath() == QFileInfo(MacroFolder()).absoluteFilePath();
        const QString text = onTop ? QFileInfo(file).completeBaseName() : MacroName(macro);
        tree_.Insert(tree_.Root(), kMacroItem, tree_.FreeChildText(tree_.Root(), kMacroItem, text), macro.id);
        added = true;
    }
    // The tree is rebuilt once after all additions, keeping the item that was selected.
    if (added)
        RefreshTree(SelectedTreeItem());
}

void CMacroDlg::RefreshTree(MacroTreeItem* select)
{
    // Resetting the model drops the view's expansion state. It is restored first, then every
    // ancestor of `select` is expanded so the selection can be seen. A null `select` gives an
    // invalid index.
    treeModel_->Reset();
    treeView_->RestoreExpansion();
    const QModelIndex index = treeModel_->IndexOf(select);
    for (QModelIndex at = index.parent(); at.isValid(); at = at.parent())
        treeView_->expand(at);
    treeView_->SelectItem(index);
}

void CMacroDlg::SelectTreeItem(MacroTreeItem* item)
{
    // Behaves like a click, so the macro's rows load as well.
    const QModelIndex index = treeModel_->IndexOf(item);
    treeView_->SelectItem(index);
    OnTreeClicked(index);
}

void CMacroDlg::SelectEventRow(int row)
{
    eventView_->SelectItem(row >= 0 ? eventModel_->index(row) : QModelIndex());
}

void CMacroDlg::OnTreeClicked(const QModelIndex& index)
{
    // While recording, tree clicks do not switch macros; they only return the focus to the page.
    if (recording_) {
        setFocus();
        return;
    }
    // Any selection hides the save button and clears current_. Folders, empty space and ids the
    // library does not hold also clear the event list.
    SetSaveVisible(false);
    current_.reset();
    const MacroTreeItem* item = treeModel_->ItemOf(index);
    const std::optional<StMacro> macro =
        item != nullptr && item->kind == kMacroItem ? Macros().FindById(item->macroId) : std::nullopt;
    if (!macro) {
        ClearEvents();
        return;
    }
    current_ = macro->id;
    LoadMacro(*macro);
}

void CMacroDlg::OnNewMacro()
{
    if (RefusedWhileRecording())
        return;
    MacroTreeItem* selected = SelectedTreeItem();
    // A selected macro is deselected, so the new macro goes to the root; a selected folder
    // receives it.
    if (selected != nullptr && selected->kind == kMacroItem) {
        treeView_->SelectItem({});
        selected = nullptr;
    }
    NewMacroIn(selected);
}

void CMacroDlg::NewMacroIn(MacroTreeItem* parent)
{
    // When the library is full, the new macro is refused before any name is asked. A cancelled
    // name prompt also ends the command quietly.
    if (const QString full = LibraryFullMessage(); !full.isEmpty()) {
        Message(full);
        return;
    }
    const std::optional<QString> typed = dialogs_.askText(Context().Text("tc_macro_msg11"), kNameLimit);
    if (!typed)
        return;
    const MacroCommandResult result = NewMacro(tree_, parent, *typed);
    if (!result.ok) {
        Message(result.message);
        return;
    }
    ShowAddedMacro(result.item, true);
}

// `unsaved` is true for a new macro, which shows the save button, and false for an imported one.
void CMacroDlg::ShowAddedMacro(MacroTreeItem* item, bool unsaved)
{
    RefreshTree(item);
    current_ = item->macroId;
    if (const std::optional<StMacro> macro = Macros().FindById(*current_))
        LoadMacro(*macro);
    SetSaveVisible(unsaved);
}

void CMacroDlg::RenameSelected()
{
    if (RefusedWhileRecording())
        return;
    MacroTreeItem* item = SelectedTreeItem();
    if (item == nullptr)
        return;
    // Macros and folders are renamed through different prompts, and both names are limited to
    // kNameLimit characters.
    const TextKey prompt = item->kind == kMacroItem ? TextKey("tc_macro_msg11") : TextKey("tc_macro_msg13");
    const std::optional<QString> typed = dialogs_.askText(Context().Text(prompt), kNameLimit);
    if (!typed)
        return;
    const MacroCommandResult result = RenameItem(tree_, item, *typed);
    if (!result.ok) {
        Message(result.message);
        return;
    }
    RefreshTree(item);
    if (Context().macrosChanged)
        Context().macrosChanged();
}

void CMacroDlg::OnDeleteItem()
{
    if (RefusedWhileRecording())
        return;
    if (SelectedTreeItem() == nullptr) {
        Message(Context().Text("tc_macro_msg1"));
        return;
    }
    DeleteSelected();
}

void CMacroDlg::DeleteSelected()
{
    if (RefusedWhileRecording())
        return;
    MacroTreeItem* item = SelectedTreeItem();
    if (item == nullptr) {
        // With nothing selected, DeleteItem itself supplies the message that is shown.
        Message(DeleteItem(tree_, nullptr).message);
        return;
    }
    if (!dialogs_.confirm(Context().Text("tc_msg6")))
        return;
    const MacroCommandResult result = DeleteItem(tree_, item);
    if (!result.ok) {
        Message(result.message);
        return;
    }
    // Deleting a folder can take the current macro with it, so current_ is checked against the
    // library rather than against the deleted item.
    if (current_ && !Macros().Contains(*current_)) {
        current_.reset();
        SetSaveVisible(false);
    }
    ClearEvents();
    RefreshTree(nullptr);
    AfterMacrosLeft(result.removed);
}

// `removed` lists the ids of macros the delete took out of the library.
void CMacroDlg::AfterMacrosLeft(const std::vector<uint32_t>& removed)
{
    // Keys bound to the macros that left go back to their defaults: a correction of the
    // current profile, not a setting the user changed. The window then shows the keys again
    // and has them written to the mouse.
    if (!removed.empty()) {
        Context().port.RepairProfile([](EditTarget& t) {
            // When no key needed resetting, the edit is refused and nothing is written or applied.
            return ResetOrphanedKeys(t.profile, t.device, Macros()) ? Edit::Changed(apply::kKeys, apply::kAll)
                                                                    : Edit::Refused({});
        });
    }
    if (Context().macrosChanged)
        Context().macrosChanged();
}

void CMacroDlg::ImportInto(MacroTreeItem* target)
{
    if (RefusedWhileRecording())
        return;
    const QString path = dialogs_.openMacroFile();
    if (path.isEmpty())
        return;
    const MacroCommandResult result = ImportMacro(tree_, target, path);
    if (!result.ok) {
        Message(result.message);
        return;
    }
    ShowAddedMacro(result.item, false);
}

void CMacroDlg::ExportSelected()
{
    if (RefusedWhileRecording())
        return;
    const MacroTreeItem* item = SelectedTreeItem();
    if (item == nullptr || item->kind != kMacroItem)
        return;
    // The suggested file name is the item's text made safe for files, with the .qxm extension.
    const QString target = dialogs_.saveMacroFile(QStringLiteral("%1.qxm").arg(SafeFileName(item->text)));
    if (target.isEmpty())
        return;
    if (const MacroCommandResult result = ExportMacro(item, target); !result.ok)
        Message(result.message);
}

void CMacroDlg::MoveToFolder(MacroTreeItem* item, MacroTreeItem* folder)
{
    if (RefusedWhileRecording() || item == nullptr)
        return;
    const MacroCommandResult result = MoveMacro(tree_, item, folder);
    if (!result.ok) {
        // A failed move with an empty message is dropped without a word.
        if (!result.message.isEmpty())
            Message(result.message);
        return;
    }
    RefreshTree(item);
}

void CMacroDlg::FlushAll()
{
    // A depth-first walk with an explicit stack. Each macro item whose id the library still holds
    // goes to Flush_Dirty_Macro.
    std::vector<const MacroTreeItem*> walk{tree_.Root()};
    while (!walk.empty()) {
        const MacroTreeItem* at = walk.back();
        walk.pop_back();
        if (at->kind == kMacroItem && Macros().Contains(at->macroId))
            Flush_Dirty_Macro(at);
        for (const auto& child : at->children)
            walk.push_back(child.get());
    }
}

// ---- Menus ---------------------------------------------------------------------------------

void CMacroDlg::ShowMenu(std::vector<MenuEntry> entries, int width, const QPoint& topLeft)
{
    // A copy of the entries stays in lastMenu_ before they are moved into the menu. When Open
    // returns null, nothing is connected.
    lastMenu_ = entries;
    const AppOptions& o = Context().options;
    CMenuDlg* menu = CMenuDlg::Open(this, std::move(entries), width, topLeft, o.Menu_txt_clr_nr, o.Menu_txt_clr_ov);
    if (menu)
        connect(menu, &CMenuDlg::picked, this, [this](int32_t code) { RunMenuCommand(code); });
}

void CMacroDlg::ShowTreeMenu(const QModelIndex& index, const QPoint& globalPos)
{
    if (RefusedWhileRecording())
        return;
    const MacroTreeItem* item = treeModel_->ItemOf(index);
    const auto entry = [this](TextKey key, int id) { return MenuEntry{Context().Text(key), id, {}}; };
    std::vector<MenuEntry> entries;
    // A right click on empty space also drops the current macro and its events. Folders and macros
    // each get their own menu.
    if (item == nullptr) {
        current_.reset();
        SetSaveVisible(false);
        ClearEvents();
        entries = {entry("tc_macro_msg5", kMenuNew), entry("tc_macro_msg3", kMenuImport)};
    } else if (item->kind == kFolderItem) {
        entries = {entry("tc_macro_msg5", kMenuNew), entry("tc_macro_msg20", kMenuRename),
                   entry("tc_macro_msg10", kMenuDelete), entry("tc_macro_msg3", kMenuImport)};
    } else {
        entries = {entry("tc_macro_msg4", kMenuExport), entry("tc_macro_msg20", kMenuRename),
                   entry("tc_macro_msg10", kMenuDelete)};
    }
    // The menu opens 2 pixels to the right of and below the pointer.
    ShowMenu(std::move(entries), Scaled(kMenuWidth), globalPos + QPoint(2, 2));
}

void CMacroDlg::ShowEventMenu(const QModelIndex& index, const QPoint& globalPos)
{
    // The event menu appears only over a row.
    if (RefusedWhileRecording() || !index.isValid())
        return;
    ShowMenu({MenuEntry{Context().Text("tc_macro_msg7"), kMenuModifyEvent, {}},
              MenuEntry{Context().Text("tc_macro_msg10"), kMenuDeleteEvent, {}}},
             Scaled(kMenuWidth), globalPos + QPoint(2, 2));
}

void CMacroDlg::RunMenuCommand(int id)
{
    // Insert-menu ids carry their code shifted left by 16 (see OnInsert). For example, code 3
    // arrives as 0x30000, which is above 0xFFFF, and (0x30000 >> 16) & 0xFF gives back 3.
    if (id > 0xFFFF) {
        Insert((id >> 16) & 0xFF);
        return;
    }
    MacroTreeItem* selected = SelectedTreeItem();
    MacroTreeItem* folder = selected != nullptr && selected->kind == kFolderItem ? selected : nullptr;
    switch (id) {
    case kMenuNew:
        // "New" from the menu is refused when the selection is a macro. A selected folder, or
        // nothing, receives the new macro.
        if (RefusedWhileRecording() || (selected != nullptr && selected->kind == kMacroItem))
            return;
        NewMacroIn(folder);
        return;
    case kMenuExport:
        ExportSelected();
        return;
    case kMenuRename:
        RenameSelected();
        return;
    case kMenuModifyEvent:
        OnModifyEvent();
        return;
    case kMenuDelete:
        DeleteSelected();
        return;
    case kMenuDeleteEvent:
        OnDeleteEvent();
        return;
    case kMenuImport:
        ImportInto(folder);
        return;
    default:
        return;
    }
}

// ---- Recording and events --------------------------------------------------------------------

void CMacroDlg::OnRecord()
{
    // Recording needs a current macro. The click has already toggled the button, so it is
    // unchecked again. Starting a recording clears the rows, so the recording replaces the macro's
    // events.
    if (!recording_) {
        if (!current_) {
            Message(Context().Text("tc_macro_msg1"));
            record_->setChecked(false);
            return;
        }
        recording_ = true;
        record_->setChecked(true);
        record_->SetText(Context().Text("tc_macro_stop"));
        ClearEvents();
        // Tree clicks are turned off for the whole recording.
        treeView_->SetMouseEnabled(false);
        if (loopMode_ == kLoopCount)
            repeat_->hide();
        qApp->installEventFilter(this);
        // Started from the keyboard, the focus stays on the button: Space or Enter there stops.
        if (!record_->KeyboardFocused())
            setFocus();
        return;
    }
    // Stopping restores the controls and marks the macro with kMacroDirty.
    qApp->removeEventFilter(this);
    recording_ = false;
    record_->setChecked(false);
    record_->SetText(Context().Text("tc_macro_start"));
    treeView_->SetMouseEnabled(true);
    if (loopMode_ == kLoopCount)
        repeat_->show();
    MarkChanged(kMacroDirty);
}

void CMacroDlg::RecordKey(unsigned code, bool up)
{
    // Code 0, a key without a virtual key, is not recorded.
    if (!recording_ || code == 0)
        return;
    EventRows rows = Rows();
    const size_t before = rows.size();
    // The recorder appends to a copy of the rows, stamped with clock_() and obeying autoDelay_ and
    // MinUIDelay. When the list is full it reports kFull, and the copy is dropped.
    const auto outcome = recorder_.Take(rows, code, up, clock_(), autoDelay_, Context().options.MinUIDelay);
    if (outcome == MacroRecorder::Outcome::kFull) {
        Message(Context().Text("tc_macro_msg18"));
        return;
    }
    // Only the new rows at the tail are appended, so the view is not reset for each key.
    for (size_t i = before; i < rows.size(); ++i)
        eventModel_->Append(rows[i]);
    if (rows.size() > before)
        eventView_->scrollToBottom();
}

bool CMacroDlg::eventFilter(QObject* watched, QEvent* event)
{
    // While recording, every key transition inside the window belongs to the macro. The mouse
    // keeps working the window: clicks go into a macro through the insert button.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    // Only key events addressed to widgets in this page's window are taken, and only while
    // recording. Everything else goes to the base class.
    if (!recording_ || !key || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != window())
        return TitledPage::eventFilter(watched, event);
    const auto* transition = static_cast<QKeyEvent*>(event);
    // The keyboard's way to stop: Space or Enter on the focused record button (those two keys
    // cannot be recorded from there; the insert button adds them).
    const int pressed = transition->key();
    if (watched == record_ && record_->KeyboardFocused() && event->type() == QEvent::KeyPress &&
        (pressed == Qt::Key_Space || pressed == Qt::Key_Return || pressed == Qt::Key_Enter)) {
        if (!transition->isAutoRepeat())
            OnRecord();
        return true;
    }
    // Auto-repeats are swallowed without being recorded, so a held key gives one press and one
    // release. Returning true keeps every key in the window from reaching its widget.
    if (!transition->isAutoRepeat())
        RecordKey(unsigned(VirtualKeyOf(*transition)), event->type() == QEvent::KeyRelease);
    return true;
}

void CMacroDlg::OnInsert()
{
    if (!current_) {
        Message(Context().Text("tc_macro_msg1"));
        return;
    }
    if (EventListFull(Rows())) {
        Message(Context().Text("tc_macro_msg18"));
        return;
    }
    // Each entry's menu code is its insert code shifted left by 16, which RunMenuCommand unpacks.
    const auto entry = [this](TextKey key, int code) { return MenuEntry{Context().Text(key), code << 16, {}}; };
    std::vector<MenuEntry> entries{entry("tc_macro_msg14", kInsertPress), entry("tc_macro_msg15", kInsertRelease),
                                   entry("tc_macro_msg16", kInsertDelay)};
    const TextKey clicks[] = {"tc_click", "tc_menu", "tc_middle"};
    // A click entry is added only for the bits set in kAllowedMouseEventMask. Bit b uses clicks[b]
    // and the code kMouseLeft + b.
    for (int bit = 0; bit < 3; ++bit)
        if (kAllowedMouseEventMask & (1u << bit))
            entries.push_back(entry(clicks[bit], kMouseLeft + bit));
    const QRect button = insert_ ? insert_->geometry() : QRect();
    // The menu opens just below the insert button and is 3 scaled pixels narrower than it.
    ShowMenu(std::move(entries), button.width() - Scaled(3), mapToGlobal(button.bottomLeft() + QPoint(0, 1)));
}

void CMacroDlg::Insert(int code)
{
    if (!current_) {
        Message(Context().Text("tc_macro_msg1"));
        return;
    }
    if (EventListFull(Rows())) {
        Message(Context().Text("tc_macro_msg18"));
        return;
    }
    const AppOptions& o = Context().options;
    EventRows added;
    bool key = false;
    // A key press or release asks for a key. A delay asks for a number between MinUIDelay and
    // kMacroMaxDelay and passes it through TypedDelay with MinDelay. A mouse code adds a press and
    // a release of that button.
    if (code == kInsertPress || code == kInsertRelease) {
        const std::optional<unsigned> vk = dialogs_.captureKey(Context().Text("tc_msg7"));
        if (!vk)
            return;
        added.push_back({code == kInsertPress ? kRowPress : kRowRelease, *vk});
        key = true;
    } else if (code == kInsertDelay) {
        const std::optional<int> ms =
            dialogs_.askNumber(Context().Text("tc_macro_msg12"), kDelayDigits, o.MinUIDelay, kMacroMaxDelay);
        if (!ms)
            return;
        added.push_back({kRowDelay, TypedDelay(*ms, o.MinDelay)});
    } else if (code >= kMouseLeft && code <= kMouseMiddle) {
        added = {{kRowPress, uint32_t(code)}, {kRowRelease, uint32_t(code)}};
    } else {
        return;
    }
    EventRows rows = Rows();
    // InsertRows places the rows relative to the selected row, before or after it depending on
    // InsertBefore, and returns the row to select. A negative result scrolls to the end instead.
    const int selected = InsertRows(rows, SelectedRow(), o.InsertBefore != 0, added, key);
    SetRows(std::move(rows), selected);
    if (selected < 0)
        eventView_->scrollToBottom();
    MarkChanged(kMacroEventsChanged);
}

void CMacroDlg::OnModifyEvent()
{
    if (RefusedWhileRecording())
        return;
    const int row = SelectedRow();
    if (row < 0)
        return;
    EventRows rows = Rows();
    EventRow& edited = rows[size_t(row)];
    const AppOptions& o = Context().options;
    // A delay is retyped, a move is edited as x and y, and any other row takes a newly captured
    // key. The edited row stays selected.
    if (edited.kind == kRowDelay) {
        const std::optional<int> ms =
            dialogs_.askNumber(Context().Text("tc_macro_msg12"), kDelayDigits, o.MinUIDelay, kMacroMaxDelay);
        if (!ms)
            return;
        edited.value = TypedDelay(*ms, o.MinDelay);
    } else if (edited.kind == kRowMove) {
        const std::optional<QPoint> move = dialogs_.editMove(MoveX(edited.value), MoveY(edited.value));
        if (!move)
            return;
        edited.value = MoveValue(move->x(), move->y());
    } else {
        const std::optional<unsigned> vk = dialogs_.captureKey(Context().Text("tc_msg7"));
        if (!vk)
            return;
        edited.value = *vk;
    }
    SetRows(std::move(rows), row);
    MarkChanged(kMacroEventsChanged);
}

void CMacroDlg::OnDeleteEvent()
{
    if (RefusedWhileRecording())
        return;
    const int row = SelectedRow();
    if (row < 0)
        return;
    EventRows rows = Rows();
    rows.erase(rows.begin() + row);
    // The selection moves to the row that took the deleted one's place, or to the new last row.
    // For example, deleting row 4 of 5 selects row 3, and deleting the only row selects -1, which
    // means nothing.
    const int next = std::min(row, int(rows.size()) - 1);
    SetRows(std::move(rows), next);
    MarkChanged(kMacroEventsChanged);
}

// ---- Options and saving --------------------------------------------------------------------

void CMacroDlg::OnDelayBox()
{
    // While recording, the click's toggle is undone by showing the unchanged value. The toggle
    // itself marks nothing; autoDelay_ reaches the macro only at a save that has
    // kMacroOptionsChanged set.
    if (!RefusedWhileRecording())
        autoDelay_ = !autoDelay_;
    delayBox_->setChecked(autoDelay_);
}

void CMacroDlg::OnLoopMode(int mode)
{
    // A refused click is undone by showing the current mode again, with the field's count.
    // Choosing a mode resets the count to 1.
    if (RefusedWhileRecording()) {
        ShowLoopMode(loopMode_, repeat_->text().toInt());
        return;
    }
    ShowLoopMode(uint32_t(mode), 1);
    MarkChanged(kMacroOptionsChanged);
}

void CMacroDlg::OnRepeatEdited(const QString& text)
{
    // Text that TypedRepeatCount rejects is left as typed and marks nothing.
    const std::optional<int> count = TypedRepeatCount(text);
    if (!count)
        return;
    // When the count's decimal text differs from what was typed, the field is rewritten and the
    // cursor moved to its end. For example, if "05" yields 5, the field shows "5".
    if (QString::number(*count) != text) {
        repeat_->setText(QString::number(*count));
        repeat_->setCursorPosition(int(repeat_->text().size()));
    }
    MarkChanged(kMacroOptionsChanged);
}

void CMacroDlg::OnSave()
{
    if (RefusedWhileRecording() || !current_)
        return;
    // The save works on a copy of the library's macro, and only the parts named by its flags are
    // filled in.
    std::optional<StMacro> macro = Macros().FindById(*current_);
    MacroTreeItem* item = tree_.FindMacro(*current_);
    if (!macro || item == nullptr)
        return;
    if (macro->flags & kMacroOptionsChanged) {
        macro->autoDelay = autoDelay_ ? 1 : 0;
        macro->loopMode = loopMode_;
        if (loopMode_ == kLoopCount)
            macro->repeatCount = uint16_t(TypedRepeatCount(repeat_->text()).value_or(kMacroMinRepeat));
    }
    if (macro->flags & kMacroEventsChanged) {
        EventRows rows = Rows();
        NormaliseRows(rows);
        // A positive result from RowsToMacro is only logged, and shown as a warning in debug mode;
        // the save goes on.
        if (RowsToMacro(rows, *macro) > 0) {
            Log("Capture keycode=0");
            if (Context().options.Debug != 0)
                ShowMessage(QStringLiteral("Warning"), QStringLiteral("Capture keycode=0"));
        }
        // The normalised rows are shown, so the list matches what was saved.
        SetRows(std::move(rows));
    }
    const StMacro saved = *macro;
    Macros().Update(saved.id, [&saved](StMacro& m) { m = saved; });
    // When writing the file fails, the save button stays shown so the save can be tried again.
    if (!Flush_Dirty_Macro(item)) {
        Message(QStringLiteral("Write macro file failed."));
        return;
    }
    SetSaveVisible(false);
    const std::optional<ProfileRecord> profile = Context().port.CurrentProfile();
    // The keys are posted again only when ApplyNow is set and the current profile's keys use this
    // macro.
    if (Context().options.ApplyNow != 0 && profile && MacroInUse(profile->Key, saved.id))
        Context().port.Post({apply::kKeys, apply::kAll});
}

// ---- Page --------------------------------------------------------------------------------

bool CMacroDlg::CanLeave()
{
    return !RefusedWhileRecording();
}

void CMacroDlg::RefreshTexts()
{
    // The record button's text follows the recording state.
    record_->SetText(Context().Text(recording_ ? TextKey("tc_macro_stop") : TextKey("tc_macro_start")));
    newButton_->SetText(Context().Text("tc_macro_msg5"));
    deleteButton_->SetText(Context().Text("tc_macro_msg10"));
    modifyButton_->SetText(Context().Text("tc_macro_msg7"));
    deleteEventButton_->SetText(Context().Text("tc_macro_msg10"));
    if (save_)
        save_->SetText(Context().Text("tc_macro_msg19"));
    eventModel_->RefreshTexts();
    update();
}

void CMacroDlg::keyPressEvent(QKeyEvent* event)
{
    // These keys are accepted and dropped here instead of going to TitledPage's handling.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Space:
    case Qt::Key_F1:
        event->accept();
        return;
    default:
        TitledPage::keyPressEvent(event);
    }
}

void CMacroDlg::keyReleaseEvent(QKeyEvent* event)
{
    // Every key release is accepted.
    event->accept();
}

void CMacroDlg::paintEvent(QPaintEvent* event)
{
    TitledPage::paintEvent(event);
    QPainter painter(this);
    const AppOptions& o = Context().options;
    painter.setPen(ColourOf(o.Txt_clr));
    painter.setFont(font());
    const MacroPageLayout l = LayOutMacroPage(o);
    // The captions and labels are painted on the page rather than being widgets, so RefreshTexts
    // only needs to call update() for them.
    const auto text = [&painter](const QRect& r, int flags, const QString& t) {
        painter.drawText(Scaled(r), flags | Qt::TextSingleLine, t);
    };
    text(l.treeCaption, Qt::AlignCenter, Context().Text("tc_macro_list"));
    text(l.eventsCaption, Qt::AlignCenter, Context().Text("tc_macro_key_list"));
    text(l.insertCaption, Qt::AlignLeft | Qt::AlignVCenter, Context().Text("tc_macro_loop"));
    // Labels end before the page's right edge, drawn smaller (or cut) when they are longer.
    const int labelRight = width() - Scaled(kLabelMargin);
    const auto label = [&painter, labelRight](const QRect& box, const QString& t) {
        // Each label starts 8 units right of its box, is 20 high and centred on the box, and is at
        // most 200 wide. For example, a box ending at x 100 with its centre at y 50 gives
        // QRect(109, 40, 200, 20) before scaling.
        QRect area = Scaled(QRect(box.right() + 1 + 8, box.center().y() - 10, 200, 20));
        area.setRight(std::min(area.right(), labelRight));
        DrawFittedLine(painter, area, Qt::AlignLeft | Qt::AlignVCenter, t);
    };
    label(l.delayBox, Context().Text("tc_macro_auto"));
    label(l.loop[kLoopMode2], Context().Text("tc_macro_loop2"));
    label(l.loop[kLoopMode1], Context().Text("tc_macro_loop3"));
    label(l.loop[kLoopCount], Context().Text("tc_macro_loop1"));
    // In UI debug mode, the page's outline is drawn in red.
    if (o.UIDebug != 0) {
        painter.setPen(Qt::red);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

}  // namespace zorvan
