/*
 * Edits the application-to-profile bindings in a plain Qt dialog with its own style sheet. The
 * constructor fills a two-column table with one row per binding, each row using a combo box for
 * its profile, and adds a picker for new bindings and a choice for all other windows. AddRow keeps
 * one row per window class, compared without case. Profiles() reads the table back through
 * BindApplication. Edit ties it together: it gathers the open X11 window classes, loads the file,
 * shows the dialog and saves on OK, logging and reporting a failed write.
 */
#include "ui/dialogs/app_profiles_dlg.h"

#include "app/log.h"
#include "text/language_texts.h"
#include "ui/dialogs/msg_dlg.h"
#include "ui/focus/app_profile_follower.h"
#include "ui/focus/x11_focus_watch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zorvan {
namespace {

// The window's own colours, as its tray menu has them.
const char* const kStyle =
    "QDialog { background: #181c23; }"
    "QWidget { color: #d8dee9; }"
    "QTableWidget, QComboBox, QLineEdit { background: #1e232c; border: 1px solid #2a303b; border-radius: 4px;"
    " padding: 3px; selection-background-color: #1e2c3a; }"
    "QHeaderView::section { background: #1e232c; border: none; padding: 4px; }"
    "QPushButton { background: #1e2c3a; border: 1px solid #2a4a63; border-radius: 4px; padding: 5px 14px; }"
    "QPushButton:hover { border-color: #00b4ff; }"
    "QPushButton:disabled { color: #5c6370; border-color: #2a303b; }";

// Items carry the data 1..4. An optional first item with the data 0 stands for no profile, so
// callers find items with findData rather than by index.
QComboBox* ProfileChoice(QWidget* parent, const QString& none = QString())
{
    auto* box = new QComboBox(parent);
    if (!none.isEmpty())
        box->addItem(none, 0);
    for (int n = 1; n <= 4; ++n)
        box->addItem(QStringLiteral("%1 %2").arg(GetText("tc_profile")).arg(n), n);
    return box;
}

}  // namespace

CAppProfilesDlg::CAppProfilesDlg(QWidget* parent, const AppProfiles& profiles, const QStringList& openWindows,
                                 bool desktopTellsFocus)
    : QDialog(parent)
{
    setWindowTitle(GetText("tc_appprof1"));
    setStyleSheet(QString::fromLatin1(kStyle));
    auto* layout = new QVBoxLayout(this);

    follow_ = new QCheckBox(GetText("tc_appprof3"), this);
    follow_->setChecked(profiles.follow);
    layout->addWidget(follow_);
    // The note is selectable with the mouse so that its text can be copied.
    if (!desktopTellsFocus) {
        auto* note = new QLabel(GetText("tc_appprof9"), this);
        note->setWordWrap(true);
        note->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(note);
    }

    table_ = new QTableWidget(0, 2, this);
    table_->setHorizontalHeaderLabels({GetText("tc_appprof4"), GetText("tc_profile")});
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setAccessibleName(GetText("tc_appprof1"));
    layout->addWidget(table_);
    // Bindings go through AddRow, so a file that names one class twice in different case shows a
    // single row, and the later profile wins.
    for (const AppBinding& binding : profiles.bindings)
        AddRow(binding.windowClass, binding.profile);

    // A new binding: an open window's class, or one typed.
    auto* adding = new QHBoxLayout;
    application_ = new QComboBox(this);
    application_->setEditable(true);
    application_->addItems(openWindows);
    // addItems selects the first open window. Clearing the text leaves the box empty, so the
    // placeholder shows and no class is preselected.
    application_->setCurrentText(QString());
    application_->lineEdit()->setPlaceholderText(GetText("tc_appprof4"));
    application_->setAccessibleName(GetText("tc_appprof4"));
    application_->setMinimumWidth(220);
    profile_ = ProfileChoice(this);
    profile_->setAccessibleName(GetText("tc_profile"));
    add_ = new QPushButton(GetText("tc_appprof5"), this);
    remove_ = new QPushButton(GetText("tc_appprof6"), this);
    adding->addWidget(application_, 1);
    adding->addWidget(profile_);
    adding->addWidget(add_);
    adding->addWidget(remove_);
    layout->addLayout(adding);
    connect(add_, &QPushButton::clicked, this, &CAppProfilesDlg::AddTyped);
    // Return in the typed name adds it, as the Add button does.
    connect(application_->lineEdit(), &QLineEdit::returnPressed, this, &CAppProfilesDlg::AddTyped);
    connect(remove_, &QPushButton::clicked, this, [this] {
        // currentRow is -1 when no row is selected, and Remove then does nothing.
        if (const int row = table_->currentRow(); row >= 0)
            table_->removeRow(row);
    });

    auto* others = new QHBoxLayout;
    auto* othersLabel = new QLabel(GetText("tc_appprof7"), this);
    default_ = ProfileChoice(this, GetText("tc_appprof8"));
    // A missing default maps to the data 0, the none item. For a value outside 0..4, findData
    // gives -1, which leaves the box without a selection.
    default_->setCurrentIndex(default_->findData(profiles.defaultProfile.value_or(0)));
    othersLabel->setBuddy(default_);
    default_->setAccessibleName(GetText("tc_appprof7"));
    others->addWidget(othersLabel);
    others->addWidget(default_);
    others->addStretch();
    layout->addLayout(others);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(GetText("tc_ok"), QDialogButtonBox::AcceptRole);
    buttons->addButton(GetText("tc_cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(520, 420);
    application_->setFocus();
}

void CAppProfilesDlg::AddRow(const QString& windowClass, int profile)
{
    for (int row = 0; row < table_->rowCount(); ++row) {
        // Classes compare without case, so adding Foo changes the profile of an existing foo row
        // instead of adding a second row, and the row keeps its first spelling.
        if (table_->item(row, 0)->text().compare(windowClass, Qt::CaseInsensitive) == 0) {
            // Every row's combo box is created by this method, so the cast holds.
            auto* box = static_cast<QComboBox*>(table_->cellWidget(row, 1));
            box->setCurrentIndex(box->findData(profile));
            return;
        }
    }
    const int row = table_->rowCount();
    table_->insertRow(row);
    auto* name = new QTableWidgetItem(windowClass);
    // The class name is read-only. A row's profile is changed through its combo box or by adding
    // the class again.
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    table_->setItem(row, 0, name);
    QComboBox* box = ProfileChoice(table_);
    box->setCurrentIndex(box->findData(profile));
    // Each row's combo box is named after its class for accessibility tools.
    box->setAccessibleName(windowClass);
    table_->setCellWidget(row, 1, box);
}

void CAppProfilesDlg::AddTyped()
{
    // A scratch set: when BindApplication refuses the name, nothing is added and the typed text
    // stays in the box.
    AppProfiles check;
    // The file's own rule decides which names it can hold.
    if (!BindApplication(check, application_->currentText(), profile_->currentData().toInt()))
        return;
    // The class as BindApplication stored it goes into the table, not the raw typed text.
    AddRow(check.bindings.front().windowClass, check.bindings.front().profile);
    // The box is cleared only after a successful add.
    application_->setCurrentText(QString());
}

AppProfiles CAppProfilesDlg::Profiles() const
{
    AppProfiles profiles;
    profiles.follow = follow_->isChecked();
    // The data 0 is the none item, which leaves defaultProfile empty.
    if (const int n = default_->currentData().toInt(); n != 0)
        profiles.defaultProfile = n;
    // Each row passes through BindApplication again, so the returned set follows the same naming
    // rule as the file.
    for (int row = 0; row < table_->rowCount(); ++row)
        BindApplication(profiles, table_->item(row, 0)->text(),
                        static_cast<QComboBox*>(table_->cellWidget(row, 1))->currentData().toInt());
    return profiles;
}

void CAppProfilesDlg::Edit(QWidget* parent)
{
    // Only the X11 source lists the open windows. With other sources the picker starts empty and
    // names must be typed.
    const FocusSource source = DesktopFocusSource();
    QStringList classes;
    if (source == FocusSource::X11) {
        for (const FocusedWindow& window : X11FocusWatch::OpenWindows()) {
            // Windows without a class, this program's own windows and classes already listed are
            // skipped.
            if (!window.windowClass.isEmpty() && window.pid != QCoreApplication::applicationPid() &&
                !classes.contains(window.windowClass))
                classes.append(window.windowClass);
        }
    }
    // desktopTellsFocus is false only for FocusSource::None, and only then does the dialog show
    // its note.
    CAppProfilesDlg dialog(parent, LoadAppProfiles(AppProfilesFile()), classes, source != FocusSource::None);
    // Cancel returns here, before anything is written.
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString error;
    // On failure, the write error goes both to the log and to a message box after the tc_appprof10
    // text.
    if (!SaveAppProfiles(AppProfilesFile(), dialog.Profiles(), error)) {
        Log("Focus: cannot write %s: %s", AppProfilesFile().toUtf8().constData(), error.toUtf8().constData());
        CMsgDlg::Message(parent, GetText("tc_appprof10") + u'\n' + error);
    }
}

}  // namespace zorvan
