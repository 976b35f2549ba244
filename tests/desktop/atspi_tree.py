"""The accessibility tree of a running program, as a screen reader walks it
over AT-SPI: shared by the desktop tests' AT-SPI scripts."""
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


def nodes_of(app_name):
    """Every node of the windows of the programs named app_name."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != app_name:
            continue
        yield from walk(app)
