#!/usr/bin/env python3
"""A session launch with a long session history: Brindlow started on a throwaway home whose history
holds 500 finished sessions, against the same app with no history, one after the other on one virtual
display. A session is started through the helper a while after the app answers, while a probe keeps
asking the app for nothing over its control socket (as first_launch.py does), so the slowest answer
tells how long the launch held the GUI thread. Prints one line: the hold with the long history and
with none, their ratio, and the goal (at most 16 ms, whatever the history's size)."""

import subprocess
import time

import benchlib
import first_launch

GOAL_MS = 16


def launch_hold(options, display, records, delay):
    """Seconds the GUI thread was held around a launch in an app whose history holds `records` sessions."""
    workspace = benchlib.Workspace(options, display, first_launch.TOOL)
    app = None
    try:
        if records:
            subprocess.run([str(options.bench / "BenchHome"), "history", str(records)], env=workspace.environment,
                           check=True, stdout=subprocess.DEVNULL)
        app, socket_path = benchlib.start_app(workspace)
        first_launch.wait_until_answering(socket_path)
        time.sleep(delay)
        hold = first_launch.measure_launch(workspace, app, socket_path, "launch")
        benchlib.wait_for(lambda: len(workspace.files("ready")) >= 1, 30, "the session's tool")
        return hold
    finally:
        if app:
            benchlib.stop(app)
        workspace.remove()


def main():
    options = benchlib.arguments(__doc__, lambda parser: (
        parser.add_argument("--records", type=int, default=500, help="sessions in the long history"),
        parser.add_argument("--delay", type=float, default=1.0, help="seconds from the app's first answer to the launch")))
    if not (options.bench / "BenchHome").exists():
        benchlib.fail("BenchHome is missing from the build")
    rounds = []
    with benchlib.VirtualDisplay() as display:
        for _ in range(options.rounds):
            rounds.append((launch_hold(options, display, options.records, options.delay),
                           launch_hold(options, display, 0, options.delay)))
    long_history = benchlib.median([r[0] for r in rounds])
    empty = benchlib.median([r[1] for r in rounds])
    ratio = benchlib.median([r[0] / r[1] for r in rounds])
    print(f"history-launch: GUI thread held {1000 * long_history:.1f} ms by a launch with {options.records} history "
          f"records, {1000 * empty:.1f} ms with none: {ratio:.2f}x (goal <= {GOAL_MS} ms whatever the history's "
          f"size; median of {options.rounds})")


if __name__ == "__main__":
    main()
