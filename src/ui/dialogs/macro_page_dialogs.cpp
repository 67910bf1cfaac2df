/*
 * Fills the macro page's dialog functions with the program's skinned dialogs and the Qt file
 * dialogs, and turns a captured key combination into the one key code the macro editor stores.
 * Each function keeps `parent` and passes it to the dialog it opens, so every dialog opens over
 * the same widget.
 */
#include "ui/dialogs/macro_page_dialogs.h"

#include "app/modifier_keys.h"
#include "ui/dialogs/move_dlg.h"
#include "ui/dialogs/msg_dlg.h"

#include <QFileDialog>

namespace zorvan {

std::optional<unsigned> KeyOfCombination(const std::array<uint8_t, 4>& combination)
{
    // Index 1 holds the first captured key, so any real key wins over the modifiers held with it.
    if (combination[1] != 0)
        return combination[1];
    const uint8_t m = combination[0];
    // The order of these tests decides between several held modifiers: Ctrl+Shift alone gives left
    // Ctrl, and Alt+Win gives left Alt.
    if (m & modifier_kind::kCtrl.bits)
        return modifier_vk::kLeftCtrl;
    if (m & modifier_kind::kShift.bits)
        return modifier_vk::kLeftShift;
    if (m & modifier_kind::kAlt.bits)
        return modifier_vk::kLeftAlt;
    if (m & modifier_kind::kWin.bits)
        return modifier_vk::kLeftWin;
    return std::nullopt;
}

MacroPageDialogs StandardMacroPageDialogs(QWidget* parent)
{
    MacroPageDialogs d;
    d.message = [parent](const QString& text) { CMsgDlg::Message(parent, text); };
    d.confirm = [parent](const QString& text) { return CMsgDlg::Confirm(parent, text); };
    d.askText = [parent](const QString& prompt, int maxLength) { return CMsgDlg::AskText(parent, prompt, maxLength); };
    d.askNumber = [parent](const QString& prompt, int maxLength, int minimum, int maximum) {
        return CMsgDlg::AskNumber(parent, prompt, maxLength, minimum, maximum);
    };
    d.captureKey = [parent](const QString& title) -> std::optional<unsigned> {
        // No modifier check boxes and no single-key rule; a cancelled capture becomes nothing here
        // as well.
        const std::optional<Combo> combination = CMsgDlg::CaptureCombo(parent, title, false, false);
        return combination ? KeyOfCombination(*combination) : std::nullopt;
    };
    d.editMove = [parent](int x, int y) { return CMoveDlg::Edit(parent, x, y); };
    // The same filter serves import and export.
    const QString filter = QStringLiteral("qxm(*.qxm)");
    d.openMacroFile = [parent, filter] { return QFileDialog::getOpenFileName(parent, QString(), QString(), filter); };
    d.saveMacroFile = [parent, filter](const QString& proposed) {
        // `proposed` is given as the starting path and selected again below, so the dialog opens
        // on it with its name filled in.
        QFileDialog dialog(parent, QString(), proposed, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("qxm"));
        dialog.selectFile(proposed);
        // A save with no extension typed gets ".qxm" through the default suffix; a cancel, or an
        // accept with no file selected, gives an empty string.
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    };
    return d;
}

}  // namespace zorvan
