#!/usr/bin/env python3
"""Start-up of the whole process, to its window mapped on the X server, on a virtual display of its own
with a throwaway home. The program is started by WindowMapTimer, which sees the map as the server
announces it.

By default: Brindlow on an empty home against an empty QMainWindow program (bench/baselines/EmptyWindow,
goal 1.2x). Brindlow's windows take no OpenGL, so it never loads the graphics driver that Qt loads for
the empty window by default; the line also gives the empty window made without it (QT_XCB_GL_INTEGRATION
set to none), the cost of the app's own start with that part taken out. With --projects N: Brindlow with N registered projects of --agents agents and --skills
skills each against Brindlow with no project (goal 1.1x), in time to the window and in memory (the
resident set once the app has settled after its start). The two take turns; a first start of each is not
counted, as it fills the caches of the display and the file system."""

import contextlib
import itertools
import subprocess
import time
from pathlib import Path

import benchlib

# Settled: no CPU spent for this long after the window is mapped.
QUIET_SECONDS = 1.0
SETTLE_LIMIT_SECONDS = 30


def cpu_ticks(pid):
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def resident_megabytes(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024
    return 0.0


def settle(pid):
    """Waits until the process has spent no CPU for QUIET_SECONDS (or SETTLE_LIMIT_SECONDS have passed)."""
    deadline = time.monotonic() + SETTLE_LIMIT_SECONDS
    last, quiet_since = cpu_ticks(pid), time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.1)
        now = cpu_ticks(pid)
        if now != last:
            last, quiet_since = now, time.monotonic()
        elif time.monotonic() - quiet_since >= QUIET_SECONDS:
            return


def start_to_map(options, display, program, prepare=None, measure_memory=False, environment=None):
    """(milliseconds to the window mapped, resident MB once settled or None) of `program` on a new home."""
    workspace = benchlib.Workspace(options, display, "exec sleep 3600")
    workspace.environment.update(environment or {})
    if options.bus_address:
        workspace.environment["DBUS_SESSION_BUS_ADDRESS"] = options.bus_address
    timer = None
    try:
        if prepare:
            prepare(workspace)
        errors = workspace.root / "errors.txt"
        with open(errors, "w") as error_file:
            timer = subprocess.Popen([str(options.bench / "WindowMapTimer"), str(program)], env=workspace.environment,
                                     stdout=subprocess.PIPE, stderr=error_file, text=True, start_new_session=True)
        line = timer.stdout.readline().split()
        if len(line) != 3 or line[0] != "MAPPED":
            benchlib.fail(f"{Path(program).name} mapped no window (exit status {timer.wait()}): "
                          + errors.read_text()[-2000:].strip())
        elapsed, pid = float(line[1]), int(line[2])
        memory = None
        if measure_memory:
            settle(pid)
            memory = resident_megabytes(pid)
        return elapsed, memory
    finally:
        if timer:
            benchlib.stop(timer)
        workspace.remove()


def main():
    options = benchlib.arguments(__doc__, lambda parser: (
        parser.add_argument("--projects", type=int, default=0,
                            help="registered projects (default 0: Brindlow on an empty home against an empty window)"),
        parser.add_argument("--agents", type=int, default=20, help="agents in each project"),
        parser.add_argument("--skills", type=int, default=10, help="skills in each project"),
        parser.add_argument("--session-bus", action="store_true",
                            help="run every program on a D-Bus session bus of its own, as in a desktop session")))
    for program in ("WindowMapTimer", "EmptyWindow", "BenchHome"):
        if not (options.bench / program).exists():
            benchlib.fail(f"{program} is missing from the build")
    rounds = max(options.rounds, 1)

    if options.projects:
        def with_projects(workspace):
            subprocess.run([str(options.bench / "BenchHome"), "projects", str(options.projects), str(options.agents),
                            str(options.skills), str(workspace.root / "projects")],
                           env=workspace.environment, check=True, stdout=subprocess.DEVNULL)
        runs = [lambda d: start_to_map(options, d, options.app, with_projects, True),
                lambda d: start_to_map(options, d, options.app, None, True)]
    else:
        runs = [lambda d: start_to_map(options, d, options.app),
                lambda d: start_to_map(options, d, options.bench / "EmptyWindow"),
                lambda d: start_to_map(options, d, options.bench / "EmptyWindow",
                                       environment={"QT_XCB_GL_INTEGRATION": "none"})]

    results = []
    bus = benchlib.SessionBus() if options.session_bus else contextlib.nullcontext()
    with benchlib.VirtualDisplay() as display, bus as session_bus:
        options.bus_address = session_bus.address if session_bus else None
        for run in runs:
            run(display)
        # A start right after another program's exit is slower here, so the rounds take the programs in
        # every order in turn.
        orders = list(itertools.permutations(range(len(runs))))
        for number in range(rounds):
            order = orders[number % len(orders)]
            timed = {which: runs[which](display) for which in order}
            results.append([timed[which] for which in range(len(runs))])
    where = " on a session bus" if options.session_bus else ""
    measured = benchlib.median([r[0][0] for r in results])
    baseline = benchlib.median([r[1][0] for r in results])
    ratio = benchlib.median([r[0][0] / r[1][0] for r in results])
    if options.projects:
        memory = benchlib.median([r[0][1] for r in results])
        baseline_memory = benchlib.median([r[1][1] for r in results])
        memory_ratio = benchlib.median([r[0][1] / r[1][1] for r in results])
        print(f"startup{where}, {options.projects} projects of {options.agents} agents and {options.skills} skills: window mapped "
              f"after {measured:.0f} ms, {memory:.0f} MB; the app with no project {baseline:.0f} ms, "
              f"{baseline_memory:.0f} MB: {ratio:.2f}x in time, {memory_ratio:.2f}x in memory (goal <= 1.1x; "
              f"median of {rounds})")
    else:
        without_driver = benchlib.median([r[2][0] for r in results])
        ratio_without_driver = benchlib.median([r[0][0] / r[2][0] for r in results])
        print(f"startup{where}: window mapped after {measured:.0f} ms on an empty home, an empty QMainWindow after "
              f"{baseline:.0f} ms: {ratio:.2f}x (goal <= 1.2x; median of {rounds}); the empty window without "
              f"the OpenGL driver after {without_driver:.0f} ms: {ratio_without_driver:.2f}x")


if __name__ == "__main__":
    main()
