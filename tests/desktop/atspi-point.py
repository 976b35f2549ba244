#!/usr/bin/env python3
"""Where on the screen a control is, as a screen reader finds it: waits
until the running program shows an enabled control of that name over AT-SPI
and prints the middle of its box in screen pixels, "X Y".

    atspi-point.py APP_NAME SECONDS NAME
"""
import sys
import time

import pyatspi

import atspi_tree


def find(app_name, name):
    for node in atspi_tree.nodes_of(app_name):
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
