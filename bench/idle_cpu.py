#!/usr/bin/env python3
"""Idle cost: Brindlow with 20 sessions whose tools wait for input, against an empty Qt window, both
left alone on one virtual display for the same minute. Prints one line: the share of a core each
spends, their wake-ups per second and the ratio."""

import time

import benchlib

SESSIONS = 20
# The tool prints its resume line, as agent tools do, so no transcript search runs while it idles.
TOOL = ('echo "To continue later: claude --resume $(cat /proc/sys/kernel/random/uuid)"; '
        "exec {writer} --bytes 0 --ready-file {reports}/ready.$$ --then-idle")


def main():
    options = benchlib.arguments(__doc__, lambda parser: (
        parser.add_argument("--seconds", type=float, default=60, help="length of the idle measurement"),
        parser.add_argument("--settle", type=float, default=15,
                            help="seconds left after the last session starts, for its first turn to end")))
    if not (options.bench / "EmptyWindow").exists():
        benchlib.fail("the EmptyWindow baseline is missing from the build")
    rounds = []
    with benchlib.VirtualDisplay() as display:
        for _ in range(options.rounds):
            workspace = benchlib.Workspace(options, display, TOOL)
            app = baseline = None
            try:
                app = benchlib.start_brindlow(workspace, SESSIONS)
                baseline = workspace.start([str(options.bench / "EmptyWindow")])
                benchlib.wait_for(lambda: len(workspace.files("ready")) >= SESSIONS, 60, "the idle session tools")
                time.sleep(options.settle)
                meters = {"app": benchlib.CpuMeter(app.pid), "baseline": benchlib.CpuMeter(baseline.pid)}
                start = time.monotonic()
                benchlib.sample_for(meters.values(), options.seconds)
                wall = time.monotonic() - start
                figures = {name: (100 * meter.cpu_seconds() / wall, meter.wakeups() / wall)
                           for name, meter in meters.items()}
            finally:
                for process in (app, baseline):
                    if process:
                        benchlib.stop(process)
                workspace.remove()
            app_share, app_wakeups = figures["app"]
            base_share, base_wakeups = figures["baseline"]
            rounds.append((app_share, app_wakeups, base_share, base_wakeups))
    app_share = benchlib.median([r[0] for r in rounds])
    app_wakeups = benchlib.median([r[1] for r in rounds])
    base_share = benchlib.median([r[2] for r in rounds])
    base_wakeups = benchlib.median([r[3] for r in rounds])
    # An idle empty window may spend nothing measurable; the excess over it is then the figure.
    ratio = f"{app_share / base_share:.1f}x the baseline" if base_share > 0 else \
        f"baseline 0, excess {app_share - base_share:.4f} points"
    print(f"idle: {SESSIONS} idle sessions {app_share:.4f} % of a core, {app_wakeups:.1f} wake-ups/s; "
          f"empty window {base_share:.4f} %, {base_wakeups:.1f} wake-ups/s; {ratio} "
          f"({options.seconds:.0f} s, median of {options.rounds})")


if __name__ == "__main__":
    main()
