"""Profiles that follow the application in front: on an X11 desktop with a real window manager,
and through the KWin script's reports on KDE Plasma under Wayland."""

import json
import os
import subprocess
import time

from driver import expect, expect_equal, journey, wait_for
from one_owner import wait_taken_back
from session_bus import busctl

# Three applications of Debian's x11-apps that take the focus, each a window class of its own.
APPLICATIONS = {"XCalc": "xcalc", "Xedit": "xedit", "XLogo": "xlogo"}
# How long the focus stays before the profile follows it (seconds).
SETTLE = 0.3


def switches(j):
    """The profile switches the window made for the focus so far: (class, profile) each."""
    found = []
    for line in j.log().splitlines():
        if "Focus: " in line and " -> profile " in line:
            head, profile = line.split("Focus: ", 1)[1].rsplit(" -> profile ", 1)
            found.append((head.split(" (")[0], int(profile)))
    return found


def activate(j, windows, name):
    j.desktop.xdotool("windowactivate", "--sync", windows[name])


def mouse_profile(j):
    """The mouse's active on-board profile, 1..4, as zorvanctl reads it from the mouse."""
    profile = json.loads(j.ctl("--json", "read"))["profile"] + 1
    wait_taken_back(j)
    return profile


@journey()
def profiles_follow_the_application_in_front(j):
    """Bound with zorvanctl while the window runs, each application brings its on-board profile
    to the mouse once it has the focus, every other window the default. Windows passed on the
    way (alt-tab) switch nothing; the program's own window and a focus after `follow off`
    leave the profile as it is. The dialog of the buttons page binds an application too."""
    j.desktop.start_window_manager()
    j.start()
    programs = [subprocess.Popen([program], env=j.desktop.environment(), stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL) for program in APPLICATIONS.values()]
    try:
        windows = {name: j.desktop.xdotool("search", "--sync", "--class", f"^{name}$").split()[0]
                   for name in APPLICATIONS}
        # Bound while the program's own window is in front, which switches nothing.
        j.desktop.xdotool("windowactivate", "--sync", j.window())
        bind = [("add", "XCalc", 3), ("add", "xedit", 2), ("default", 1), ("follow", "on")]
        for command in bind:
            j.ctl("app-profile", *command, data_dir=j.data_dir)
        listed = json.loads(j.ctl("--json", "app-profile", "list", data_dir=j.data_dir))
        expect_equal(listed, {"follow": True, "default": 1,
                              "bindings": [{"class": "XCalc", "profile": 3}, {"class": "xedit", "profile": 2}]},
                     "the bindings zorvanctl lists")
        wait_for(lambda: "Focus: follow=1" in j.log(), "the window to read the bindings")

        reads = j.log_count("OnSyncOk")
        activate(j, windows, "XCalc")
        wait_for(lambda: ("XCalc", 3) in switches(j), "the switch to XCalc's profile")
        # The profile's read that follows the switch leaves the application in front.
        j.wait_read(reads)
        after = j.log()
        after = after[after.rindex("-> profile 3"):]
        expect("Focus: zorvan (zorvan) in front" not in after, "the application keeps the focus during the read")
        expect_equal(mouse_profile(j), 3, "the mouse's profile with XCalc in front")

        # Xedit only passed on the way to XLogo, which is bound to nothing: the default.
        before = len(switches(j))
        activate(j, windows, "Xedit")
        activate(j, windows, "XLogo")
        wait_for(lambda: len(switches(j)) > before, "the switch for XLogo")
        expect_equal(switches(j)[before:], [("XLogo", 1)], "the switches while passing Xedit")
        expect_equal(mouse_profile(j), 1, "the mouse's profile with XLogo in front")

        activate(j, windows, "Xedit")
        wait_for(lambda: ("Xedit", 2) in switches(j), "the switch to Xedit's profile (bound as xedit)")
        expect_equal(mouse_profile(j), 2, "the mouse's profile with Xedit in front")

        # The program's own window, then a bound application with following turned off.
        before = len(switches(j))
        j.desktop.xdotool("windowactivate", "--sync", j.window())
        time.sleep(2 * SETTLE)
        j.ctl("app-profile", "follow", "off", data_dir=j.data_dir)
        wait_for(lambda: "Focus: follow=0" in j.log(), "the window to read the bindings again")
        activate(j, windows, "XCalc")
        time.sleep(2 * SETTLE)
        expect_equal(mouse_profile(j), 2, "the mouse's profile after follow off")
        expect_equal(switches(j)[before:], [], "the switches for the program's own window and after follow off")

        # In the dialog of the buttons page: following on again, XLogo typed and bound to 4.
        j.click_control("Per application…")
        dialog = j.dialog("^Profiles per application")
        j.type("XLogo", window=dialog)
        j.key("Tab", "Down", "Down", "Down")
        j.click_control("Add")
        j.click_control("Switch the on-board profile with the application in front")
        j.click_control("OK")
        wait_for(lambda: "Focus: follow=1, default=1, 3 applications" in j.log(), "the window to follow the dialog")
        activate(j, windows, "XLogo")
        wait_for(lambda: ("XLogo", 4) in switches(j), "the switch to XLogo's new profile")
        expect_equal(mouse_profile(j), 4, "the mouse's profile with XLogo in front")
    finally:
        for program in programs:
            program.terminate()
    j.quit()
    expect_equal(json.loads(j.ctl("--json", "app-profile", "list", data_dir=j.data_dir))["bindings"][-1],
                 {"class": "XLogo", "profile": 4}, "the binding the dialog made, after the program ended")


@journey()
def profiles_follow_kwin_reports(j):
    """On KDE Plasma under Wayland the window installs a KWin script that reports each
    activated window over the session bus; a report of a bound application switches the
    mouse's profile as the X11 focus does, and a report of the program's own process does not.
    A focus while the mouse is off takes effect when the mouse comes back."""
    plasma = {"XDG_SESSION_TYPE": "wayland", "XDG_CURRENT_DESKTOP": "KDE"}
    j.start(extra_env=plasma)
    j.ctl("app-profile", "add", "Steam", 4, data_dir=j.data_dir)
    j.ctl("app-profile", "follow", "on", data_dir=j.data_dir)
    script = os.path.join(j.home, ".local", "share", "kwin", "scripts", "zorvan-focus")
    wait_for(lambda: os.path.exists(os.path.join(script, "contents", "code", "main.js")), "the KWin script")
    with open(os.path.join(script, "contents", "code", "main.js")) as f:
        expect('"/org/zorvan/Focus", "org.zorvan.Focus1", "Activated"' in f.read(), "the script reports to the window")
    with open(os.path.join(script, "metadata.json")) as f:
        expect_equal(json.load(f)["KPlugin"]["Id"], "zorvan-focus", "the script's plugin id")

    def report(name, window_class, pid):
        busctl(j, "call", "org.zorvan.Zorvan", "/org/zorvan/Focus", "org.zorvan.Focus1", "Activated", "ssss",
               name, window_class, "a window", pid)

    j.ctl("app-profile", "default", 2, data_dir=j.data_dir)
    report("zorvan", "zorvan", j.process.pid)
    time.sleep(2 * SETTLE)
    report("steam", "Steam", 4242)
    wait_for(lambda: ("Steam", 4) in switches(j), "the switch to Steam's profile")
    expect_equal(mouse_profile(j), 4, "the mouse's profile with Steam in front")
    expect_equal(switches(j), [("Steam", 4)], "the switches (none for the program's own window)")

    # Another window in front while the mouse is off: its profile follows once the mouse is back.
    j.ctl("emulator", "link", "off")
    j.wait_shows("switch it on")  # the window says the mouse does not answer
    report("konsole", "org.kde.konsole", 4343)
    time.sleep(2 * SETTLE)
    expect_equal(switches(j), [("Steam", 4)], "the switches while the mouse is off")
    j.ctl("emulator", "link", "on")
    wait_for(lambda: ("org.kde.konsole", 2) in switches(j), "the switch once the mouse is back")
    expect_equal(mouse_profile(j), 2, "the mouse's profile with the default in front")
