#!/usr/bin/env python3
"""Where on the screen a control is, as a screen reader finds it: waits
until the running program shows an enabled control of that name over AT-SPI
and prints the middle of its box in screen pixels, "X Y".

    atspi-point.py APP_NAME SECONDS NAME
"""
import sys
import time

import pyatspi


def walk(node, depth=0):
    if node is None or depth > 30:
        return
    yield node
    for i in range(node.childCount):
        try:
            child = node.getChildAtIndex(i)
        except Exception:  # a window closing meanwhile
            continue
        yield from walk(child, depth + 1)


def find(app_name, name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None or app.name != app_name:
            continue
        for node in walk(app):
            try:
                if node.name != name:
                    continue
                state = node.getState()
                if not state.contains(pyatspi.STATE_SHOWING) or \
                        not state.contains(pyatspi.STATE_ENABLED):
                    continue
                box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                if box.width > 0 and box.height > 0:
                    return box.x + box.width // 2, box.y + box.height // 2
            except Exception:
                continue
    return None


def main():
    app_name, seconds, name = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    end = time.monotonic() + seconds
    while True:
        at = find(app_name, name)
        if at:
            print(f"{at[0]} {at[1]}")
            return 0
        if time.monotonic() > end:
            print(f"no enabled control named {name!r} shown", file=sys.stderr)
            return 1
        time.sleep(0.3)


if __name__ == "__main__":
    sys.exit(main())
