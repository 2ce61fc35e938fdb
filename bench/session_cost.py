#!/usr/bin/env python3
"""What one more session costs, on a virtual display of its own with a throwaway home. Prints two lines:

- memory: the app's resident set with 1 session and with 1 + --extra sessions (started through the
  helper, each settled), per extra session, against bare terminal widget tabs of the same size and
  scroll-back (bench/baselines/BareTerminals with 1 and with 1 + --extra tabs) (goal 1.1x);
- start: from a split request on the control socket to the session's tool running (the moment the
  tool's first instruction ran, on the monotonic clock), against the same tool spawned directly through
  the login shell on a pseudo-terminal of its own (goal 1.2x).

The session's tool waits for input: it has only to start."""

import json
import os
import socket
import subprocess
import time
from pathlib import Path

import benchlib
from startup_window import resident_megabytes, settle

# The tool prints its resume line, as agent tools do, so no transcript search runs after it starts.
TOOL = ('echo "To continue later: claude --resume $(cat /proc/sys/kernel/random/uuid)"; '
        "exec {writer} --started-file {reports}/started.$$ --bytes 0 --ready-file {reports}/ready.$$ --then-idle")
# The same tool without the resume line, for the start: its first instruction is the measured moment.
START_TOOL = "exec {writer} --started-file {reports}/started.$$ --bytes 0 --ready-file {reports}/ready.$$ --then-idle"
MEMORY_GOAL = 1.1
START_GOAL = 1.2


def started_moments(workspace):
    return {path.name: int(path.read_text()) / 1e9 for path in workspace.files("started")}


def wait_new_start(workspace, known):
    """The monotonic moment a tool started that is not among `known` (names)."""
    found = {}

    def arrived():
        found.update({name: moment for name, moment in started_moments(workspace).items() if name not in known})
        return bool(found)
    benchlib.wait_for(arrived, 30, "the session's tool")
    name, moment = next(iter(found.items()))
    known.add(name)
    return moment


def split(socket_path, title, directory):
    request = {"command": "split", "prompt": "benchmark", "title": title, "callerDirectory": str(directory)}
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as connection:
        connection.connect(str(socket_path))
        connection.sendall(json.dumps(request).encode() + b"\n")
        answer = b""
        while chunk := connection.recv(4096):
            answer += chunk
    if b'"error"' in answer:
        benchlib.fail("a split was refused: " + answer.decode(errors="replace").strip())


def app_memory(options, display, extra):
    """(MB with 1 session, MB with 1 + extra, terminal size (rows, columns))."""
    workspace = benchlib.Workspace(options, display, TOOL)
    app = None
    try:
        app, socket_path = benchlib.start_app(workspace)
        benchlib.start_session(workspace, app, socket_path, "bench 1")
        benchlib.wait_for(lambda: len(workspace.files("ready")) >= 1, 30, "the first session's tool")
        settle(app.pid)
        one = resident_megabytes(app.pid)
        for index in range(extra):
            benchlib.start_session(workspace, app, socket_path, f"bench {index + 2}")
        benchlib.wait_for(lambda: len(workspace.files("ready")) >= 1 + extra, 60, "the sessions' tools")
        settle(app.pid)
        return one, resident_megabytes(app.pid), max(benchlib.terminal_sizes(workspace))
    finally:
        if app:
            benchlib.stop(app)
        workspace.remove()


def bare_memory(options, display, count, size):
    workspace = benchlib.Workspace(options, display, TOOL)
    process = None
    try:
        process = benchlib.start_bare_terminals(workspace, count, size)
        benchlib.wait_for(lambda: len(workspace.files("ready")) >= count, 60, "the bare terminals' tools")
        settle(process.pid)
        return resident_megabytes(process.pid)
    finally:
        if process:
            benchlib.stop(process)
        workspace.remove()


def app_starts(options, display, count):
    """Seconds from each of `count` split requests to its tool running."""
    workspace = benchlib.Workspace(options, display, START_TOOL)
    app = None
    try:
        app, socket_path = benchlib.start_app(workspace)
        # The first session pays for what a process loads once; it is not counted.
        benchlib.start_session(workspace, app, socket_path, "warm-up")
        known = set()
        wait_new_start(workspace, known)
        times = []
        for index in range(count):
            settle(app.pid)
            sent = time.monotonic()
            split(socket_path, f"bench {index}", workspace.home)
            times.append(wait_new_start(workspace, known) - sent)
        return times
    finally:
        if app:
            benchlib.stop(app)
        workspace.remove()


def direct_starts(options, display, count):
    """Seconds from each of `count` spawns of the tool through the login shell to its tool running."""
    workspace = benchlib.Workspace(options, display, START_TOOL)
    children = []
    try:
        known = set()
        shell = workspace.environment["SHELL"]
        for _ in range(count):
            primary, secondary = os.openpty()
            sent = time.monotonic()
            children.append(subprocess.Popen([shell, "-l", "-c", str(workspace.tool)], env=workspace.environment,
                                             cwd=workspace.home, stdin=secondary, stdout=secondary, stderr=secondary,
                                             start_new_session=True))
            moment = wait_new_start(workspace, known)
            os.close(secondary)
            children[-1].primary = primary
            children[-1].started = moment - sent
        return [child.started for child in children]
    finally:
        for child in children:
            benchlib.stop(child)
            if hasattr(child, "primary"):
                os.close(child.primary)
        workspace.remove()


def main():
    options = benchlib.arguments(__doc__, lambda parser: (
        parser.add_argument("--extra", type=int, default=20, help="sessions added after the first"),
        parser.add_argument("--starts", type=int, default=10, help="session starts timed per round")))
    if not (options.bench / "BareTerminals").exists():
        benchlib.fail("the BareTerminals baseline is missing from the build")
    rounds = max(options.rounds, 1)
    memory, starts = [], []
    with benchlib.VirtualDisplay() as display:
        for _ in range(rounds):
            one, many, size = app_memory(options, display, options.extra)
            bare_one = bare_memory(options, display, 1, size)
            bare_many = bare_memory(options, display, 1 + options.extra, size)
            memory.append(((many - one) / options.extra, (bare_many - bare_one) / options.extra))
            starts.append((benchlib.median(app_starts(options, display, options.starts)),
                           benchlib.median(direct_starts(options, display, options.starts))))
    session = benchlib.median([m[0] for m in memory])
    tab = benchlib.median([m[1] for m in memory])
    print(f"session memory: {session:.2f} MB per extra session, a bare terminal widget tab {tab:.2f} MB: "
          f"{session / tab if tab > 0 else float('inf'):.2f}x (goal <= {MEMORY_GOAL}x; {options.extra} extra, "
          f"median of {rounds})")
    start = benchlib.median([s[0] for s in starts])
    direct = benchlib.median([s[1] for s in starts])
    ratio = benchlib.median([s[0] / s[1] for s in starts])
    print(f"session start: split to tool running {1000 * start:.1f} ms, a direct spawn through the login shell "
          f"{1000 * direct:.1f} ms: {ratio:.2f}x (goal <= {START_GOAL}x; median of {rounds} rounds of "
          f"{options.starts} starts)")


if __name__ == "__main__":
    main()
