#pragma once
// What a screen reader learns of the skinned controls, which draw themselves: each gets its
// role, name, state and value over the accessibility bus, as Qt's own widgets do.
//
// - CPngBtn: a push button; in toggle mode a check box, or a radio button in an exclusive
//   group; with their checked state. Press and toggle work through the bus too.
// - CComboBtn: a combo box whose value is the chosen item's text; its press opens the list.
// - CPngSlider (a slider's thumb, which takes the keyboard focus): a slider with its value,
//   minimum and maximum, named after its bar where it has no name of its own.
// - Any other widget given a role with SetSpokenRole (a page tab, a text, a picture), or
//   hidden with HideFromScreenReaders (decoration).
#include <QAccessible>
#include <QString>

#include <cstdint>

class QWidget;

namespace zorvan {

// Once at start-up, before the first window is shown.
void InstallSkinAccessibility();

// What `widget` is to a screen reader, in place of what its class says.
void SetSpokenRole(QWidget* widget, QAccessible::Role role);

// `widget` and what it holds are left out of what a screen reader reads.
void HideFromScreenReaders(QWidget* widget);

// The name of the plain colour nearest to `colour` (red in the low byte), such as "red" or
// "sky blue", for what a colour swatch says.
QString SpokenColour(int32_t colour);

}  // namespace zorvan
