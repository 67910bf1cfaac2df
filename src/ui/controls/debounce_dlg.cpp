/*
 * The key page's debounce control draws a caption and the value in milliseconds over a skin
 * picture and owns two child buttons that lower or raise the value by one. The limits come from
 * the two low bytes of DebounceRange. Each step is sent through the page's setting port with
 * SetDebounce, and the shown value changes only when the outcome reports the change made.
 */
#include "ui/controls/debounce_dlg.h"

#include "app/configuration.h"
#include "profile/rules/profile_edits.h"
#include "skin/colour.h"
#include "skin/display_scale.h"
#include "skin/fonts.h"
#include "skin/picture_cache.h"
#include "skin/picture_ops.h"
#include "skin/skin_files.h"
#include "ui/controls/button_factory.h"
#include "ui/controls/png_btn.h"
#include "ui/controls/skin_accessibility.h"
#include "ui/dialogs/menu_dlg.h"
#include "ui/dialogs/msg_dlg.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace zorvan {
namespace {

constexpr int kTipThresholdLimit = 255;  // TipForDebounce from here on is a text position
// These rectangles are in normal-size skin pixels and are scaled where they are used.
const QRect kLowerButton(79, 5, 17, 20);
const QRect kRaiseButton(142, 5, 20, 20);
const QRect kValueText(97, 7, 44, 17);

int RangeLow(const AppOptions& o)
{
    // The low byte is the minimum and the next byte the maximum: a DebounceRange of 0x1E04 gives
    // the range 4 to 30.
    return o.DebounceRange & 0xFF;
}

int RangeHigh(const AppOptions& o)
{
    return (o.DebounceRange >> 8) & 0xFF;
}

}  // namespace

CDebounceDlg::CDebounceDlg(const PageContext& context, QWidget* page) : QWidget(page), context_(context)
{
    setGeometry(Scaled(kPlace));
    SetSpokenRole(this, QAccessible::Grouping);
    setAccessibleName(context_.Text("tc_adv_str21"));
    const QImage picture = LoadPicture(SkinFile(QStringLiteral("key_time.png")), SkinScale());
    // The picture is scaled smoothly to the control's scaled size.
    if (!picture.isNull())
        picture_ = SmoothlyScaledTo(picture, size());
    // Without the picture the buttons are hot areas over the texts.
    QImage face = picture_;
    // With no picture, a transparent face lets NewTextButton crop invisible pictures, so the
    // buttons still work as hot areas.
    if (face.isNull()) {
        face = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        face.fill(Qt::transparent);
    }
    // All three states use the same face, so hovering or pressing does not change how the button
    // looks.
    lower_ = NewTextButton(this, kLowerButton, face, face, face, QString());
    raise_ = NewTextButton(this, kRaiseButton, face, face, face, QString());
    lower_->setAccessibleName(QStringLiteral("Lower the debounce time"));
    raise_->setAccessibleName(QStringLiteral("Raise the debounce time"));
    connect(lower_, &CPngBtn::clicked, this, &CDebounceDlg::Lower);
    connect(raise_, &CPngBtn::clicked, this, &CDebounceDlg::Raise);
}

void CDebounceDlg::SetValue(int ms)
{
    value_ = ms;
    setAccessibleDescription(QStringLiteral("%1 ms").arg(ms));
    update();
}

void CDebounceDlg::Raise()
{
    CMenuDlg::CloseOpen();
    // At the maximum, Raise does nothing.
    if (value_ < RangeHigh(context_.options))
        Change(value_ + 1);
}

void CDebounceDlg::Lower()
{
    CMenuDlg::CloseOpen();
    const AppOptions& o = context_.options;
    if (value_ <= RangeLow(o))
        return;
    // A value at or under the tip's threshold is confirmed first.
    AskUser ask;
    // The test compares the threshold with the current value, not the target: with a threshold of
    // 8, going from 9 to 8 does not ask, but going from 8 to 7 does.
    if (o.TipForDebounce < kTipThresholdLimit && o.TipForDebounce >= value_)
        ask = [this] { return CMsgDlg::Confirm(this, context_.Text("tc_debounce_tips")); };
    Change(value_ - 1, ask);
}

void CDebounceDlg::Change(int ms, const AskUser& ask)
{
    // Without a device no change is attempted.
    if (context_.Device() == nullptr)
        return;
    // The QPointer lets the outcome callback see whether the control has been destroyed; if it
    // has, nothing is touched.
    QPointer<CDebounceDlg> self(this);
    context_.port.ChangeSetting([ms](EditTarget& t) { return SetDebounce(t.profile, ms, t.device, t.options); },
                                [self, ms](const ChangeOutcome& outcome) {
                                    // A refused or failed change leaves the old value on screen.
                                    if (self && outcome.Made())
                                        self->SetValue(ms);
                                },
                                ask);
}

void CDebounceDlg::mousePressEvent(QMouseEvent* event)
{
    CMenuDlg::CloseOpen();
    event->ignore();  // the page moves the window
}

void CDebounceDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!picture_.isNull())
        painter.drawImage(QPoint(0, 0), picture_);
    painter.setPen(ColourOf(context_.options.Txt_clr));
    painter.setFont(WindowFont(Scaled(14), 400));
    // The caption fills the strip to the left of the lower button and is centred in it.
    const QRect caption(0, 0, Scaled(kLowerButton.left()), height());
    painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, context_.Text("tc_adv_str21"));
    painter.drawText(Scaled(kValueText), Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("%1 ms").arg(value_));
}

}  // namespace zorvan
