#!/usr/bin/env python3
"""One session's output at full speed: 64 MiB of styled text through one Brindlow session and through
one bare terminal widget, one after the other on one virtual display. Prints one line: the throughput
of each and Brindlow's as a ratio of the bare widget's."""

import time

import benchlib

BYTES = 64 * 1024 * 1024
TOOL = ("exec {writer} --bytes %d --ready-file {reports}/ready.$$ --go-file {go} "
        "--report {reports}/report.$$ --then-idle" % BYTES)


def measure(workspace, start):
    """(MB/s, CPU seconds per MB) of one program."""
    process = start(workspace)
    try:
        benchlib.wait_for(lambda: workspace.files("ready"), 60, "the writer's start")
        time.sleep(3)
        cpu_before = benchlib.cpu_seconds(process.pid)
        workspace.go_file.touch()
        (written, elapsed), = benchlib.read_reports(workspace, 1, 300)
        cpu = benchlib.cpu_seconds(process.pid) - cpu_before
    finally:
        benchlib.stop(process)
    return written / 1e6 / elapsed, cpu / (written / 1e6)


def main():
    options = benchlib.arguments(__doc__)
    if not (options.bench / "BareTerminals").exists():
        benchlib.fail("the BareTerminals baseline is missing from the build")
    rounds = []
    with benchlib.VirtualDisplay() as display:
        for _ in range(options.rounds):
            figures = []
            for start in (lambda w: benchlib.start_brindlow(w, 1), lambda w: benchlib.start_bare_terminals(w, 1)):
                workspace = benchlib.Workspace(options, display, TOOL)
                try:
                    figures.append(measure(workspace, start))
                finally:
                    workspace.remove()
            rounds.append(figures)
    app_rate = benchlib.median([r[0][0] for r in rounds])
    bare_rate = benchlib.median([r[1][0] for r in rounds])
    ratio = benchlib.median([r[0][0] / r[1][0] for r in rounds])
    cpu_ratio = benchlib.median([r[0][1] / r[1][1] for r in rounds])
    print(f"relay-single: 64 MiB through one session: Brindlow {app_rate:.1f} MB/s, bare widget {bare_rate:.1f} MB/s; "
          f"throughput {ratio:.2f}x, CPU per MB {cpu_ratio:.2f}x (median of {options.rounds})")


if __name__ == "__main__":
    main()
