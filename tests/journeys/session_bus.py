"""The window on the user's session bus, asked with busctl as a script or a launcher asks it."""

import json
import os
import re
import subprocess

import layout as L
from driver import JourneyFailed, expect, expect_equal, journey, wait_for
from one_owner import RATE_250, wait_taken_back

NAME, PATH, INTERFACE = "org.zorvan.Zorvan", "/org/zorvan/Mouse", "org.zorvan.Mouse1"


def busctl(j, *args, check=True):
    """busctl on the journey's session bus; its JSON answer (None for an empty one)."""
    result = subprocess.run(["busctl", "--user", "--json=short", "--", *map(str, args)], env=j.desktop.environment(),
                            capture_output=True, text=True)
    if check and result.returncode != 0:
        raise JourneyFailed(f"busctl {' '.join(map(str, args))[:200]} failed: {result.stderr.strip()}")
    if not check:
        return result
    return json.loads(result.stdout) if result.stdout.strip() else None


def call(j, method, *signature_and_args, check=True):
    return busctl(j, "call", NAME, PATH, INTERFACE, method, *signature_and_args, check=check)


def prop(j, name):
    return busctl(j, "get-property", NAME, PATH, INTERFACE, name)["data"]


def call_with_long_text(j, method, text):
    """`method` with one text longer than a command line's argument may be (busctl takes its
    arguments from its command line), through GLib's D-Bus client: the error's message, or None
    when the call succeeded."""
    from gi.repository import Gio, GLib
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    bus = Gio.DBusConnection.new_for_address_sync(j.desktop.environment()["DBUS_SESSION_BUS_ADDRESS"], flags, None,
                                                  None)
    try:
        bus.call_sync(NAME, PATH, INTERFACE, method, GLib.Variant("(s)", (text,)), None, Gio.DBusCallFlags.NONE,
                      60000, None)
        return None
    except GLib.Error as error:
        return error.message
    finally:
        bus.close_sync(None)


def expect_refused(j, calls):
    """Each of `calls` ((method, signature, arguments...), message or None) gets an error reply
    that says its message, and the window runs on."""
    for args, message in calls:
        result = call(j, *args, check=False)
        what = f"{args[0]} {str(args[1:])[:80]}"
        expect(result.returncode != 0, f"{what} is refused")
        if message:
            expect(message in result.stderr, f"{what} says \"{message}\": {result.stderr.strip()}")
        expect(j.running(), "the window runs on")


def without_id(document):
    document = dict(document)
    document["record"] = {k: v for k, v in document["record"].items() if k != "id"}
    return document


@journey()
def the_window_on_the_session_bus(j):
    """What the window tells on the bus is the mouse's: the model, the active profile as
    `zorvanctl read --json` prints it. A launcher switches the on-board profile, the mouse's
    active-profile byte follows and the window says so by a signal. Hostile calls each get an
    error and change nothing, and the window runs on."""
    j.start()
    wait_for(lambda: prop(j, "Connected"), "the window to say the mouse is connected")
    expect_equal(prop(j, "Model"), "1a:01", "the model")
    expect(prop(j, "Name"), "the model's name")
    expect_equal(prop(j, "ActiveProfile"), 1, "the active profile")

    told = json.loads(call(j, "GetProfile")["data"][0])
    read = json.loads(j.ctl("--json", "read"))
    expect_equal(without_id(told), without_id(read), "the profile the bus gives")

    signals = subprocess.Popen(["dbus-monitor", f"type='signal',interface='{INTERFACE}'"],
                               env=j.desktop.environment(), stdout=subprocess.PIPE, text=True)
    try:
        wait_taken_back(j)
        call(j, "SetActiveProfile", "i", 3)
        wait_for(lambda: prop(j, "ActiveProfile") == 3, "the window to show profile 3")
        expect_equal(json.loads(j.ctl("--json", "read"))["profile"], 2, "the mouse's active profile")
    finally:
        signals.terminate()
        told_signals = signals.communicate(timeout=10)[0]
    expect(re.search(r"member=ProfileChanged\s+int32 3", told_signals), "the ProfileChanged signal with 3")

    hostile = [
        (("SetActiveProfile", "i", 9), "profile wants an on-board profile N = 1..4"),
        (("SetActiveProfile", "i", -2147483648), "profile wants an on-board profile N = 1..4"),
        (("SetActiveProfile", "s", "2"), None),
        (("SetActiveProfile", "s", "x" * 100000), None),
        (("GetProfile", "s", "x" * 100000), None),
        (("NoSuchMethod",), None),
    ]
    expect_refused(j, hostile)
    expect_equal(prop(j, "ActiveProfile"), 3, "the active profile after the hostile calls")

    installed = os.path.join(j.bin_dir, "..", "share", "dbus-1", "interfaces", f"{INTERFACE}.xml")
    with open(installed) as f:
        documented = set(re.findall(r'<(?:method|signal|property) name="(\w+)"', f.read()))
    table = subprocess.run(["busctl", "--user", "introspect", NAME, PATH, INTERFACE], capture_output=True, text=True,
                           env=j.desktop.environment()).stdout
    exported = {line.split()[0].lstrip(".") for line in table.splitlines() if line.startswith(".")}
    expect_equal(documented, exported, "the members the introspection file documents")
    j.quit()


def as_text(value):
    """A document or a state as text, for expect_equal's difference."""
    return json.dumps(value, indent=1, sort_keys=True)


def read_profile(j):
    """The active profile as `zorvanctl --json read` reads it (without the local store's id),
    once the window has the mouse back."""
    document = without_id(json.loads(j.ctl("--json", "read")))
    wait_taken_back(j)
    return document


def mouse_state(j):
    """What the mouse holds: the memory of its four on-board profiles and its active profile
    as read."""
    memory = [j.memory(profile=p) for p in (1, 2, 3, 4)]
    return memory, read_profile(j)


@journey()
def scripts_apply_back_up_and_restore_over_the_bus(j):
    """A script applies a changed profile document through the window: the mouse takes it and
    the window shows it. A backup made through the window and restored after a change brings the
    mouse back. Malformed, oversized, foreign or refused documents, wrong arguments and bad
    backup files each get an error, write nothing, and the window runs on."""
    j.start()
    wait_for(lambda: prop(j, "Connected"), "the window to say the mouse is connected")
    j.show_page(L.NAV_DPI, "DPI & Performance")

    document = json.loads(call(j, "GetProfile")["data"][0])
    level = document["record"]["dpi_levels"][1]
    dpi = 1300 if level["x"] != 1300 else 1400
    level["x"] = level["y"] = dpi
    document["record"]["polling_rate"] = RATE_250
    call(j, "Apply", "s", json.dumps(document))
    j.wait_shows(str(dpi))
    applied = read_profile(j)
    held = applied["record"]["dpi_levels"][1]["x"], applied["record"]["polling_rate"]
    expect(held == (dpi, RATE_250), f"the mouse holds level 2's DPI and the polling rate applied: {held}")
    expect_equal(as_text(without_id(json.loads(call(j, "GetProfile")["data"][0]))), as_text(applied),
                 "the profile the window has")

    backup = os.path.join(j.root, "mouse.zvb")
    call(j, "Backup", "s", backup)
    expect(os.path.getsize(backup) > 0, "the backup file is written")
    j.ctl("set", "rate", 1000)
    j.ctl("set", "dpi", 2, 800)
    wait_taken_back(j)
    expect(read_profile(j) != applied, "the change after the backup")
    call(j, "Restore", "s", backup)
    expect_equal(as_text(read_profile(j)), as_text(applied), "the profile after the restore")
    j.wait_shows(str(dpi))

    garbage = os.path.join(j.root, "garbage.zvb")
    with open(garbage, "wb") as f:
        f.write(os.urandom(4096))
    foreign = json.loads(call(j, "GetProfile")["data"][0])
    foreign["record"]["sensor"] += 1
    refused = json.loads(call(j, "GetProfile")["data"][0])
    refused["record"]["dpi_levels"][0]["x"] = refused["record"]["dpi_levels"][0]["y"] = 99999
    # Its folder would be a file: it cannot be made.
    unwritable = os.path.join(garbage, "mouse.zvb")
    before = mouse_state(j)
    hostile = [
        (("Apply", "s", '{"record": {"polling_rate": '), "not JSON"),
        (("Apply", "s", json.dumps(foreign)), "record.sensor: the document is for sensor"),
        (("Apply", "s", json.dumps(refused)), "record.dpi_levels[0]"),
        (("Apply", "s", '{"record": {"lod": "high"}}'), "record.lod: expected an integer; nothing was changed"),
        (("Apply", "i", 5), None),
        (("Apply",), None),
        (("Backup", "s", "mouse.zvb"), "absolute path"),
        (("Backup", "s", unwritable), "cannot write"),
        (("Backup", "as", 1, backup), None),
        (("Restore", "s", "mouse.zvb"), "absolute path"),
        (("Restore", "s", os.path.join(j.root, "no-such.zvb")), "nothing was written to the mouse"),
        (("Restore", "s", garbage), "nothing was written to the mouse"),
        (("Restore", "i", 1), None),
    ]
    expect_refused(j, hostile)
    for text, message in (("x" * 1000000, "not JSON"), ("x" * ((1 << 20) + 1), "larger than a profile document")):
        told = call_with_long_text(j, "Apply", text)
        expect(told and message in told, f"Apply of {len(text)} characters says \"{message}\": {told}")
        expect(j.running(), "the window runs on")
    expect_equal(as_text(mouse_state(j)), as_text(before), "the mouse after the refused calls")
    j.quit()

