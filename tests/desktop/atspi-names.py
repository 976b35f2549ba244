#!/usr/bin/env python3
"""What a screen reader hears: walks the accessibility tree of the running
program over AT-SPI and checks that every control shown has a name and that
the names given on the command line are among them.

    atspi-names.py APP_NAME SECONDS NAME...
"""
import sys
import time

import pyatspi

import atspi_tree

CONTROLS = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_SLIDER, pyatspi.ROLE_SPIN_BUTTON,
}


def heard(node):
    """What a screen reader announces a control as: the label it is
    labelled by (a list's own name is its value), else its name."""
    for relation in node.getRelationSet():
        if relation.getRelationType() != pyatspi.RELATION_LABELLED_BY:
            continue
        for i in range(relation.getNTargets()):
            label = relation.getTarget(i).name
            if label:
                return label
    return node.name or ""


def controls(app_name):
    """(role, heard name) of every control shown by the program's windows."""
    found = []
    for node in atspi_tree.nodes_of(app_name):
        try:
            if node.getRole() not in CONTROLS:
                continue
            if not node.getState().contains(pyatspi.STATE_SHOWING):
                continue
            found.append((node.getRoleName(), heard(node)))
        except Exception:
            continue
    return found


def main():
    app_name, seconds, wanted = sys.argv[1], float(sys.argv[2]), sys.argv[3:]
    end = time.monotonic() + seconds
    while True:
        found = controls(app_name)
        names = {name for _, name in found}
        missing = [w for w in wanted if w not in names]
        unnamed = [role for role, name in found if not name.strip()]
        if found and not missing and not unnamed:
            for role, name in found:
                print(f"{role}: {name}")
            return 0
        if time.monotonic() > end:
            for role, name in found:
                print(f"{role}: {name or '(no name)'}")
            print(f"missing: {missing}; unnamed controls: {len(unnamed)}", file=sys.stderr)
            return 1
        time.sleep(0.5)


if __name__ == "__main__":
    sys.exit(main())
