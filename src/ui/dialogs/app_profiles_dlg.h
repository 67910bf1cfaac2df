#pragma once
// CAppProfilesDlg: which on-board profile each application brings to the mouse when it has the
// focus, and the profile for every other window (profile/files/app_profiles). Applications are
// picked from the open windows or typed as their window class. OK writes the bindings file,
// which the running follower reads again; Cancel leaves it as it was. On a desktop that does not
// tell which window is in front, the dialog says so and names the ways that remain.
#include "profile/files/app_profiles.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace zorvan {

class CAppProfilesDlg : public QDialog {
    Q_OBJECT
public:
    // `openWindows`: the window classes of the open windows, for the picker.
    CAppProfilesDlg(QWidget* parent, const AppProfiles& profiles, const QStringList& openWindows,
                    bool desktopTellsFocus);

    // The bindings as the dialog shows them now.
    AppProfiles Profiles() const;

    // Shows the dialog for the bindings file and writes it on OK (a failure is shown).
    static void Edit(QWidget* parent);

    QComboBox* ApplicationBox() const { return application_; }
    QComboBox* ProfileBox() const { return profile_; }
    QPushButton* AddButton() const { return add_; }
    QTableWidget* Table() const { return table_; }

private:
    void AddRow(const QString& windowClass, int profile);
    void AddTyped();

    QCheckBox* follow_ = nullptr;
    QTableWidget* table_ = nullptr;
    QComboBox* application_ = nullptr;
    QComboBox* profile_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QComboBox* default_ = nullptr;
};

}  // namespace zorvan
