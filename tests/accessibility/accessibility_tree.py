#!/usr/bin/python3
"""What a screen reader hears of Kestrova, read on the real accessibility stack.

Starts an X server, a private session bus and at-spi2-core's bus launcher (which brings the
accessibility bus and its registry), runs the showcase on them with the given devices plugged and
reads the application's tree with pyatspi, as Orca does: every tab of the tab bar, then every
device's page (chosen in the strip as a person would, through the item's action). In every view it
counts the shown controls and names the faults:

  - a control (button, switch, pop-up, slider, text field, tab, list entry) without a name;
  - a switch (what a sighted person takes for one: the kit's 32-point-wide on/off picture) that is
    not a toggle with its checked state;
  - a pop-up that is not a combo box listing its entries;
  - a slider without a value.

On the pages named with --walk (one of each family) it also uses the keyboard and the mouse wheel
as a person does, through the X server: Tab goes round every control of the window in reading order
(each named, none twice, the settings column read from the top down), each control it reaches shows
the focus ring on the screen, Space turns the first switch and turns it back, and the wheel over a
slider nobody chose leaves the slider's value as it was.

With --check it exits non-zero when any view has a fault. --report FILE writes the counts and faults
as JSON.
"""

import argparse
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

CONTROL_ROLES = {
    "push button", "toggle button", "check box", "radio button", "combo box", "slider", "text",
    "password text", "page tab", "list item", "menu item", "spin button", "link", "entry",
}
TAB_NAMES = ["Devices", "Settings", "Messages", "Support", "Account"]
START_LIMIT_S = 120
SETTLE_LIMIT_S = 20


class Stack:
    """X server, session bus and accessibility bus of the run's own; stopped at exit."""

    def __init__(self, folder):
        self.folder = folder
        self.processes = []
        self.env = dict(os.environ)

    def start(self):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1000x24",
                                 "-nolisten", "tcp"], pass_fds=[write_end], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        self.processes.append(xvfb)
        os.close(write_end)
        ready, _, _ = select.select([read_end], [], [], 30)
        if not ready:
            raise RuntimeError("Xvfb did not start")
        display = os.read(read_end, 64).decode().strip()
        os.close(read_end)
        self.env["DISPLAY"] = ":" + display

        socket = os.path.join(self.folder, "bus")
        config = os.path.join(self.folder, "bus.conf")
        with open(config, "w") as out:
            out.write('<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"\n'
                      ' "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">\n'
                      "<busconfig><type>session</type><listen>unix:path=%s</listen><auth>EXTERNAL</auth>"
                      '<policy context="default"><allow send_destination="*" eavesdrop="true"/>'
                      '<allow eavesdrop="true"/><allow own="*"/></policy></busconfig>\n' % socket)
        bus = subprocess.Popen(["dbus-daemon", "--nofork", "--nosyslog", "--config-file=" + config],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(bus)
        wait_for(lambda: os.path.exists(socket), 30, "the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + socket
        for name in ("AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"):
            self.env.pop(name, None)
        launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=self.env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(launcher)

        def bus_answers():
            asked = subprocess.run(["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply", "/org/a11y/bus",
                                    "org.a11y.Bus.GetAddress"], env=self.env, capture_output=True, timeout=10)
            return asked.returncode == 0 and b"unix:" in asked.stdout

        wait_for(bus_answers, 30, "the accessibility bus did not start")
        # pyatspi finds the accessibility bus through the session bus, as the application does.
        os.environ.update({k: self.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")})
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)

    def run(self, command, extra_env):
        env = dict(self.env)
        env.update(extra_env)
        log = open(os.path.join(self.folder, "application.log"), "w")
        process = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT)
        self.processes.insert(0, process)
        return process

    def stop(self):
        for process in self.processes:
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
        for process in self.processes:
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def wait_for(condition, limit_s, failure):
    deadline = time.monotonic() + limit_s
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    raise RuntimeError(failure)


def has_state(node, state):
    return node.getState().contains(state)


def walk(node, pyatspi, depth=0):
    """The shown descendants of `node` (depth first)."""
    if depth > 60:
        return
    try:
        count = node.childCount
    except Exception:
        return
    for index in range(count):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        if child is None:
            continue
        try:
            if not has_state(child, pyatspi.STATE_SHOWING):
                continue
        except Exception:
            continue
        yield child
        yield from walk(child, pyatspi, depth + 1)


def extents(node, pyatspi):
    try:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return (box.x, box.y, box.width, box.height)
    except Exception:
        return None


def is_editable(node):
    try:
        node.queryEditableText()
        return True
    except Exception:
        return False


def looks_like_switch(node, pyatspi):
    box = extents(node, pyatspi)
    return box is not None and box[2] == 32 and box[3] in (16, 32)


def action_names(node):
    try:
        action = node.queryAction()
    except Exception:
        return []
    return [action.getName(index) for index in range(action.nActions)]


def press(node):
    action = node.queryAction()
    names = [action.getName(index) for index in range(action.nActions)]
    for wanted in ("Press", "press", "click", "Click", "SetFocus", "Toggle"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return True
    if names:
        action.doAction(0)
        return True
    return False


def click(node, pyatspi):
    """A click of the mouse at the middle of `node`, for a control that offers no action."""
    box = extents(node, pyatspi)
    if box is None:
        return False
    pyatspi.Registry.generateMouseEvent(box[0] + box[2] // 2, box[1] + box[3] // 2, "b1c")
    return True


RING = (0x16, 0x77, 0xD2)


def ring_pixels(box, env):
    """How many pixels of the focus ring's blue the screen shows in `box`."""
    x, y, width, height = box
    if width <= 0 or height <= 0 or x < 0 or y < 0:
        return 0
    raw = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, x, y), "-depth", "8",
                          "rgb:-"], env=env, capture_output=True, timeout=30).stdout
    count = 0
    for index in range(0, len(raw) - 2, 3):
        if all(abs(raw[index + c] - RING[c]) <= 24 for c in range(3)):
            count += 1
    return count


class FocusWatch:
    """The controls that take the focus, in order, as the accessibility bus tells them."""

    def __init__(self, pyatspi):
        from gi.repository import GLib
        self.pyatspi = pyatspi
        self.context = GLib.MainContext.default()
        self.focused = []
        pyatspi.Registry.registerEventListener(self.heard, "object:state-changed:focused")

    def heard(self, event):
        if event.detail1 == 1:
            self.focused.append(event.source)

    def pump(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            while self.context.pending():
                self.context.iteration(False)
            time.sleep(0.02)

    def press(self, keysym, count_before):
        self.pyatspi.Registry.generateKeyboardEvent(keysym, None, self.pyatspi.KEY_SYM)
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and len(self.focused) <= count_before:
            self.pump(0.05)
        return self.focused[-1] if len(self.focused) > count_before else None


TAB = 0xFF09
SPACE = 0x0020


def same(a, b):
    try:
        return a is not None and b is not None and a == b
    except Exception:
        return False


def keyboard_walk(frame, pyatspi, watch, env):
    """Tab round the window; the faults found."""
    faults = []
    cycle = []
    for _ in range(120):
        node = watch.press(TAB, len(watch.focused))
        if node is None:
            faults.append("Tab moved the focus nowhere")
            break
        if cycle and same(node, cycle[0]):
            break
        if any(same(node, seen) for seen in cycle):
            faults.append("Tab came back to %r before going round" % node.name)
            break
        cycle.append(node)
        name = (node.name or "").strip()
        role = node.getRoleName()
        if not name:
            faults.append("Tab reached a nameless %s" % role)
        box = extents(node, pyatspi)
        if len(cycle) >= 2:
            before = extents(cycle[-2], pyatspi)
            # Down the page, or along a line to the right: never back up one column.
            if before and box and before[0] < box[0] + box[2] and box[0] < before[0] + before[2] and \
                    box[1] + box[3] <= before[1]:
                faults.append("Tab went up from %r to %r" % (cycle[-2].name, name))
        if box and box[1] >= 0 and box[1] + box[3] <= 1000 and ring_pixels(box, env) < 8:
            faults.append("no focus ring on the screen around %s %r" % (role, name))
    else:
        faults.append("Tab did not come round in 120 presses")
    switches = [node for node in cycle if node.getRoleName() in ("check box", "toggle button")]
    for node in switches[:1]:
        while not same(watch.focused[-1] if watch.focused else None, node):
            if watch.press(TAB, len(watch.focused)) is None:
                break
        before = has_state(node, pyatspi.STATE_CHECKED)
        pyatspi.Registry.generateKeyboardEvent(SPACE, None, pyatspi.KEY_SYM)
        watch.pump(1.0)
        if has_state(node, pyatspi.STATE_CHECKED) == before:
            faults.append("Space did not turn the switch %r" % node.name)
        pyatspi.Registry.generateKeyboardEvent(SPACE, None, pyatspi.KEY_SYM)
        watch.pump(1.0)
    return len(cycle), faults


def wheel_over_slider(frame, pyatspi, watch):
    """The wheel over the first slider on the screen that has no focus; the faults found."""
    for node in walk(frame, pyatspi):
        if node.getRoleName() != "slider" or has_state(node, pyatspi.STATE_FOCUSED):
            continue
        box = extents(node, pyatspi)
        if not box or box[1] < 0 or box[1] + box[3] > 700 or not has_state(node, pyatspi.STATE_ENABLED):
            continue
        before = node.queryValue().currentValue
        for _ in range(5):
            pyatspi.Registry.generateMouseEvent(box[0] + box[2] // 2, box[1] + box[3] // 2, "b5c")
        watch.pump(1.0)
        after = node.queryValue().currentValue
        if after != before:
            return ["the wheel moved the slider %r from %s to %s" % (node.name, before, after)]
        return []
    return []


def survey(frame, pyatspi):
    """The counts and faults of what `frame` shows now."""
    counts = {}
    faults = []
    for node in walk(frame, pyatspi):
        try:
            role = node.getRoleName()
            name = (node.name or "").strip()
        except Exception:
            continue
        if role not in CONTROL_ROLES:
            continue
        if role in ("text", "password text") and not has_state(node, pyatspi.STATE_FOCUSABLE):
            continue  # a label: read as its text
        counts[role] = counts.get(role, 0) + 1
        where = extents(node, pyatspi)
        label = "%s %r at %s" % (role, name, where[:2] if where else "?")
        if not name:
            counts["nameless " + role] = counts.get("nameless " + role, 0) + 1
            faults.append("no name: " + label)
        if looks_like_switch(node, pyatspi) and role in ("push button", "toggle button", "check box"):
            counts["switches"] = counts.get("switches", 0) + 1
            # A toggle or a check box always tells its state: it is checked, or it is not.
            if role == "push button":
                counts["switches without state"] = counts.get("switches without state", 0) + 1
                faults.append("a switch with no on/off state: " + label)
        if role == "slider":
            try:
                node.queryValue().currentValue
            except Exception:
                faults.append("a slider with no value: " + label)
        if role == "combo box":
            entries = [node.getChildAtIndex(i) for i in range(node.childCount)]
            if not entries or not any((entry.name or "").strip() for entry in entries if entry is not None):
                counts["combo boxes without entries"] = counts.get("combo boxes without entries", 0) + 1
                faults.append("a pop-up that lists no entries: " + label)
    return counts, faults


def settle(frame, pyatspi):
    """Waits until two looks a second apart see the same controls (the page has read its device)."""
    previous = None
    deadline = time.monotonic() + SETTLE_LIMIT_S
    while time.monotonic() < deadline:
        now = sorted((node.getRoleName(), node.name or "", extents(node, pyatspi)) for node in walk(frame, pyatspi)
                     if node.getRoleName() in CONTROL_ROLES)
        if now == previous:
            return
        previous = now
        time.sleep(1.0)


def find(frame, pyatspi, predicate):
    return [node for node in walk(frame, pyatspi) if predicate(node)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--showcase", required=True)
    parser.add_argument("--device", action="append", default=[])
    parser.add_argument("--report")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--dump", action="store_true", help="print every shown node of every view")
    parser.add_argument("--walk", action="append", default=[], help="a device (its name in the strip) whose page "
                        "the keyboard and the wheel go through")
    options = parser.parse_args()

    folder = tempfile.mkdtemp(prefix="kestrova-a11y-")
    stack = Stack(folder)
    try:
        stack.start()
        import pyatspi  # after the buses are there: it connects when imported
        arguments = [options.showcase]
        for device in options.device:
            arguments += ["--device", device]
        home = os.path.join(folder, "home")
        os.makedirs(home)
        application = stack.run(arguments, {
            "QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "HOME": home,
            "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "detect_leaks=0"), "LANG": "C.UTF-8",
        })

        def main_frame():
            if application.poll() is not None:
                raise RuntimeError("the showcase ended early (exit %s)" % application.returncode)
            desktop = pyatspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                app = desktop.getChildAtIndex(index)
                if app is None or app.name != "Kestrova":
                    continue
                for window in app:
                    if window is not None and window.getRoleName() == "frame" and window.name == "Kestrova":
                        tabs = find(window, pyatspi, lambda n: (n.name or "") in TAB_NAMES)
                        if len(tabs) >= len(TAB_NAMES):
                            return window
            return None

        frame = wait_for(main_frame, START_LIMIT_S, "the application's window did not appear on the bus")
        views = {}
        watch = FocusWatch(pyatspi) if options.walk else None

        def look(view):
            settle(frame, pyatspi)
            views[view] = survey(frame, pyatspi)
            if options.dump:
                print("== " + view)
                for node in walk(frame, pyatspi):
                    text = ""
                    try:
                        text = node.queryText().getText(0, 60)
                    except Exception:
                        pass
                    print("  %-14s %-30r %-22s %r" % (node.getRoleName(), node.name, extents(node, pyatspi), text))

        def tab(name):
            return find(frame, pyatspi, lambda n: (n.name or "") == name and n.getRoleName() in CONTROL_ROLES)[0]

        for name in TAB_NAMES[1:]:
            press(tab(name))
            look("tab " + name)
        press(tab(TAB_NAMES[0]))
        settle(frame, pyatspi)

        # The strip's devices: named entries after the fix; before it, the 124 × 36 pills.
        def strip_items():
            items = {}
            for node in find(frame, pyatspi, lambda n: (extents(n, pyatspi) or (0, 0, 0, 0))[2:] == (124, 36)):
                items.setdefault(extents(node, pyatspi)[:2], node)  # the outermost at each place
            return [items[place] for place in sorted(items)]

        count = len(strip_items()) if options.device else 0
        if options.device and count == 0:
            look("devices tab")
        for index in range(count):
            item = strip_items()[index]
            if "Press" in action_names(item) or "Toggle" in action_names(item) or "SetFocus" in action_names(item):
                press(item)
            else:
                click(item, pyatspi)
            view = "device %d %s" % (index + 1, (item.name or "").strip() or "(no name)")
            look(view)
            if (item.name or "").strip() in options.walk:
                faults = wheel_over_slider(frame, pyatspi, watch)
                reached, walk_faults = keyboard_walk(frame, pyatspi, watch, stack.env)
                views[view][0]["reached with Tab"] = reached
                views[view][1].extend(faults + walk_faults)
        if not options.device:
            look("tab " + TAB_NAMES[0])
    finally:
        stack.stop()
        log = os.path.join(folder, "application.log")
        tail = open(log).read()[-4000:] if os.path.exists(log) else ""
        shutil.rmtree(folder, ignore_errors=True)

    totals = {}
    failed = False
    for view, (counts, faults) in views.items():
        for key, value in counts.items():
            totals[key] = totals.get(key, 0) + value
        print("%-40s %s" % (view, ", ".join("%s %d" % item for item in sorted(counts.items()))))
        for fault in faults:
            print("    " + fault)
            failed = True
    print("over %d views: %s" % (len(views), ", ".join("%s %d" % item for item in sorted(totals.items()))))
    if options.report:
        with open(options.report, "w") as out:
            json.dump({"views": {v: {"counts": c, "faults": f} for v, (c, f) in views.items()}, "totals": totals},
                      out, indent=2)
    if "AddressSanitizer" in tail or "runtime error" in tail:
        print(tail)
        return 1
    if options.check and failed:
        print("FAILED: controls a screen reader cannot tell")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
