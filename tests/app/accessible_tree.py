# Reads the player's accessible tree as a screen reader does (AT-SPI through
# pyatspi), presses the panel's "Play" through its accessible action and waits for
# the LCD to say, in a name-changed event, that a track plays. Run by
# tests/app/accessibility_test.cpp on the test's own buses; prints one line per object:
#   node <depth>|<role>|<name>|<states>|<actions>|<labelled by>
# then "pressed Play", "lcd <name>", how many more name changes of the LCD came in the
# next 2.5 s of play, and "repeat checked" once REPEAT, pressed, says it is on. Exits 1
# with a "failed: ..." line when something does not come in time.
import sys
import time

import pyatspi
from gi.repository import GLib

DEADLINE_S = 20
QUIET_MS = 2500


def fail(message):
    print("failed: " + message, flush=True)
    sys.exit(1)


def wait_for(what, find, seconds=DEADLINE_S):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.1)
    fail("no " + what + " within %d s" % seconds)


def player_frame():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != "sonavel":
            continue
        for j in range(app.childCount):
            frame = app.getChildAtIndex(j)
            if frame is not None and frame.getRoleName() == "frame" and frame.name.startswith("Sonavel"):
                return frame
    return None


STATES = [(pyatspi.STATE_SENSITIVE, "sensitive"), (pyatspi.STATE_CHECKABLE, "checkable"),
          (pyatspi.STATE_CHECKED, "checked"), (pyatspi.STATE_FOCUSABLE, "focusable")]


def describe(acc):
    states = acc.getState()
    state_names = ",".join(name for state, name in STATES if states.contains(state))
    actions = ""
    try:
        action = acc.queryAction()
        actions = ",".join(action.getName(i) for i in range(action.nActions))
    except NotImplementedError:
        pass
    labels = []
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            labels += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return "|".join([acc.getRoleName(), acc.name, state_names, actions, ",".join(labels)])


def walk(acc, depth, visit):
    visit(acc, depth)
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, visit)


def find_named(root, role, name):
    found = []
    walk(root, 0, lambda acc, depth: found.append(acc) if acc.getRoleName() == role and acc.name == name else None)
    return found[0] if found else None


def find_lcd(root):
    # The LCD is the first child of the client area: a label before the buttons.
    for i in range(root.childCount):
        client = root.getChildAtIndex(i)
        if client is not None and client.getRoleName() == "filler" and client.childCount > 0:
            first = client.getChildAtIndex(0)
            return first if first is not None and first.getRoleName() == "label" else None
    return None


def main():
    frame = wait_for("player window on the accessibility bus", player_frame)
    display = wait_for("LCD", lambda: find_lcd(frame))

    def current_name():
        display.clear_cache()
        return display.name

    # The first poll of the drive registers the disc.
    wait_for("disc on the LCD", lambda: current_name() not in ("", "No disc"))
    walk(frame, 0, lambda acc, depth: print("node %d|%s" % (depth, describe(acc))))
    play = find_named(frame, "push button", "Play")
    if play is None:
        fail("no button Play")
    action = play.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        fail("Play has no Press action: %s" % names)
    # As a screen reader does, hear of the LCD's new name through its event.
    loop = GLib.MainLoop()
    heard = []

    def on_name(event):
        if event.source == display and (heard or event.source.name.startswith("Track ")):
            heard.append(event.source.name)
            if len(heard) == 1:
                # Listen on while the seconds run: they change the name quietly.
                GLib.timeout_add(QUIET_MS, loop.quit)

    pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
    action.doAction(names.index("Press"))
    print("pressed Play", flush=True)
    GLib.timeout_add_seconds(DEADLINE_S, loop.quit)
    loop.run()
    pyatspi.Registry.deregisterEventListener(on_name, "object:property-change:accessible-name")
    if not heard:
        fail("no name change of the LCD naming a playing track within %d s (it says %r)" % (DEADLINE_S, display.name))
    print("lcd " + heard[0], flush=True)
    print("lcd changes while playing %d" % (len(heard) - 1), flush=True)

    # A switch says that it is on: REPEAT pressed, its checked state is announced.
    repeat = find_named(frame, "push button", "Repeat")
    if repeat is None:
        fail("no button Repeat")
    loop = GLib.MainLoop()
    checked = []

    def on_checked(event):
        if event.source == repeat and event.detail1 == 1:
            checked.append(True)
            loop.quit()

    pyatspi.Registry.registerEventListener(on_checked, "object:state-changed:checked")
    repeat.queryAction().doAction(0)
    if not checked:  # the event may come while the press is answered
        GLib.timeout_add_seconds(DEADLINE_S, loop.quit)
        loop.run()
    pyatspi.Registry.deregisterEventListener(on_checked, "object:state-changed:checked")
    if not checked:
        fail("REPEAT pressed, no checked state announced within %d s" % DEADLINE_S)
    repeat.clear_cache()
    print("repeat " + ("checked" if repeat.getState().contains(pyatspi.STATE_CHECKED) else "not checked"), flush=True)


main()
