#!/usr/bin/python3
"""What a screen reader finds of one program over AT-SPI, for the system tests.

  atspi_reader.py tree PID               every node of the program's tree, one JSON object a line
  atspi_reader.py do PID NAME ACTION     does the action (by name, any letter case) of the node so named
  atspi_reader.py table PID NAME         the table so named as one JSON object: its counts, the heads of its
                                         columns and rows, and the name of every cell, row by row
  atspi_reader.py watch PID              prints the name changes and focus changes it hears, as JSON
                                         lines, after a line "ready", until it is stopped
"""
import json
import sys
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# The interface calls used here are the ones Debian 12's library offers; newer names would not run there.
warnings.filterwarnings("ignore", category=DeprecationWarning)


def application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def actions(node):
    if "Action" not in node.get_interfaces():
        return []
    return [Atspi.Action.get_action_name(node, i) for i in range(Atspi.Action.get_n_actions(node))]


def describe(node, path):
    states = node.get_state_set()
    extents = None
    if "Component" in node.get_interfaces():
        extents = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN)
    return {
        "path": path,
        "role": node.get_role_name(),
        "name": node.get_name() or "",
        "description": node.get_description() or "",
        "showing": states.contains(Atspi.StateType.SHOWING),
        "focused": states.contains(Atspi.StateType.FOCUSED),
        "actions": actions(node),
        "extents": [extents.x, extents.y, extents.width, extents.height] if extents else None,
    }


def walk(node, path="0"):
    yield node, path
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child, f"{path}/{i}")


def tree(pid):
    app = application(pid)
    if app is None:
        return 1
    for node, path in walk(app):
        print(json.dumps(describe(node, path)))
    return 0


def do(pid, name, wanted):
    app = application(pid)
    if app is None:
        return 1
    for node, _ in walk(app):
        if node.get_name() == name:
            for i, action in enumerate(actions(node)):
                if action.lower() == wanted.lower():
                    return 0 if Atspi.Action.do_action(node, i) else 1
            print(f"no action {wanted} on {name}: {actions(node)}", file=sys.stderr)
            return 1
    print(f"no node named {name}", file=sys.stderr)
    return 1


def table(pid, name):
    app = application(pid)
    if app is None:
        return 1
    for node, _ in walk(app):
        if node.get_name() == name and "Table" in node.get_interfaces():
            rows = Atspi.Table.get_n_rows(node)
            columns = Atspi.Table.get_n_columns(node)
            cells = []
            for row in range(rows):
                line = []
                for column in range(columns):
                    cell = Atspi.Table.get_accessible_at(node, row, column)
                    line.append(cell.get_name() if cell is not None else None)
                cells.append(line)
            print(json.dumps({
                "rows": rows,
                "columns": columns,
                "column_heads": [Atspi.Table.get_column_description(node, c) for c in range(columns)],
                "row_heads": [Atspi.Table.get_row_description(node, r) for r in range(rows)],
                "cells": cells,
            }))
            return 0
    print(f"no table named {name}", file=sys.stderr)
    return 1


def watch(pid):
    def heard(event):
        try:
            if event.source.get_process_id() != pid:
                return
            print(json.dumps({"type": event.type, "name": event.source.get_name() or "",
                              "detail1": event.detail1}), flush=True)
        except Exception as error:  # a node that is already gone tells nothing
            print(json.dumps({"type": "error", "name": str(error), "detail1": 0}), flush=True)

    listener = Atspi.EventListener.new(heard)
    for kind in ("object:property-change:accessible-name", "object:state-changed:focused"):
        listener.register(kind)
    print("ready", flush=True)
    Atspi.event_main()
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == "tree":
        return tree(int(argv[2]))
    if len(argv) == 5 and argv[1] == "do":
        return do(int(argv[2]), argv[3], argv[4])
    if len(argv) == 4 and argv[1] == "table":
        return table(int(argv[2]), argv[3])
    if len(argv) == 3 and argv[1] == "watch":
        return watch(int(argv[2]))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
