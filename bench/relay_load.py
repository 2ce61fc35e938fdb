#!/usr/bin/env python3
"""Output under load: 20 sessions whose tools each write 1 MB/s of styled text for a while, in
Brindlow and in 20 bare terminal widgets run one after the other on one virtual display. Prints one
line: the output that got through each and the CPU each spent per delivered MB, as ratios against
the bare widgets."""

import benchlib

SESSIONS = 20
RATE = 1_000_000
# Fills each terminal's 10000 lines of scroll-back before the measured part: filling it is paid once.
WARM_UP = 1_500_000
TOOL = ("exec {writer} --rate %d --seconds {seconds} --warm-up %d --ready-file {reports}/ready.$$ --go-file {go} "
        "--report {reports}/report.$$ --then-idle" % (RATE, WARM_UP))


def figures(reports, cpu, seconds):
    """(MB/s delivered, CPU seconds per MB) of one program under the writers' load."""
    delivered = sum(written for written, _ in reports) / 1e6
    return delivered / seconds, cpu / delivered


def main():
    options = benchlib.arguments(__doc__, lambda parser: parser.add_argument(
        "--seconds", type=float, default=10, help="how long each writer writes"))
    if not (options.bench / "BareTerminals").exists():
        benchlib.fail("the BareTerminals baseline is missing from the build")
    tool = TOOL.replace("{seconds}", str(options.seconds))
    rounds = []
    with benchlib.VirtualDisplay() as display:
        for _ in range(options.rounds):
            results = benchlib.run_against_bare(options, display, tool, SESSIONS, options.seconds + 60)
            rounds.append([figures(reports, cpu, options.seconds) for reports, cpu in results])
    app_rate = benchlib.median([r[0][0] for r in rounds])
    bare_rate = benchlib.median([r[1][0] for r in rounds])
    output_ratio = benchlib.median([r[0][0] / r[1][0] for r in rounds])
    cpu_ratio = benchlib.median([r[0][1] / r[1][1] for r in rounds])
    print(f"relay-load: {SESSIONS} writers at {RATE / 1e6:g} MB/s: Brindlow {app_rate:.1f} MB/s, "
          f"bare widgets {bare_rate:.1f} MB/s; output {output_ratio:.2f}x, CPU per MB {cpu_ratio:.2f}x "
          f"(median of {options.rounds})")


if __name__ == "__main__":
    main()
