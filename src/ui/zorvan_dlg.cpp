/*
 * The frameless main window. It builds its skinned chrome (title buttons, language selector,
 * navigation, status line, apply button, power display) from the key_nr.png picture, and hosts
 * pages that are built on first use from the page entries. It follows the device session's signals
 * to refresh pages, the status line and the battery display. Start-up has two halves, a fixed
 * initialisation wait and the device count, and both must end before the window shows; shown_
 * decides whether it shows at all or waits in the tray. Exiting sets exiting_, which blocks any
 * further showing and lets closeEvent accept. It then waits for pending writes or a timeout, and
 * the exited signal ends the application.
 */
#include "ui/zorvan_dlg.h"

#include "app/configuration.h"
#include "app/log.h"
#include "app/message_box.h"
#include "app/paths.h"
#include "macro/macro_library.h"
#include "profile/files/profile_transfer.h"
#include "skin/colour.h"
#include "skin/display_scale.h"
#include "skin/fonts.h"
#include "skin/picture_cache.h"
#include "skin/picture_ops.h"
#include "skin/skin_files.h"
#include "skin/skin_loader.h"
#include "text/language_choice.h"
#include "text/language_texts.h"
#include "ui/dialogs/about_dlg.h"
#include "ui/dialogs/app_profiles_dlg.h"
#include "ui/app_icon.h"
#include "ui/autostart.h"
#include "ui/button_looks.h"
#include "ui/desktop_notifications.h"
#include "ui/mouse_status.h"
#include "ui/window_placement.h"
#include "ui/controls/button_factory.h"
#include "ui/controls/combo_btn.h"
#include "ui/controls/png_btn.h"
#include "ui/controls/skin_accessibility.h"
#include "ui/dialogs/menu_dlg.h"
#include "ui/dialogs/msg_dlg.h"
#include "ui/controls/power_dlg.h"
#include "ui/pages/page_widget.h"
#include "ui/dialogs/progress_dlg.h"
#include "ui/device_port.h"
#include "ui/mouse_backup_ui.h"
#include "ui/freed_memory.h"
#include "ui/pending_changes.h"
#include "ui/dialogs/skin_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWindow>

#include <memory>
#include <utility>

namespace zorvan {
namespace {

// Closes every modal window still open: the skinned ones and the plain ones alike (a message
// box shown while the skins could not be loaded, a file dialog), whose event loops would
// otherwise hold the exit. A window that does not close is left.
void CloseModalWindows()
{
    // The skinned message windows are closed through their own call first. The loop then takes
    // whatever modal widget is on top, one at a time.
    SkinDialog::CloseMessageWindows();
    QWidget* left = nullptr;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        // The same widget still on top after being asked to close means it refused. Stopping here
        // keeps the loop from running forever.
        if (modal == left)
            return;
        // Rejecting a dialog makes its exec() return; any other widget gets a plain close.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        left = modal;
    }
}

// Codes for OnTrayMessage: release of the tray's left or right button. The tray's activated
// handler and a second copy's hand-over both use the left one.
constexpr int kTrayLeftButtonUp = 514;
constexpr int kTrayRightButtonUp = 517;
// The window waits at least this long after Init before it shows, even when the device count
// answers sooner.
constexpr int kInitialisationWaitMs = 1000;
// Used when the configuration's rcSubDlg has no width. ToQRect turns it into the QRect from
// (2,160) to (1018,689), 1017 by 530 before scaling.
const Rect kDefaultPageArea{2, 160, 1019, 690};
// The status line: in the navigation row, right of the navigation buttons, before the edge.
const QRect kStatusLine(300, 122, 700, 24);
// At the end, how long changes still being written may hold the program.
constexpr int kExitWriteWait = 3000;

// Tray options 1 and 3 want a tray icon. A start with arguments forces option 1 in the
// constructor.
bool TrayWanted(int option)
{
    return option == 1 || option == 3;
}

// keyPressEvent and keyReleaseEvent accept these keys themselves, so they never reach QWidget's
// handling.
bool SwallowedKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Space ||
           key == Qt::Key_F1;
}

// The tray menu in the skin's colours: the window text colour, the menu's hover colour.
QString TrayMenuStyle()
{
    const QString text = ColourOf(Options().Txt_clr).name();
    const QString hover = ColourOf(Options().Menu_txt_clr_ov).name();
    // The two skin colours fill %1 and %2; the background, border and selection colours are fixed.
    return QStringLiteral("QMenu { background: #181c23; border: 1px solid #2a303b; padding: 4px; color: %1; }"
                          "QMenu::item { padding: 6px 24px; border-radius: 4px; }"
                          "QMenu::item:selected { background: #1e2c3a; color: %2; }"
                          "QMenu::separator { height: 1px; background: #2a303b; margin: 4px 6px; }")
        .arg(text, hover);
}

// Tooltips in the window's colours instead of the desktop's pale yellow.
void ThemeToolTips()
{
    // QToolTip's palette is application-wide, so every tooltip of the program takes it.
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, QColor(0x18, 0x1c, 0x23));
    palette.setColor(QPalette::ToolTipText, ColourOf(Options().Txt_clr));
    QToolTip::setPalette(palette);
}

// The program the autostart entry starts: its name when the search path finds this very
// program (an installed copy), else its full path.
QString ProgramForAutostart()
{
    const QString self = QCoreApplication::applicationFilePath();
    const QString found = QStandardPaths::findExecutable(QStringLiteral("zorvan"));
    // Canonical paths compare the files behind any links, so a link on the search path that points
    // at this program still counts as the installed copy.
    return !found.isEmpty() && QFileInfo(found).canonicalFilePath() == QFileInfo(self).canonicalFilePath()
               ? QStringLiteral("zorvan")
               : self;
}

// A ".qxa" file picked in a file dialog (to write when `save`), or empty.
QString ProfileFileDialog(QWidget* parent, bool save)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("qxa(*.qxa)"));
    dialog.setDefaultSuffix(QStringLiteral("qxa"));
    // A cancelled dialog, or one accepted with no file, gives the empty string; the callers take
    // that to mean no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QRect ToQRect(const Rect& r)
{
    // Rect's right and bottom are taken as one past the last pixel, QRect's as the last pixel,
    // hence the minus one: {0,0,10,10} becomes a 10 by 10 QRect.
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

}  // namespace

// With arguments, shown_ starts false, so the window stays hidden until asked for, with tray
// option 1. context_ holds references to the session, options and texts, plus callbacks into this
// window. Its area and font are left empty here: Init fills in the font and SetPageArea the area,
// both before the first page is built. navi_ and pages_ start with one null slot per entry.
CZorvanDlg::CZorvanDlg(DevicePort& session, bool hasArguments, const QString& title, std::vector<PageEntry> pages)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      session_(session),
      title_(title),
      shown_(!hasArguments),
      trayIconOption_(hasArguments ? 1 : Options().TrayIcon),
      entries_(std::move(pages)),
      context_{session,
               Options(),
               Texts(),
               QRect(),
               QFont(),
               [this](int page) { SwitchPage(page); },
               [this] { RestoreDefaults(); },
               [this] { ExportProfile(); },
               [this] { ImportProfile(); },
               [this] { OnMacrosChanged(); },
               [this] { CAppProfilesDlg::Edit(this); }},
      navi_(entries_.size(), nullptr),
      pages_(entries_.size(), nullptr)
{
    setFont(WindowFont(16, 400));
    // A member callable: export and import ask for their file through it, so something other than
    // this file dialog can answer.
    chooseProfileFile = [this](bool save) { return ProfileFileDialog(this, save); };
    // A zero timer lets the wait dialog open from the event loop rather than inside the session's
    // signal.
    connect(&session_, &DevicePort::readStarted, this, [this] { QTimer::singleShot(0, this, &CZorvanDlg::ShowWaitMessage); });
    // Coming back to the application during a read shows the wait message that ShowWaitMessage
    // held back while another application was active.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            QTimer::singleShot(0, this, &CZorvanDlg::ShowWaitMessage);
    });
    connect(&session_, &DevicePort::profileRead, this, &CZorvanDlg::RefreshPagesFromProfile);
    connect(&session_, &DevicePort::deviceChanged, this, [this] {
        // The pages show the model's local profile at once; the mouse's own follows its read.
        for (PageWidget* page : pages_) {
            if (page) {
                page->LayoutForDevice();
                page->RefreshFromProfile();
            }
        }
        // The new model may lack lighting, and this can move the window off the lighting page.
        UpdateLightingButton();
        UpdateMouseStatus();
    });
    connect(&session_, &DevicePort::powerRead, this, &CZorvanDlg::OnPowerRead);
    connect(&session_, &DevicePort::deviceLost, this, [this] {
        // With no device, the power display hides and the link state becomes unknown until the
        // next linkRead.
        if (power_)
            power_->hide();
        linked_.reset();
        UpdateMouseStatus();
    });
    connect(&session_, &DevicePort::linkRead, this, [this](bool linked) {
        linked_ = linked;
        UpdateMouseStatus();
    });
    connect(&session_, &DevicePort::profileRead, this, &CZorvanDlg::UpdateMouseStatus);
    // The status follows what the searches find (nodes without access, a receiver alone).
    connect(&session_, &DevicePort::searchChanged, this, &CZorvanDlg::UpdateMouseStatus);
    // Battery notifications are given ShowBalloon as the callback for their messages. They are
    // parented to the window, which owns them.
    notifications_ = new BatteryNotifications(title_, BatteryNotifications::FreedesktopService(),
                                              [this](const QString& summary, const QString& body) { ShowBalloon(summary, body); },
                                              this);
    // A close asked by the session shows its message and ends the program; see OnCloseRequested.
    connect(&session_, &DevicePort::closeRequested, this, &CZorvanDlg::OnCloseRequested);
    connect(&Texts(), &LanguageTexts::Changed, this, &CZorvanDlg::RefreshPageTexts);
}

CZorvanDlg::~CZorvanDlg()
{
    // The open pop-up is closed and the menus' shared pictures released before the window goes.
    // The tray icon is hidden so it does not stay behind.
    CMenuDlg::CloseOpen();
    CMenuDlg::ReleasePictures();
    if (tray_)
        tray_->hide();
}

// Order matters. The 4K decision comes before the title font and the skin, which both depend on
// it. The title font goes into context_ before BuildSkin builds the first page. The language is
// loaded before the skin, so the first texts are in the chosen language. The answer is false when
// the skin fails, or when exiting_ is already set at the end.
bool CZorvanDlg::Init()
{
    const QString iconPath = Paths().appDir + QStringLiteral("appico.ico");
    icon_ = QIcon(iconPath);
    // A missing file, or one that gives no usable size, means the built-in icon is used instead.
    if (icon_.isNull() || icon_.availableSizes().isEmpty()) {
        Log("Load Icon err=%x", 2);
        icon_ = BuiltInIcon();
    }
    setWindowIcon(icon_);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        DecideFourK(screen->availableGeometry().size());
    CMenuDlg::LoadPictures();
    titleFont_ = ShellFont(IsFourK() ? 34 : 24, 700);
    context_.titleFont = titleFont_;
    setWindowTitle(title_);
    ThemeToolTips();
    LoadChosenLanguage();
    if (!BuildSkin())
        return false;

    // The device search runs beside the initialisation wait (its pauses would hold this thread);
    // the window shows once both are over, and never when the search decides it must not run.
    QTimer::singleShot(kInitialisationWaitMs, this, [this] {
        waited_ = true;
        ShowWhenStarted();
    });
    // The count may answer after the window is gone; the QPointer turns that late answer into
    // nothing.
    QPointer<CZorvanDlg> self(this);
    session_.CountDevices([self](int devices) {
        if (self)
            self->OnDevicesCounted(devices);
    });
    return !exiting_;
}

// With no device, any access details are shown first to explain why. If Suwnd is zero, the program
// then says so and closes instead of running without a mouse. Otherwise the macro library loads,
// the tray icon is added when wanted, the session starts, and the window may show.
void CZorvanDlg::OnDevicesCounted(int devices)
{
    // An exit already under way ignores the count entirely.
    if (exiting_)
        return;
    Log("nDevNum=%d", devices);
    UpdateMouseStatus();
    if (devices <= 0 && !accessDetails_.isEmpty())
        ShowMessage(QStringLiteral("Warning"), accessDetails_);
    if (devices <= 0 && Options().Suwnd == 0) {
        CMsgDlg::Message(this, GetText("tc_msg15"));
        RequestClose();
        return;
    }
    // The user's macros, before the mouse's profile read merges the macros of its keys.
    LoadMacroLibrary();
    if (TrayWanted(trayIconOption_))
        AddTrayIcon();
    // started_ is set only after the session starts. Until then ShowMainWindow just records the
    // wish in shown_.
    session_.Start();
    started_ = true;
    ShowWhenStarted();
}

// Both halves of the start-up call this, so whichever finishes last shows the window, and only if
// shown_ allows it.
void CZorvanDlg::ShowWhenStarted()
{
    if (started_ && waited_ && shown_ && !exiting_)
        ShowMainWindow();
}

// key_nr.png is the whole window's picture. Its size fixes the window size, it can give the window
// its shape, and every control crops its background from it. If it is missing, the program ends
// through RequestClose.
bool CZorvanDlg::BuildSkin()
{
    const QString file = SkinFile(QStringLiteral("key_nr.png"));
    const QImage picture = LoadPicture(file, SkinScale());
    if (picture.width() == 0) {
        ShowMessage(QStringLiteral("Error"), QStringLiteral("Load skins failed."));
        RequestClose();
        return false;
    }
    // With clrMask zero the window stays rectangular. Otherwise its mask is made from the picture
    // and that colour.
    if (Options().clrMask != 0)
        setMask(ShapeFromPicture(picture, Options().clrMask, kMainWindowShapeTolerance));
    setFixedSize(SkinSize(picture));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(InitialWindowPosition(screen->availableGeometry(), size()));
    BuildTitleButtons(picture);
    BuildLanguageSelector(picture);
    BuildNavigation(picture);
    BuildHomeLink(picture);
    BuildStatusLine(picture);
    BuildApplyButton(picture);
    power_ = new CPowerDlg(this, picture);
    // The area must be set before SwitchPage, because the first page is built with context_.area.
    SetPageArea();
    // The pages hold the page area of the picture themselves.
    frame_ = FramePicture(picture, context_.area);
    // Only the key page is built now; the other pages wait until they are first shown.
    SwitchPage(kKeyPage);
    UpdateLightingButton();
    UpdateTexts();
    return true;
}

void CZorvanDlg::BuildTitleButtons(const QImage& picture)
{
    const Point m = Options().ptMin;
    // Each title button starts with one file for all its looks, then GiveStateLooks adds its state
    // pictures. A button that could not be made stays null and gets no connection.
    const auto make = [this, &picture](const QRect& r, const char* name) {
        const QString file = QString::fromLatin1(name);
        SkinButtonSpec look{r, file, file, file};
        look.parentPicture = picture;
        CPngBtn* button = NewSmallPngButton(this, look);
        if (button)
            GiveStateLooks(button, file);
        return button;
    };
    // All three are 25 by 25 on ptMin's row: close 28 pixels right of minimise, help 28 pixels
    // left.
    minButton_ = make(QRect(m.x, m.y, 25, 25), "min_nr.png");
    closeButton_ = make(QRect(m.x + 28, m.y, 25, 25), "exit_nr.png");
    helpButton_ = make(QRect(m.x - 28, m.y, 25, 25), "help_nr.png");
    if (minButton_)
        connect(minButton_, &CPngBtn::clicked, this, &CZorvanDlg::OnMinimiseButton);
    if (closeButton_)
        connect(closeButton_, &CPngBtn::clicked, this, &CZorvanDlg::OnCloseButton);
    if (helpButton_)
        connect(helpButton_, &CPngBtn::clicked, this, [this] {
            // The firmware version is asked only of a connected mouse; otherwise the dialog gets
            // none.
            CAboutDlg about(this, session_.Connected() ? session_.FirmwareVersion() : std::nullopt);
            about.exec();
        });
}

void CZorvanDlg::BuildLanguageSelector(const QImage& picture)
{
    const Point m = Options().ptMin;
    // From 161 left of ptMin to 50 left, starting 2 above: 111 by 30 unscaled pixels.
    const QRect area(QPoint(m.x - 161, m.y - 2), QPoint(m.x - 50 - 1, m.y + 28 - 1));
    const auto pictures = LoadSkinPictures(SkinLoader::kPngButton, {QStringLiteral("combo3_nr.png")});
    // Without the combo picture there is no selector, and every later use checks language_ for
    // null.
    if (!pictures)
        return;
    language_ = new CComboBtn(this);
    // On a 4K screen the size is the area doubled; otherwise it is the picture's own skin size.
    const QSize size = IsFourK() ? area.size() * 2 : SkinSize((*pictures)[0]);
    language_->setGeometry(QRect(Scaled(area).topLeft(), size));
    language_->SetPictures((*pictures)[0], (*pictures)[0], (*pictures)[0]);
    language_->SetBackground(CropPicture(picture, language_->geometry()));
    ApplySkinDefaults(language_);
    language_->SetTextFont(ShellFont(IsFourK() ? 24 : 14, 400));
    language_->SetIgnoreReselection(true);
    const AppOptions& o = Options();
    FillLanguageSelector();
    // With no languages configured, the selector is built but hidden.
    language_->setVisible(o.LanguageCount() > 0);
    connect(language_, &CComboBtn::clicked, this, [this] { SwitchLanguage(language_->SelectedValue()); });
}

void CZorvanDlg::FillLanguageSelector()
{
    if (!language_)
        return;
    // The current language is marked in the list (and so in the caption).
    const AppOptions& o = Options();
    const int current = CurrentLanguage();
    // The list is rebuilt from nothing each time, so after a switch no old mark remains.
    language_->ClearItems(0);
    for (int i = 0; i < o.LanguageCount(); ++i) {
        const QString name = o.Languages[size_t(i)].name;
        language_->AddItem(0, i, i == current ? QStringLiteral("\u2713 ") + name : name);
    }
    language_->SelectValue(current);
    // The caption shows the plain name; the mark is for the list.
    if (current >= 0 && current < o.LanguageCount())
        language_->SetText(o.Languages[size_t(current)].name);
    language_->setAccessibleName(GetText("tc_language"));
}

void CZorvanDlg::BuildNavigation(const QImage& picture)
{
    const AppOptions& o = Options();
    // With NaviW set, buttons of that width sit edge to edge. Without it they are 60 wide with
    // 4-pixel gaps, so button n starts at ptNavi.x + n × 64 (the third at +128).
    const int w = o.NaviW >= 1 ? o.NaviW : 60;
    const int gap = o.NaviW >= 1 ? 0 : 4;
    for (size_t n = 0; n < navi_.size(); ++n) {
        const QString number = QString::number(n + 1);
        SkinButtonSpec look{QRect(o.ptNavi.x + int(n) * (w + gap), o.ptNavi.y, w, 49),
                            QStringLiteral("navi%1_nr.png").arg(number), QStringLiteral("navi%1_nr.png").arg(number),
                            QStringLiteral("navi%1_dn.png").arg(number)};
        look.parentPicture = picture;
        navi_[n] = NewSmallPngButton(this, look);
        if (navi_[n])
            SetSpokenRole(navi_[n], QAccessible::PageTab);
        // A button that could not be made leaves a null slot. The keyboard shortcuts skip that
        // entry as well.
        if (!navi_[n])
            continue;
        navi_[n]->setCursor(Qt::PointingHandCursor);
        // The connection carries the page number, not the index; SwitchPage looks up the entry
        // again.
        const int page = entries_[n].page;
        connect(navi_[n], &CPngBtn::clicked, this, [this, page] { SwitchPage(page); });
    }
    BuildPageShortcuts();
}

void CZorvanDlg::BuildHomeLink(const QImage& picture)
{
    const Rect r = Options().rcHomePageBtn;
    // The address is read at click time, so it follows the language. An empty address makes the
    // click do nothing.
    const auto open = [] {
        const QString web = GetText("tc_mainweb");
        if (!web.isEmpty())
            QDesktopServices::openUrl(QUrl::fromUserInput(web));
    };
    // With rcHomePageBtn set, the link is an area of the skin with no text of its own. Without it,
    // a text link is made at a fixed place, and only when there is an address.
    if (!r.IsEmpty()) {
        homeLink_ = NewTextButton(this, ToQRect(r), picture, picture, picture, QString());
        if (!GetText("tc_mainweb").isEmpty())
            homeLink_->setCursor(Qt::PointingHandCursor);
    } else if (!GetText("tc_mainweb").isEmpty()) {
        homeLink_ = NewTextButton(this, QRect(25, 672, 130, 18), picture, picture, picture,
                                  GetText("tc_mainweb"));
    }
    if (!homeLink_)
        return;
    connect(homeLink_, &CPngBtn::clicked, this, open);
    // It opens the brand's web page, which is what it is called; without one it does nothing.
    if (GetText("tc_mainweb").isEmpty())
        HideFromScreenReaders(homeLink_);
    else
        homeLink_->setAccessibleName(GetText("tc_mainweb"));
}

void CZorvanDlg::BuildStatusLine(const QImage& picture)
{
    // An empty text button; UpdateMouseStatus fills it in, and clicking shows the access details.
    status_ = NewTextButton(this, kStatusLine, picture, picture, picture, QString());
    status_->setObjectName(QStringLiteral("mouseStatus"));
    status_->SetText(QString(), 0, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine);
    connect(status_, &CPngBtn::clicked, this, &CZorvanDlg::OnStatusClicked);
}

void CZorvanDlg::BuildApplyButton(const QImage& picture)
{
    // ApplyNow set means there is no apply button at all.
    if (Options().ApplyNow != 0)
        return;
    // Left of the language selector, level with it.
    const Point m = Options().ptMin;
    const QString face = QStringLiteral("button2_nr.png");
    SkinButtonSpec look{QRect(m.x - 161 - 8 - 80, m.y - 1, 80, 27), face, face, face, GetText("tc_apply")};
    look.parentPicture = picture;
    apply_ = NewSmallPngButton(this, look);
    if (!apply_)
        return;
    // It is visible only while changes wait to be written, and pendingChanged keeps it in step.
    apply_->setVisible(session_.ChangesPending());
    connect(apply_, &CPngBtn::clicked, this, [this] {
        CMenuDlg::CloseOpen();
        session_.WritePending();
    });
    connect(&session_, &DevicePort::pendingChanged, apply_, [this] { apply_->setVisible(session_.ChangesPending()); });
}

// Runs on many session signals. The tray tooltip is checked every time, but the status line is
// redrawn only when its text or details changed.
void CZorvanDlg::UpdateMouseStatus()
{
    const MouseStatus status = StatusOf(session_, linked_);
    if (tray_) {
        // The tooltip is the title alone when there is no status text; otherwise it is the title,
        // a dash and the status.
        const QString tip =
            status.text.isEmpty() ? windowTitle() : windowTitle() + QStringLiteral(" \u2013 ") + status.text;
        if (tray_->toolTip() != tip)
            tray_->setToolTip(tip);
    }
    // Said again only when it changed: nothing is drawn while nothing happens.
    if (status_ && status_->Text() == status.text && accessDetails_ == status.details)
        return;
    accessDetails_ = status.details;
    const AppOptions& o = Options();
    if (status_) {
        status_->SetText(status.text, 0, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine);
        status_->setAccessibleName(status.text);
        // Only the explanation of a missing access is behind the line: it looks clickable then.
        const bool clickable = !accessDetails_.isEmpty();
        status_->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // Clickable status text uses the button hover and press colours. Otherwise all three
        // states use the plain text colour.
        status_->SetTextColours(clickable ? o.Btn_txt_clr_ov : o.Txt_clr, o.Txt_clr, clickable ? o.Btn_txt_clr_dn : o.Txt_clr);
        status_->SetTip(clickable ? accessDetails_ : QString());
        status_->update();
    }
}

void CZorvanDlg::OnStatusClicked()
{
    if (!accessDetails_.isEmpty())
        ShowMessage(QStringLiteral("Warning"), accessDetails_);
}

void CZorvanDlg::SetPageArea()
{
    // The default is written back into the configuration, so later readers of rcSubDlg see it too.
    AppOptions& o = Config().opt;
    if (o.rcSubDlg.right - o.rcSubDlg.left <= 0)
        o.rcSubDlg = kDefaultPageArea;
    // Scaled once here; every page is placed with this area.
    context_.area = Scaled(ToQRect(o.rcSubDlg));
}

int CZorvanDlg::EntryOf(int page) const
{
    // Answers -1 for a page with no entry, and every caller checks for it.
    for (size_t n = 0; n < entries_.size(); ++n)
        if (entries_[n].page == page)
            return int(n);
    return -1;
}

// Never builds: it answers null for a page not yet shown or not listed.
PageWidget* CZorvanDlg::BuiltPage(int page) const
{
    const int n = EntryOf(page);
    return n < 0 ? nullptr : pages_[size_t(n)];
}

PageWidget* CZorvanDlg::PageAt(int page)
{
    const int n = EntryOf(page);
    if (n < 0)
        return nullptr;
    PageWidget*& built = pages_[size_t(n)];
    if (!built) {
        // Built on first use: a page never shown costs neither its controls nor its cropped
        // background. It catches up with the device and the profile the others already show.
        built = entries_[size_t(n)].make(context_, this);
        built->setAccessibleName(GetText(entries_[size_t(n)].titleKey));
        built->hide();
        built->LayoutForDevice();
        built->RefreshFromProfile();
        // Queued, so the memory freed while building is returned after this call ends.
        QTimer::singleShot(0, this, &ReturnFreedMemory);
    }
    return built;
}

void CZorvanDlg::UpdateLightingButton()
{
    const DeviceDescription* device = session_.CurrentDevice();
    // With no known device the lighting button shows; only a model with both effects off hides it.
    const bool lighting = !device || device->ShowMainEffect != 0 || device->ShowLogoEffect != 0;
    if (const int n = EntryOf(kLightingPage); n >= 0 && navi_[size_t(n)])
        navi_[size_t(n)]->setVisible(lighting);
    // A model without lighting has no lighting page to show: the buttons page takes its place.
    if (!lighting && currentPage_ == kLightingPage)
        SwitchPage(kKeyPage);
}

// Runs at start and on every language change. Every control here may be missing, so each is
// checked. Navigation tooltips are set only when BtnTips is on.
void CZorvanDlg::UpdateTexts()
{
    for (size_t n = 0; n < navi_.size(); ++n) {
        if (!navi_[n])
            continue;
        navi_[n]->setAccessibleName(GetText(entries_[n].titleKey));
        if (Options().BtnTips)
            navi_[n]->SetTip(GetText(entries_[n].titleKey));
    }
    if (configAction_)
        configAction_->setText(GetText("tc_config"));
    if (exitAction_)
        exitAction_->setText(GetText("tc_exit"));
    // The backup, restore and per-application actions are made together in AddTrayIcon, so
    // checking one is enough.
    if (backupAction_) {
        backupAction_->setText(GetText("tc_backup1"));
        restoreAction_->setText(GetText("tc_backup2"));
        appProfilesAction_->setText(GetText("tc_appprof1"));
    }
    if (autostartAction_)
        autostartAction_->setText(GetText("tc_autostart"));
    if (notifyAction_)
        notifyAction_->setText(GetText("tc_notify"));
    const auto name = [](CPngBtn* button, const QString& text) {
        if (!button)
            return;
        button->setAccessibleName(text);
        button->SetTip(text);
    };
    name(minButton_, GetText("tc_minimize"));
    // ExitType 0 makes the close button end the program; otherwise it only closes the window, and
    // the name says which.
    name(closeButton_, Options().ExitType == 0 ? GetText("tc_exit") : GetText("tc_close"));
    name(helpButton_, GetText("tc_about"));
    if (apply_) {
        apply_->SetText(GetText("tc_apply"));
        apply_->setAccessibleName(GetText("tc_apply"));
    }
    UpdateMouseStatus();
    if (homeLink_ && Options().rcHomePageBtn.IsEmpty())
        homeLink_->SetText(GetText("tc_mainweb"));
    // The language may have been switched elsewhere than in the selector.
    FillLanguageSelector();
}

// Called once, after the device count, and only when the tray option wants it. The actions are
// kept in members so UpdateTexts can rename them after a language switch.
void CZorvanDlg::AddTrayIcon()
{
    tray_ = new QSystemTrayIcon(icon_, this);
    tray_->setToolTip(windowTitle());
    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName(QStringLiteral("trayMenu"));
    trayMenu_->setStyleSheet(TrayMenuStyle());
    configAction_ = trayMenu_->addAction(GetText("tc_config"), this, &CZorvanDlg::ShowMainWindow);
    backupAction_ = trayMenu_->addAction(GetText("tc_backup1"), this, [this] {
        if (const QString file = ChooseBackupFile(this, true); !file.isEmpty())
            BackUpMouse(this, session_, file);
    });
    restoreAction_ = trayMenu_->addAction(GetText("tc_backup2"), this, [this] {
        if (const QString file = ChooseBackupFile(this, false); !file.isEmpty())
            RestoreMouse(this, session_, file);
    });
    appProfilesAction_ = trayMenu_->addAction(GetText("tc_appprof1"), this, [this] { CAppProfilesDlg::Edit(this); });
    trayMenu_->addSeparator();
    autostartAction_ = trayMenu_->addAction(GetText("tc_autostart"));
    autostartAction_->setCheckable(true);
    autostartAction_->setChecked(AutostartEnabled());
    // If writing the autostart entry fails, the check mark returns to the real state. The blocker
    // keeps that reset from firing toggled again.
    connect(autostartAction_, &QAction::toggled, this, [this](bool on) {
        if (!SetAutostart(on, ProgramForAutostart())) {
            const QSignalBlocker block(autostartAction_);
            autostartAction_->setChecked(AutostartEnabled());
        }
    });
    notifyAction_ = trayMenu_->addAction(GetText("tc_notify"));
    notifyAction_->setCheckable(true);
    notifyAction_->setChecked(notifications_->Enabled());
    connect(notifyAction_, &QAction::toggled, notifications_, &BatteryNotifications::SetEnabled);
    trayMenu_->addSeparator();
    // Exiting from the tray offers the pending changes first, like the close button with ExitType
    // 0.
    exitAction_ = trayMenu_->addAction(GetText("tc_exit"), this, [this] {
        OfferPendingChanges(this, session_);
        ExitProgram();
    });
    tray_->setContextMenu(trayMenu_);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a plain click shows the window; the context menu is the tray's own.
        if (reason == QSystemTrayIcon::Trigger)
            OnTrayMessage(kTrayLeftButtonUp);
    });
    tray_->show();
    UpdateMouseStatus();
}

void CZorvanDlg::ShowBalloon(const QString& summary, const QString& body)
{
    // Without a tray or message support, the notification is only logged.
    if (tray_ && QSystemTrayIcon::supportsMessages())
        tray_->showMessage(summary, body, icon_);
    else
        Log("Battery notification not shown: no notification service and no tray");
}

void CZorvanDlg::OnTrayMessage(int mouseMessage)
{
    if (mouseMessage == kTrayLeftButtonUp) {
        ShowMainWindow();
    } else if (mouseMessage == kTrayRightButtonUp && trayMenu_) {
        trayMenu_->popup(QCursor::pos());
    }
}

void CZorvanDlg::setVisible(bool visible)
{
    // While the shown flag is clear (started into the tray), nothing shows the window.
    if (visible && !shown_)
        return;
    // show(), showNormal() and hide() all go through setVisible, so this check covers every way
    // the window could appear.
    QWidget::setVisible(visible);
}

void CZorvanDlg::ShowMainWindow()
{
    // An ending program stays hidden: neither the start-up's late show nor the tray or a second
    // copy brings the window back while the last writes finish.
    if (exiting_)
        return;
    // Asked (by a second copy) before the device search let the program run: shown once it has.
    if (!started_) {
        shown_ = true;
        return;
    }
    // Already on screen: it is only brought to the front, and the mouse is not told again.
    if (isVisible() && !isMinimized()) {
        raise();
        activateWindow();
        return;
    }
    shown_ = true;
    // Tells a connected mouse the window is visible. The close, minimise and exit paths tell it 0.
    TellShown(1);
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
    // A read that started while the window was hidden gets its wait message now.
    if (session_.Reading())
        QTimer::singleShot(0, this, &CZorvanDlg::ShowWaitMessage);
}

void CZorvanDlg::TellShown(int shown)
{
    if (session_.Connected())
        session_.TellDrvStatus(shown);
}

void CZorvanDlg::HideToTray()
{
    // Without a tray to come back from, hiding would leave no way back, so the window minimises
    // instead.
    if (tray_ && QSystemTrayIcon::isSystemTrayAvailable())
        hide();
    else
        showMinimized();
}

// With ExitType 0, the close button offers the pending changes, hides the window and exits.
// Otherwise it hides to the tray when the tray option wants it; without that, only the mouse is
// told the window is hidden.
void CZorvanDlg::OnCloseButton()
{
    if (Options().ExitType == 0)
        OfferPendingChanges(this, session_);
    TellShown(0);
    if (Options().ExitType == 0) {
        hide();
        ExitProgram();
        return;
    }
    if (TrayWanted(trayIconOption_))
        HideToTray();
}

// With ExitType set, this is a plain minimise. Otherwise the button sends the window to the tray,
// and only when the tray is wanted.
void CZorvanDlg::OnMinimiseButton()
{
    CMenuDlg::CloseOpen();
    TellShown(0);
    if (Options().ExitType != 0) {
        showMinimized();
        return;
    }
    Log("Min window");
    if (TrayWanted(trayIconOption_))
        HideToTray();
}

void CZorvanDlg::ExitProgram()
{
    // Already ending (a signal after the tray's exit, or the window could not run).
    if (exiting_)
        return;
    Log("OnExit");
    CMenuDlg::CloseOpen();
    TellShown(0);
    // Modal loops still running would hold the exit, so they are closed before the session is told
    // to end.
    CloseModalWindows();
    session_.Exit();
    hide();
    // From here on, setVisible calls through ShowMainWindow are refused and closeEvent accepts.
    exiting_ = true;
    // Changes still being written reach the mouse before the program ends; a mouse that does
    // not answer holds the end for a few seconds at most.
    QPointer<CZorvanDlg> self(this);
    // The shared flag makes close run once, whichever comes first: the end of the writes or the
    // kExitWriteWait timer.
    auto closed = std::make_shared<bool>(false);
    const auto close = [self, closed] {
        if (self && !std::exchange(*closed, true))
            self->close();
    };
    session_.AfterWrites([close](const ChangeOutcome&) { close(); });
    QTimer::singleShot(kExitWriteWait, this, close);
}

// exiting_ is set first, so closeEvent accepts the queued close instead of treating it as a close
// button press. Queuing lets it run from the event loop even during start-up.
void CZorvanDlg::RequestClose()
{
    exiting_ = true;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// A page that refuses to be left keeps everything as it is. Otherwise every built page hides, the
// navigation check moves, and the asked page is built if needed and shown.
void CZorvanDlg::SwitchPage(int page)
{
    CMenuDlg::CloseOpen();
    const int entry = EntryOf(page);
    if (entry < 0)
        return;
    // A current page that was never built is not asked.
    if (PageWidget* current = BuiltPage(currentPage_); current && !current->CanLeave())
        return;
    for (CPngBtn* button : navi_)
        if (button)
            button->setChecked(false);
    for (PageWidget* p : pages_)
        if (p)
            p->hide();
    if (navi_[size_t(entry)])
        navi_[size_t(entry)]->setChecked(true);
    PageAt(page)->show();
    currentPage_ = page;
}

void CZorvanDlg::BuildPageShortcuts()
{
    for (size_t n = 0; n < navi_.size(); ++n) {
        // Ctrl+1 opens the first entry, Ctrl+2 the second, and so on.
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + int(n))), this);
        connect(shortcut, &QShortcut::activated, this, [this, n] { ShowEntryFromKeyboard(int(n)); });
    }
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this), &QShortcut::activated, this,
            [this] { StepPageFromKeyboard(1); });
    // Qt reports Shift+Tab as Key_Backtab, so the backward shortcut is written with it.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this), &QShortcut::activated, this,
            [this] { StepPageFromKeyboard(-1); });
}

void CZorvanDlg::ShowEntryFromKeyboard(int entry)
{
    CPngBtn* tab = entry >= 0 && entry < int(navi_.size()) ? navi_[size_t(entry)] : nullptr;
    // A hidden button, such as lighting on a model without it, cannot be reached by key either.
    if (!tab || tab->isHidden())
        return;
    SwitchPage(entries_[size_t(entry)].page);
    // Focus moves to the tab only if the switch happened, that is, if the previous page allowed
    // leaving.
    if (currentPage_ == entries_[size_t(entry)].page)
        tab->setFocus(Qt::ShortcutFocusReason);
}

void CZorvanDlg::StepPageFromKeyboard(int step)
{
    const int count = int(navi_.size());
    const int current = EntryOf(currentPage_);
    for (int k = 1; k < count; ++k) {
        // Wraps both ways: with 4 entries, current 0 and step -1, k=1 gives ((−1 % 4) + 4) % 4 =
        // 3. Hidden or missing buttons are skipped, and the current entry itself is never tried.
        const int entry = ((current + step * k) % count + count) % count;
        if (navi_[size_t(entry)] && !navi_[size_t(entry)]->isHidden()) {
            ShowEntryFromKeyboard(entry);
            return;
        }
    }
}

void CZorvanDlg::RefreshPagesFromProfile()
{
    for (PageWidget* page : pages_)
        if (page)
            page->RefreshFromProfile();
}

void CZorvanDlg::OnMacrosChanged()
{
    // Macros were renamed or deleted: key names follow, and the keys' macro slots on the mouse
    // carry the names and events.
    RefreshPagesFromProfile();
    // Only with ApplyNow are all key areas sent here; the macros' names and events go with them.
    if (Options().ApplyNow != 0)
        session_.Post({apply::kKeys, apply::kAll});
}

void CZorvanDlg::RefreshPageTexts()
{
    UpdateTexts();
    for (size_t n = 0; n < pages_.size(); ++n) {
        if (PageWidget* page = pages_[n]) {
            page->setAccessibleName(GetText(entries_[n].titleKey));
            page->RefreshTexts();
        }
    }
    update();
}

void CZorvanDlg::RestoreDefaults()
{
    CProgressDlg::Setup setup{SkinFile(QStringLiteral("progress_nr.png")), SkinFile(QStringLiteral("progress_ov.png")),
                              0, 100, 0, 45, 486, GetText("tc_msg12"), QRect(15, 12, 440, 20)};
    // The dialog exists and is connected before the restore starts, so no progress signal is
    // missed.
    CProgressDlg progress(this, setup);
    // Queued: the writer may finish before the dialog's loop runs.
    connect(&session_, &DevicePort::progress, &progress, &CProgressDlg::SetPosition, Qt::QueuedConnection);
    connect(&session_, &DevicePort::progressEnded, &progress, &QDialog::accept, Qt::QueuedConnection);
    // The user is asked with tc_msg5 through the callback. A false answer leaves the pages as they
    // are and the dialog unshown.
    if (!session_.RestoreDefaults([this] { return CMsgDlg::Confirm(this, GetText("tc_msg5")); }))
        return;
    RefreshPagesFromProfile();
    progress.exec();
}

void CZorvanDlg::ExportProfile()
{
    // With no current profile there is nothing to export, and no dialog opens.
    if (!session_.CurrentProfile())
        return;
    if (const QString file = chooseProfileFile(true); !file.isEmpty())
        session_.ExportProfile(file);
}

void CZorvanDlg::ImportProfile()
{
    // The same applies to import: no current profile, no dialog.
    if (!session_.CurrentProfile())
        return;
    const QString file = chooseProfileFile(false);
    if (file.isEmpty())
        return;
    // Written whatever ApplyNow says: every area the model has.
    if (session_.ImportProfile(file))
        RefreshPagesFromProfile();
}

void CZorvanDlg::ShowWaitMessage()
{
    // While another application is in front (the mouse switched its profile by itself, or the
    // profile follows that application) the message would take the focus from it: it shows
    // when the user comes back to the window during the read.
    if (!session_.Reading() || !isVisible() || QGuiApplication::applicationState() != Qt::ApplicationActive)
        return;
    // The wait ends on readFinished; the predicate lets it end at once if the read is already
    // over.
    CMsgDlg::Wait(this, GetText("tc_msg12"), &session_, &DevicePort::readFinished,
                  [this] { return !session_.Reading(); });
}

void CZorvanDlg::OnPowerRead(bool charging, int level)
{
    // Levels above 100 reach neither the notifications nor the display.
    if (level > 100)
        return;
    notifications_->OnPowerRead(charging, level);
    if (!power_)
        return;
    // The display shows itself at the first reading, unless bit 2 of ShowPower is set.
    if ((Options().ShowPower & 2) == 0 && power_->isHidden())
        power_->show();
    power_->SetPower(charging, level);
}

void CZorvanDlg::OnCloseRequested(const QString& textKey)
{
    // The session passes a text key name, which is looked up in the current language.
    CMsgDlg::Message(this, GetText(TextKey::Named(textKey.toStdString())));
    hide();
    RequestClose();
}

void CZorvanDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With a mask colour set, the whole window is filled first, then the frame picture is drawn
    // over it.
    if (Options().clrMask != 0)
        painter.fillRect(rect(), QColor::fromRgba(0xC8FFFFFF));
    frame_.Draw(painter);
}

void CZorvanDlg::mousePressEvent(QMouseEvent* event)
{
    CMenuDlg::CloseOpen();
    // A left press on the window background drags the window, as on a page.
    if (event->button() == Qt::LeftButton && windowHandle()) {
        windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CZorvanDlg::keyPressEvent(QKeyEvent* event)
{
    if (SwallowedKey(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CZorvanDlg::keyReleaseEvent(QKeyEvent* event)
{
    if (SwallowedKey(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void CZorvanDlg::closeEvent(QCloseEvent* event)
{
    if (!exiting_) {
        // A close from the desktop (a key or the task bar) follows the close button's rules.
        event->ignore();
        OnCloseButton();
        return;
    }
    // The real close: the tray icon goes, the event is accepted, and exited tells the application
    // to quit.
    if (tray_)
        tray_->hide();
    event->accept();
    emit exited();
}

void CZorvanDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // Coming back from minimised tells the mouse the window shows again, matching the
        // TellShown(0) of the minimise paths.
        if ((change->oldState() & Qt::WindowMinimized) && !isMinimized())
            TellShown(1);
    }
    QWidget::changeEvent(event);
}

}  // namespace zorvan
