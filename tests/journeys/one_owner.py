"""The window owns the mouse while it runs: zorvanctl commands borrow it from the window."""

import json
import threading

import layout as L
from driver import expect, expect_equal, journey, wait_for

# The stored polling rate of 250 Hz.
RATE_250 = 0x250


def wait_taken_back(j):
    """The window has the mouse again after the last loan and shows what it read then."""
    def back():
        log = j.log()
        lent, taken = log.rfind("Mouse lent"), log.rfind("Mouse taken back")
        if lent > taken:
            return False
        after = log[taken:]
        return "OnSyncOk" in after and "GetPower:" in after[after.index("OnSyncOk"):]
    wait_for(back, "the window to take the mouse back and read it")
    j.wait_no_message()


def profile_of(document):
    """A `read --json` document without the id the command's own local store gave the profile."""
    record = dict(json.loads(document)["record"])
    record.pop("id")
    return record


@journey()
def zorvanctl_beside_the_window(j):
    """Commands while the window runs borrow the mouse from it: reads side by side each give the
    mouse's true bytes, the window shows a command's change at once and never writes its older
    state back over it, and after the window ends the mouse holds it."""
    expected = j.reference(["set", "rate", 250], ["set", "dpi", 2, 1200], ["set", "ripple", "on"])
    j.start()
    j.show_page(L.NAV_DPI, "DPI & Performance")
    j.ctl("set", "rate", 250)
    j.ctl("set", "dpi", 2, 1200)
    wait_taken_back(j)
    j.wait_shows("1200")

    documents = [None] * 6
    def read(n):
        try:
            documents[n] = j.ctl("--json", "read")
        except Exception as error:  # noqa: BLE001  (told below, in the journey's thread)
            documents[n] = error
    readers = [threading.Thread(target=read, args=(n,)) for n in range(len(documents))]
    for reader in readers:
        reader.start()
    for reader in readers:
        reader.join()
    for document in documents:
        if isinstance(document, Exception):
            raise document
    profiles = [profile_of(document) for document in documents]
    for profile in profiles:
        expect_equal(profile, profiles[0], "a read beside the others")
    expect_equal(profiles[0]["polling_rate"], RATE_250, "the polling rate read")
    expect_equal(profiles[0]["dpi_levels"][1]["x"], 1200, "level 2's DPI read")

    wait_taken_back(j)
    j.click(*L.RIPPLE_BOX)  # a change in the window writes the settings area again
    j.quit()
    expect_equal(j.memory(), expected.memory(), "the mouse's memory")
    expect("Mouse lent" in j.log(), "the window lent the mouse")
