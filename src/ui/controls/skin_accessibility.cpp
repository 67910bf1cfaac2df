/*
 * Gives the skinned widgets their accessibility interfaces through one factory. SkinFactory checks
 * the hidden property first, then the button, thumb and bar classes, then a role set with
 * SetSpokenRole; otherwise it returns null and Qt's own interfaces apply. Roles and hiding are
 * kept as dynamic properties and read each time an interface answers. SetSpokenRole and
 * HideFromScreenReaders drop any interface already made, so the factory runs again. SpokenColour
 * stands apart: it names a colour from its HSL lightness, saturation and hue.
 */
#include "ui/controls/skin_accessibility.h"

#include "skin/colour.h"
#include "ui/controls/combo_btn.h"
#include "ui/controls/png_btn.h"
#include "ui/controls/png_slider.h"
#include "ui/controls/png_slider_bar.h"

#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QWidget>

namespace zorvan {
namespace {

const char* const kRoleProperty = "zorvanSpokenRole";
const char* const kHiddenProperty = "zorvanHiddenFromScreenReaders";

// An unset property gives nothing, so callers fall back to the role the class implies.
std::optional<QAccessible::Role> SpokenRoleOf(const QObject* object)
{
    const QVariant role = object->property(kRoleProperty);
    if (!role.isValid())
        return std::nullopt;
    return QAccessible::Role(role.toInt());
}

// A button; a combo box also offers its chosen item as read-only text, which is how a screen
// reader hears the value of a combo box that cannot be typed into.
class SkinnedButton : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit SkinnedButton(CPngBtn* button) : QAccessibleWidget(button) {}

    // The text interface is offered only while the role is ComboBox, so a button given another
    // role with SetSpokenRole does not have it.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface && role() == QAccessible::ComboBox)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The range is half-open, mid(start, end - start), so text(0, characterCount()) is the whole
    // item text.
    QString text(int start, int end) const override { return Button()->text().mid(start, end - start); }
    int characterCount() const override { return int(Button()->text().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // The text is read-only with no caret or selection: these report nothing and ignore changes.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // The whole text counts as one run with no attributes.
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // The order decides: an explicit spoken role wins over the class, CComboBtn wins over toggle
    // mode, and a toggle is a radio button only inside an exclusive QButtonGroup.
    QAccessible::Role role() const override
    {
        if (const auto role = SpokenRoleOf(Button()))
            return *role;
        if (qobject_cast<const CComboBtn*>(Button()))
            return QAccessible::ComboBox;
        if (Button()->IsToggle())
            return Button()->group() && Button()->group()->exclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
        return QAccessible::Button;
    }

    QString text(QAccessible::Text kind) const override
    {
        const QAccessible::Role spoken = role();
        if (kind == QAccessible::Name) {
            const QString name = Button()->accessibleName();
            // A combo box without a name of its own is not named after its value.
            if (!name.isEmpty() || spoken == QAccessible::ComboBox)
                return name;
            // For roles other than ComboBox, the name falls back to the caption, so a captioned
            // button needs no accessible name.
            return Button()->text();
        }
        if (kind == QAccessible::Value && spoken == QAccessible::ComboBox)
            return Button()->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        switch (role()) {
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
            state.checkable = true;
            state.checked = Button()->isChecked();
            break;
        // PageTab only comes from SetSpokenRole; its checked state is reported as selected, not
        // checked.
        case QAccessible::PageTab:
            state.selectable = true;
            state.selected = Button()->isChecked();
            break;
        case QAccessible::ComboBox:
            state.hasPopup = true;
            break;
        case QAccessible::Button:
            state.pressed = Button()->isDown();
            break;
        default:
            break;
        }
        // Disabled() is the skin's own flag, added on top of the enabled state that the base
        // reports.
        if (Button()->Disabled())
            state.disabled = true;
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        // A disabled button offers only the base actions, and a StaticText role gets no press
        // action.
        if (!Button()->Disabled()) {
            switch (role()) {
            case QAccessible::CheckBox:
            case QAccessible::RadioButton: names << toggleAction(); break;
            case QAccessible::ComboBox: names << showMenuAction(); break;
            case QAccessible::StaticText: break;
            default: names << pressAction(); break;
            }
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        // Any name not offered right now, including every action while disabled, goes to the base,
        // so the bus cannot press a disabled button.
        if (Button()->Disabled() || !actionNames().contains(name)) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (name == showMenuAction()) {
            if (auto* combo = qobject_cast<CComboBtn*>(Button()))
                combo->OpenList();
        } else if (name == pressAction() || name == toggleAction()) {
            // Press and toggle both go through the button's click(), the same call for either
            // role.
            Button()->click();
        } else {
            QAccessibleWidget::doAction(name);
        }
    }

private:
    // The static_cast holds because SkinFactory builds this interface only for a CPngBtn.
    CPngBtn* Button() const { return static_cast<CPngBtn*>(widget()); }
};

class SkinnedSlider : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SkinnedSlider(CPngSlider* thumb) : QAccessibleWidget(thumb, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        // A thumb without a name of its own borrows its parent bar's name; SliderBar blanks the
        // bar's name, so it is heard once.
        if (kind == QAccessible::Name && Thumb()->accessibleName().isEmpty() && Thumb()->parentWidget())
            return Thumb()->parentWidget()->accessibleName();
        if (kind == QAccessible::Value)
            return QString::number(Thumb()->Value());
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return Thumb()->Value(); }
    // The limits are the table values at the model's first and last positions, not the positions
    // themselves.
    QVariant minimumValue() const override { return Model().ValueAt(Model().Minimum()); }
    QVariant maximumValue() const override { return Model().ValueAt(Model().Maximum()); }
    // The steps follow the slider's table of values: any value of it.
    QVariant minimumStepSize() const override { return 0; }

    // Moves the thumb as the keyboard does: the owner is asked first.
    void setCurrentValue(const QVariant& value) override
    {
        // A value the table does not hold gives no position and leaves the thumb where it is.
        if (const auto position = Model().PositionOf(value.toInt()))
            Thumb()->MoveTo(*position);
    }

private:
    CPngSlider* Thumb() const { return static_cast<CPngSlider*>(widget()); }
    const SliderModel& Model() const { return Thumb()->Model(); }
};

// A widget of the given role, or left out where it is decoration.
class SpokenWidget : public QAccessibleWidget {
public:
    SpokenWidget(QWidget* widget, QAccessible::Role role, bool hidden) : QAccessibleWidget(widget, role), hidden_(hidden) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // A hidden widget is marked invisible and reports no children, so everything it holds is
        // cut off as well.
        if (hidden_)
            state.invisible = true;
        return state;
    }

    int childCount() const override { return hidden_ ? 0 : QAccessibleWidget::childCount(); }

private:
    bool hidden_;
};

// A slider's bar only holds its thumbs, which say its name.
class SliderBar : public QAccessibleWidget {
public:
    explicit SliderBar(QWidget* bar) : QAccessibleWidget(bar) {}
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? QString() : QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* SkinFactory(const QString&, QObject* object)
{
    // Only widgets are handled; null lets Qt build its usual interface.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // Hidden is checked first, so it overrides even a button or a thumb.
    if (widget->property(kHiddenProperty).toBool())
        return new SpokenWidget(widget, QAccessible::NoRole, true);
    if (auto* button = qobject_cast<CPngBtn*>(object))
        return new SkinnedButton(button);
    if (auto* thumb = qobject_cast<CPngSlider*>(object))
        return new SkinnedSlider(thumb);
    if (qobject_cast<SliderBarBase*>(object))
        return new SliderBar(widget);
    // Any other widget is served only when SetSpokenRole gave it a role.
    if (const auto role = SpokenRoleOf(object))
        return new SpokenWidget(widget, *role, false);
    return nullptr;
}

}  // namespace

void InstallSkinAccessibility()
{
    // The flag keeps repeated calls from installing the factory a second time.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(SkinFactory);
}

namespace {

// A widget's interface made before it was given its role (while it was being constructed, with
// the bridge on) is dropped, so that the next question makes it anew.
void ForgetInterface(QWidget* widget)
{
    // queryAccessibleInterface may make and cache an interface; deleting it by id sends the next
    // query through the factory, which now sees the property.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}  // namespace

void SetSpokenRole(QWidget* widget, QAccessible::Role role)
{
    // The property stays on the widget, so every interface made for it later keeps this role.
    widget->setProperty(kRoleProperty, int(role));
    ForgetInterface(widget);
}

void HideFromScreenReaders(QWidget* widget)
{
    widget->setProperty(kHiddenProperty, true);
    ForgetInterface(widget);
}

// Checks run from dark to light: lightness under 0.12 is black whatever the hue; then low
// saturation or lightness over 0.92 gives white above 0.85, else grey; only the remaining colours
// are named by hue.
QString SpokenColour(int32_t colour)
{
    const QColor rgb = ColourOf(colour);
    const double lightness = rgb.lightnessF();
    if (lightness < 0.12)
        return QStringLiteral("black");
    if (rgb.hslSaturationF() < 0.2 || lightness > 0.92)
        return lightness > 0.85 ? QStringLiteral("white") : QStringLiteral("grey");
    // Hue sectors, in degrees, each up to the next one's start.
    static const std::pair<int, const char*> kHues[] = {
        {0, "red"},      {15, "orange"}, {45, "yellow"},   {70, "yellow green"}, {90, "green"},  {165, "cyan"},
        {195, "sky blue"}, {225, "blue"}, {255, "purple"}, {285, "magenta"},     {315, "pink"},  {345, "red"},
    };
    // The loop keeps the last sector whose start is at most the hue, which relies on ascending
    // starts: hue 200 ends on "sky blue", hue 350 on the second "red".
    const int hue = rgb.hslHue();
    const char* name = kHues[0].second;
    for (const auto& [start, sector] : kHues) {
        if (hue >= start)
            name = sector;
    }
    // A dark orange reads as brown: RGB (128, 64, 0) has hue 30 and lightness about 0.25.
    if (QLatin1String(name) == QLatin1String("orange") && lightness < 0.35)
        return QStringLiteral("brown");
    return QString::fromLatin1(name);
}

}  // namespace zorvan
