#!/usr/bin/python3
"""The editor as a screen reader meets it, over the desktop's accessibility
bus (AT-SPI): names, the Tab chain and a keyboard-only edit, with real keys
from xdotool. Run by test_atspi.sh inside a session bus of its own."""
import re
import subprocess
import sys
import time

import pyatspi

INPUT_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_LIST,
    pyatspi.ROLE_TREE, pyatspi.ROLE_TABLE, pyatspi.ROLE_SLIDER,
}

faults = []


def fault(text):
    faults.append(text)
    print("FAULT:", text, flush=True)


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "60", *keys], check=True)
    time.sleep(0.25)


def children(acc):
    try:
        return [acc.getChildAtIndex(i) for i in range(acc.childCount)]
    except Exception:
        return []


def walk(acc):
    yield acc
    for child in children(acc):
        if child is not None:
            yield from walk(child)


def states(acc):
    try:
        return acc.getState()
    except Exception:
        return None


def showing(acc):
    s = states(acc)
    return s is not None and s.contains(pyatspi.STATE_SHOWING) and s.contains(pyatspi.STATE_VISIBLE)


def extents(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def inside(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return w > 0 and h > 0 and x >= ox and y >= oy and x + w <= ox + ow and y + h <= oy + oh


def describe(acc):
    return "%s %r" % (acc.getRoleName(), acc.name)


def application(pid, seconds=40):
    end = time.time() + seconds
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.5)
    sys.exit("the editor never reached the accessibility bus")


def main_frame(app, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        for acc in children(app):
            if acc is not None and acc.getRole() in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW) and showing(acc) \
                    and acc.name.startswith("Brisko Quarnel"):
                return acc
        time.sleep(0.5)
    for acc in children(app):
        print("top level:", describe(acc), states(acc) and states(acc).getStates())
    sys.exit("the editor's window never showed")


def check_names(frame):
    """Every shown control that takes input is named; no name is padded; the
    six footswitches carry the labels shown beside them."""
    frame_at = extents(frame)
    shown = [a for a in walk(frame) if showing(a) and inside(extents(a), frame_at)]
    labels = {a.name for a in shown if a.getRole() == pyatspi.ROLE_LABEL}
    for a in shown:
        name = a.name or ""
        if name != name.strip() or "  " in name or "\n " in name:
            fault("padded name: " + describe(a))
        if a.getRole() in INPUT_ROLES and not name.strip():
            # A combo box's own list and text are spoken as the box.
            parent = a.parent
            if parent is None or parent.getRole() != pyatspi.ROLE_COMBO_BOX:
                fault("no name: %s at %s" % (describe(a), extents(a)))
    switches = {}
    for a in shown:
        m = re.fullmatch(r"Switch ([1-6]), (.+)", a.name or "")
        if a.getRole() == pyatspi.ROLE_PUSH_BUTTON and m:
            switches[int(m.group(1))] = m.group(2)
    if sorted(switches) != [1, 2, 3, 4, 5, 6]:
        fault("footswitches heard: %r" % switches)
    for number, label in switches.items():
        if label not in labels:
            fault("switch %d is called %r, which no label shows" % (number, label))
    print("names: %d shown objects, footswitches %r" % (len(shown), switches), flush=True)


def focusable(frame):
    return [a for a in walk(frame) if states(a) is not None and states(a).contains(pyatspi.STATE_FOCUSABLE)]


def focused(candidates):
    """The control with the focus. Qt reports the current tab of a tab bar as
    focused all the time, and a tab widget with its bar: those count only
    when nothing else has the focus."""
    now = [a for a in candidates if states(a) is not None and states(a).contains(pyatspi.STATE_FOCUSED)]
    controls = [a for a in now if a.getRole() not in (pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_FILLER,
                                                      pyatspi.ROLE_PAGE_TAB_LIST)]
    bars = [a for a in now if a.getRole() == pyatspi.ROLE_PAGE_TAB_LIST]
    return (controls or bars or [None])[-1]


def check_tab_chain(frame, presses=35):
    """Tab never stops on a control that is not shown."""
    frame_at = extents(frame)
    candidates = focusable(frame)
    seen = []
    for _ in range(presses):
        key("Tab")
        now = focused(candidates)
        if now is None:
            fault("after Tab nothing has the focus (last: %s)" % (describe(seen[-1]) if seen else "-"))
            continue
        if not showing(now) or not inside(extents(now), frame_at):
            fault("Tab stops on %s, not shown (%s)" % (describe(now), extents(now)))
        seen.append(now)
    print("Tab: %d stops, %d different" % (len(seen), len({(a.name, extents(a)) for a in seen})), flush=True)


def tab_to(frame, name, limit=120):
    candidates = focusable(frame)
    for _ in range(limit):
        now = focused(candidates)
        if now is not None and now.name == name:
            return True
        key("Tab")
    fault("Tab never reached %r" % name)
    return False


def wait_for(app, role, seconds=15):
    end = time.time() + seconds
    while time.time() < end:
        for acc in children(app):
            if acc is not None and acc.getRole() == role and showing(acc):
                return acc
        time.sleep(0.3)
    return None


def hex_bytes(path):
    data = {}
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line.startswith(":") or line[7:9] != "00":
                continue
            count, address = int(line[1:3], 16), int(line[3:7], 16)
            for i in range(count):
                data[address + i] = int(line[9 + 2 * i:11 + 2 * i], 16)
    return data


def check_keyboard_edit(app, frame, start, saved):
    """Tab to "PC 5", Space, Tab to its name, type, Ctrl+S: the file saved
    differs from the start only in that name."""
    if not tab_to(frame, "Switch 5, PC 5"):
        return
    key("space")
    if not tab_to(frame, "name"):
        return
    subprocess.run(["xdotool", "type", "--delay", "80", "Lead"], check=True)
    key("ctrl+s")
    dialog = wait_for(app, pyatspi.ROLE_DIALOG) or wait_for(app, pyatspi.ROLE_FILE_CHOOSER)
    if dialog is None:
        fault("Ctrl+S opened no file dialog")
        return
    time.sleep(0.5)
    subprocess.run(["xdotool", "type", "--delay", "30", saved], check=True)
    key("Return")
    time.sleep(1.5)
    box = wait_for(app, pyatspi.ROLE_ALERT) or wait_for(app, pyatspi.ROLE_DIALOG)
    if box is not None:
        key("Return")
    try:
        after = hex_bytes(saved)
    except OSError:
        fault("nothing was saved at " + saved)
        return
    before = hex_bytes(start)
    changed = sorted(a for a in set(before) | set(after) if before.get(a) != after.get(a))
    runs = [a for a in before if bytes(before.get(a + i, 0) for i in range(4)) == b"PC 5"]
    ok = any(bytes(after.get(a + i, 0) for i in range(4)) == b"Lead" and all(a <= c < a + 4 for c in changed)
             for a in runs)
    if not ok or not changed:
        fault("the saved file differs at %r, not just in the name" % changed[:20])
    print("keyboard edit: %d bytes changed" % len(changed), flush=True)


def main():
    pid, start, saved = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    app = application(pid)
    # States as they are now, not as an event last left them.
    app.set_cache_mask(0)
    frame = main_frame(app)
    time.sleep(2)  # the rest of the window is built after its first paint
    window = subprocess.run(["xdotool", "search", "--sync", "--pid", str(pid), "--onlyvisible", "--name", "."],
                            capture_output=True, text=True).stdout.split()
    if window:
        subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], check=False)
    time.sleep(0.5)
    check_names(frame)
    check_tab_chain(frame)
    check_keyboard_edit(app, frame, start, saved)
    if faults:
        sys.exit("%d faults" % len(faults))
    print("all heard as expected")


main()
