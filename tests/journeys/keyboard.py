"""Journeys by keyboard alone: every step is a key press (Tab, the arrow keys, Space, Enter,
Ctrl+number), the controls reached as a keyboard user reaches them; the accessibility bus only
tells where the focus is. The mouse then holds what zorvanctl writes for the same changes."""

import layout as L
from driver import expect_equal, journey, wait_for


def open_and_pick(j, rows_down):
    """Space opens the focused control's list; the arrow keys move `rows_down` rows into it
    (the first press comes to its first row) and Enter picks."""
    j.open_popup(lambda: j.key("space"))
    j.key(*["Down"] * rows_down, "Return")


def quit_by_keyboard(j):
    j.tab_to("Quit")
    j.key("space")
    j.wait_exit()


@journey(pid2=True)
def keyboard_only_buttons_dpi_and_lighting(j):
    """A key's function picked from its menu, a DPI level moved with the arrow keys, the
    polling rate, the lighting effect and a typed colour, all by keyboard."""
    expected = j.reference(["assign", 5, "middle"], ["set", "dpi", 3, 3200], ["set", "rate", 500],
                           ["light", "main", 1, "--colour", "0080FF"])
    j.start()
    j.key("ctrl+1", window=j.window())
    j.tab_to("Buttons 5: Back")
    open_and_pick(j, L.MENU.index("Middle click") + 1)
    j.wait_shows("Buttons 5: Middle click")

    j.key("ctrl+2")
    j.tab_to("DPI 3", role="slider")
    j.key(*["Right"] * 16)  # 1600 to 3200: the 15th to the 31st value of the sensor's table
    j.wait_shows("3200")
    j.tab_to("500 Hz")
    j.key("space")

    j.key("ctrl+4")
    j.tab_to("Effect")
    open_and_pick(j, L.EFFECTS.index("Static") + 1)
    j.wait_shows("Static")
    j.tab_to("Preset colour: red")
    j.key("Right", "space")  # the next cell: cyan
    j.wait_described("Chosen colour", "cyan")
    for field, value in (("R", "0"), ("G", "128"), ("B", "255")):
        j.tab_to(field)
        j.key("ctrl+a")
        j.type(value)
    quit_by_keyboard(j)
    expect_equal(j.memory(), expected.memory(), "the mouse's memory")


@journey()
def keyboard_only_macro(j):
    """A macro made, recorded and saved by keyboard, pages changed with Ctrl+Tab: the recording
    starts with Space on the record button and stops with Space there again; the keys typed in
    between are the macro."""
    j.start()
    j.key("ctrl+Tab", "ctrl+Tab", window=j.window())  # the buttons page, then DPI, then macros
    j.tab_to("New macro")
    j.key("space")
    dialog = j.dialog()
    j.type("Beta", window=dialog)
    j.key("Return", window=dialog)
    j.wait_no_message()
    j.tab_to("Start recording")
    j.key("space")
    j.wait_shows("Stop recording")
    j.key("x", "y")
    j.key("space")
    j.wait_shows("Start recording")
    j.tab_to("Save")
    j.key("space")
    wait_for(lambda: "Beta.qxm" in j.macro_files(), "the macro file Beta.qxm")
    quit_by_keyboard(j)
    expect_equal(j.macro_events("Beta"), [(0x58, 1), (0x58, 0), (0x59, 1), (0x59, 0)],
                 "the recorded events: the keys typed, neither Space")
