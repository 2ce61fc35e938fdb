#!/usr/bin/env python3
"""One session's output at full speed: 64 MiB of styled text through one Brindlow session and through
one bare terminal widget, one after the other on one virtual display. Prints one line: the throughput
of each and Brindlow's as a ratio of the bare widget's."""

import benchlib

BYTES = 64 * 1024 * 1024
# Fills the terminal's 10000 lines of scroll-back before the measured part: filling it is paid once.
WARM_UP = 1_500_000
TOOL = ("exec {writer} --bytes %d --warm-up %d --ready-file {reports}/ready.$$ --go-file {go} "
        "--report {reports}/report.$$ --then-idle" % (BYTES, WARM_UP))


def figures(reports, cpu):
    """(MB/s, CPU seconds per MB) of one program."""
    (written, elapsed), = reports
    return written / 1e6 / elapsed, cpu / (written / 1e6)


def main():
    options = benchlib.arguments(__doc__)
    if not (options.bench / "BareTerminals").exists():
        benchlib.fail("the BareTerminals baseline is missing from the build")
    rounds = []
    with benchlib.VirtualDisplay() as display:
        for _ in range(options.rounds):
            results = benchlib.run_against_bare(options, display, TOOL, 1, 300)
            rounds.append([figures(reports, cpu) for reports, cpu in results])
    app_rate = benchlib.median([r[0][0] for r in rounds])
    bare_rate = benchlib.median([r[1][0] for r in rounds])
    ratio = benchlib.median([r[0][0] / r[1][0] for r in rounds])
    cpu_ratio = benchlib.median([r[0][1] / r[1][1] for r in rounds])
    print(f"relay-single: 64 MiB through one session: Brindlow {app_rate:.1f} MB/s, bare widget {bare_rate:.1f} MB/s; "
          f"throughput {ratio:.2f}x, CPU per MB {cpu_ratio:.2f}x (median of {options.rounds})")


if __name__ == "__main__":
    main()
