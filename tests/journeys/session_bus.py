"""The window on the user's session bus, asked with busctl as a script or a launcher asks it."""

import json
import os
import re
import subprocess

from driver import JourneyFailed, expect, expect_equal, journey, wait_for
from one_owner import wait_taken_back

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
    for args, message in hostile:
        result = call(j, *args, check=False)
        expect(result.returncode != 0, f"{args[0]} {args[1:2]} is refused")
        if message:
            expect(message in result.stderr, f"{args[0]} {args[1:]} says \"{message}\": {result.stderr.strip()}")
        expect(j.running(), "the window runs on")
    expect_equal(prop(j, "ActiveProfile"), 3, "the active profile after the hostile calls")

    installed = os.path.join(j.bin_dir, "..", "share", "dbus-1", "interfaces", f"{INTERFACE}.xml")
    with open(installed) as f:
        documented = set(re.findall(r'<(?:method|signal|property) name="(\w+)"', f.read()))
    table = subprocess.run(["busctl", "--user", "introspect", NAME, PATH, INTERFACE], capture_output=True, text=True,
                           env=j.desktop.environment()).stdout
    exported = {line.split()[0].lstrip(".") for line in table.splitlines() if line.startswith(".")}
    expect_equal(documented, exported, "the members the introspection file documents")
    j.quit()
