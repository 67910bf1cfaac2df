"""What a screen reader reads: each page of the window and a dialog, read through the
accessibility bus, against a table of role, name and value per control (the emulated Strix
with its default profile)."""

import layout as L
from driver import expect_equal, journey, wait_for

# The window around the pages: title buttons, language, page tabs, status, battery.
FRAME = [
    ("push button", "Minimise", ""),
    ("push button", "Quit", ""),
    ("push button", "About Zorvan", ""),
    ("combo box", "Language", "English"),
    ("page tab", "Buttons", ""),
    ("page tab", "DPI & Performance", ""),
    ("page tab", "Macros", ""),
    ("page tab", "Lighting", ""),
    ("push button", "Zorvan Strix", ""),
    ("label", "Battery 100 %", ""),
]

BUTTONS = [("push button", f"Buttons {n}: {function}", "") for n, function in enumerate(
    ["Left click", "Right click", "Middle click", "Forward", "Back", "DPI up", "DPI down", "Profile switch"], 1)] + [
    ("combo box", "Profile", "Profile 1"),
    ("push button", "Per application\u2026", ""),
    ("push button", "Restore defaults", ""),
    ("push button", "Export", ""),
    ("push button", "Import", ""),
    ("panel", "Debounce", ""),
    ("push button", "Lower the debounce time", ""),
    ("push button", "Raise the debounce time", ""),
    ("image", "Mouse picture", ""),
]

DPI_LEVELS = [(400, "red"), (800, "orange"), (1600, "yellow"), (2400, "green"), (3200, "sky blue"), (5000, "purple")]
DPI = [row for level, (dpi, _) in enumerate(DPI_LEVELS, 1) for row in (
    ("slider", f"DPI {level}", f"{dpi}"),
    ("push button", f"DPI {level} colour", ""),
    ("push button", f"DPI {level}", ""),
    ("push button", f"{dpi}", ""),
)] + [
    ("combo box", "DPI levels", "6"),
    ("radio button", "125 Hz", ""),
    ("radio button", "250 Hz", ""),
    ("radio button", "500 Hz", ""),
    ("radio button", "1000 Hz", ""),
    ("check box", "Ripple control", ""),
    ("check box", "Angle snapping", ""),
    ("combo box", "DPI light", "Breathing"),
    ("slider", "Speed", "3"),
]

MACROS = [
    ("check box", "Start recording", ""),
    ("check box", "Record delays", ""),
    ("radio button", "Repeat count", ""),
    ("radio button", "Repeat until pressed again", ""),
    ("radio button", "Repeat while held", ""),
    ("text", "Repeat count", "1"),
    ("push button", "Insert event", ""),
    ("push button", "New macro", ""),
    ("push button", "Delete", ""),
    ("push button", "Edit event", ""),
    ("push button", "Delete", ""),
    ("tree", "Macros", ""),
    ("tree", "Events", ""),
]

LIGHTING = [
    ("combo box", "Effect", "Wave"),
    ("slider", "Brightness", "10"),
    ("slider", "Speed", "8"),
    ("label", "10", ""),
    ("label", "8", ""),
    ("check box", "Light off while moving", ""),
    ("combo box", "Sleep after", "5 min"),
    ("color chooser", "Colour field", ""),
] + [("push button", f"Preset colour: {name}", "") for name in (
    "red", "cyan", "green", "magenta", "yellow", "orange", "blue",
    "pink", "sky blue", "purple", "white", "yellow green", "orange", "pink")]

PAGES = [(L.NAV_KEYS, "Buttons", BUTTONS), (L.NAV_DPI, "DPI & Performance", DPI), (L.NAV_MACROS, "Macros", MACROS),
         (L.NAV_LIGHTING, "Lighting", LIGHTING)]

# Containers and unnamed objects a screen reader passes over.
SILENT = {"application", "filler"}


def spoken_rows(j):
    """(role, name, value) of every showing control of the program, in tree order, without
    the containers a screen reader passes over."""
    return [(role, name, value) for role, name, value, _ in j.accessible().spoken("zorvan")
            if role not in SILENT and not (role == "panel" and not name)]


@journey()
def screen_reader_reads_every_page(j):
    """Each page read as a screen reader reads it: the window's frame, then the page's controls,
    each with its role, name and value (a combo box's chosen item, a slider's value, a text
    field's text); the page tab of the page shown is the selected one."""
    j.start()
    for navigation, title, controls in PAGES:
        j.show_page(navigation, title)
        rows = spoken_rows(j)
        expect_equal(rows[:len(FRAME)], FRAME, f"the window's frame on the {title} page")
        expect_equal(rows[len(FRAME):], controls, f"the {title} page")
        selected = j.accessible().selected_tabs("zorvan")
        expect_equal(selected, [title], f"the selected page tab on the {title} page")

    # A question is an alert, named by its title and saying its text; its buttons are push buttons.
    j.show_page(L.NAV_KEYS, "Buttons")
    j.click_control("Restore defaults")
    alerts = wait_for(lambda: [(name, description) for role, name, _, description in j.accessible().spoken("zorvan")
                               if role == "alert"], "the question as an alert")
    expect_equal(len(alerts), 1, "one alert")
    expect_equal(alerts[0], ("Note", "Restore the default settings of the mouse? Your changes will be lost."),
                 "the question's title and text")
    j.answer(alerts[0][1], "Cancel")
    j.quit()
