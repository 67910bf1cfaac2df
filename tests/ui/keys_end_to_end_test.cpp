// The key page against the emulated mouse with its state file: a combination assigned through
// the window (menu, capture dialog) leaves the mouse's EEPROM exactly as `zorvanctl assign`
// leaves it for the same change.
#include "app/configuration.h"
#include "profile/rules/key_menu.h"
#include "ui/controls/png_btn.h"
#include "ui/live_device_port.h"
#include "ui/pages/key_dlg.h"
#include "ui/pages/key_menu_popup.h"
#include "ui/dialogs/menu_dlg.h"
#include "ui/dialogs/msg_dlg.h"
#include "ui/ui_fixture.h"
#include "ui/zorvan_dlg.h"

#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace zorvan;
using namespace zorvan::test;

namespace {

// zorvanctl over the emulated mouse of `state`; its standard output, empty on failure.
QString Zorvanctl(const QTemporaryDir& dir, const QString& state, const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME points at the temporary directory, so anything zorvanctl keeps under the home directory
    // stays inside it and is removed with it.
    env.insert(QStringLiteral("HOME"), dir.path());
    process.setProcessEnvironment(env);
    // Each run gets the build's app directory, its own data directory and the state file to
    // emulate, followed by the caller's arguments.
    process.start(UiFixture::BuildAppDir() + QStringLiteral("zorvanctl"),
                  QStringList{QStringLiteral("--app-dir"), UiFixture::BuildAppDir(), QStringLiteral("--data-dir"),
                              dir.filePath(QStringLiteral("cli-data")), QStringLiteral("--emulate=") + state} +
                      args);
    // A run that takes over 120000 ms (two minutes) or exits non-zero logs its standard error and
    // yields a null string, which the assign check below tests with isNull.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        qWarning("zorvanctl %s: %s", qPrintable(args.join(QLatin1Char(' '))),
                 qPrintable(QString::fromUtf8(process.readAllStandardError())));
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The OK button is found by its label text, so this relies on GetText giving the same string the
// dialog shows; null if no button matches.
CPngBtn* OkButton(QWidget* dialog)
{
    for (CPngBtn* button : dialog->findChildren<CPngBtn*>()) {
        if (button->Text() == GetText("tc_ok"))
            return button;
    }
    return nullptr;
}

}  // namespace

class KeysEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void combinationFromTheWindowIsWhatZorvanctlWrites();
};

void KeysEndToEndTest::combinationFromTheWindowIsWhatZorvanctlWrites()
{
    UiFixture fixture;
    QTemporaryDir dir;
    const QString windowMouse = dir.filePath(QStringLiteral("window.state"));
    const QString cliMouse = dir.filePath(QStringLiteral("cli.state"));
    // The page counts keys from 0 and zorvanctl from 1, so index 3 here is the "4" passed to
    // assign below.
    constexpr int kKey = 3;  // zorvanctl's key 4
    {
        BackendChoice choice;
        choice.emulate = true;
        choice.stateFile = windowMouse;
        QString error;
        const auto port = LiveDevicePort::Create(choice, &error);
        QVERIFY2(port, qPrintable(error));
        // The spy exists before the window starts reading, so the first profileRead is not missed.
        QSignalSpy profileRead(port.get(), &DevicePort::profileRead);
        CZorvanDlg window(*port, false, QStringLiteral("Zorvan"));
        QVERIFY(window.Init());
        window.ShowMainWindow();
        // The click waits until a profile has arrived and reading has stopped, so the key page
        // shows the mouse's data.
        QTRY_VERIFY_WITH_TIMEOUT(profileRead.count() >= 1 && !port->Reading(), 15000);
        auto* page = dynamic_cast<CKeyDlg*>(window.PageAt(CZorvanDlg::kKeyPage));
        QVERIFY(page);

        // The key's button opens the menu; the combination row opens the capture, where Ctrl
        // is ticked (ComboRec) and A pressed.
        QTest::mouseClick(page->KeyButton(kKey), Qt::LeftButton);
        CMenuDlg* menu = CMenuDlg::Current();
        QVERIFY(menu);
        // The row list is rebuilt the same way the popup builds it, so the combination row's index
        // matches its row in the open menu.
        const auto rows = KeyMenuForPopup(KeyMenuEntries(*port->CurrentDevice(), Options(), Config().sensors));
        const auto combo = std::find_if(rows.begin(), rows.end(), [](const MenuEntry& e) { return e.code == 0x020000A1; });
        QVERIFY(combo != rows.end());
        bool captured = false;
        // The release below may not return while the capture dialog's modal loop runs, so the
        // dialog is handled from a timer; if no modal dialog exists after 100 ms, nothing happens
        // and the wait for captured fails.
        QTimer::singleShot(100, [&captured] {
            auto* dialog = qobject_cast<CMsgDlg*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            QTest::mouseClick(dialog->ModifierBox(1), Qt::LeftButton);
            QTest::keyClick(dialog, Qt::Key_A);
            QTest::mouseClick(OkButton(dialog), Qt::LeftButton);
            captured = true;
        });
        const QPoint at = menu->RowRect(int(combo - rows.begin())).center();
        // Only a release is sent, at the centre of the combination row.
        QMouseEvent release(QEvent::MouseButtonRelease, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(menu, &release);
        QTRY_VERIFY_WITH_TIMEOUT(captured, 5000);
        // The choice counts only once the profile holds the combination code and the button shows
        // the new label.
        QTRY_COMPARE_WITH_TIMEOUT(port->CurrentProfile()->Key[0][kKey].dwFunID, 0x020000A1u, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(page->KeyButton(kKey)->Text(), QStringLiteral("Ctrl + A"), 3000);

        // Empty means no write has been reported yet; false means the write failed.
        std::optional<bool> written;
        port->AfterWrites([&written](const ChangeOutcome& outcome) { written = outcome.Made(); });
        QTRY_VERIFY_WITH_TIMEOUT(written.has_value(), 15000);
        QVERIFY(*written);
        // The emulated EEPROM is saved to window.state only after the port exits, and zorvanctl
        // reads it from there.
        port->Exit();
        QVERIFY(port->Backend().SaveState(&error));
    }
    // The same change is made on a separate, fresh state file through the command line.
    QVERIFY(!Zorvanctl(dir, cliMouse, {QStringLiteral("assign"), QStringLiteral("4"), QStringLiteral("combo"),
                                        QStringLiteral("Ctrl+A")})
                 .isNull());
    const QString fromWindow = Zorvanctl(dir, windowMouse, {QStringLiteral("dump-eeprom")});
    const QString fromCli = Zorvanctl(dir, cliMouse, {QStringLiteral("dump-eeprom")});
    // Without this check, two failed dumps would both be empty and compare equal.
    QVERIFY(!fromWindow.isEmpty());
    QCOMPARE(fromWindow, fromCli);  // zorvanctl changed the key, so the window did too
}

QTEST_MAIN(KeysEndToEndTest)
#include "keys_end_to_end_test.moc"
