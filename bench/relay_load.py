#!/usr/bin/env python3
"""Output under load: 20 sessions whose tools each write styled text at a steady rate for a while, in
Brindlow and in 20 bare terminal widgets run one after the other on one virtual display. Prints one
line: the output that got through each and the CPU each spent per delivered MB, as ratios against
the bare widgets.

The default rate (0.25 MB/s each, 5 MB/s in all) is one both sides take in whole on an ordinary
machine, so that the CPU per MB compares the same work. At a rate one side cannot keep up with, it
compares how each falls behind instead: the line then says which side did not keep up."""

import benchlib

SESSIONS = 20
RATE = 250_000
# Below this share of what was asked, a side did not keep up with its writers.
KEPT_UP = 0.95
# Fills each terminal's 10000 lines of scroll-back before the measured part: filling it is paid once.
WARM_UP = 1_500_000
TOOL = ("exec {writer} --rate {rate} --seconds {seconds} --warm-up %d --ready-file {reports}/ready.$$ --go-file {go} "
        "--report {reports}/report.$$ --then-idle" % WARM_UP)


def figures(reports, cpu, seconds):
    """(MB/s delivered, CPU seconds per MB) of one program under the writers' load."""
    delivered = sum(written for written, _ in reports) / 1e6
    return delivered / seconds, cpu / delivered


def main():
    def extra(parser):
        parser.add_argument("--seconds", type=float, default=10, help="how long each writer writes")
        parser.add_argument("--rate", type=float, default=RATE, help="bytes per second each writer writes")
    options = benchlib.arguments(__doc__, extra)
    if not (options.bench / "BareTerminals").exists():
        benchlib.fail("the BareTerminals baseline is missing from the build")
    tool = TOOL.replace("{seconds}", str(options.seconds)).replace("{rate}", "%d" % options.rate)
    rounds = []
    with benchlib.VirtualDisplay() as display:
        for _ in range(options.rounds):
            results = benchlib.run_against_bare(options, display, tool, SESSIONS, options.seconds + 60)
            rounds.append([figures(reports, cpu, options.seconds) for reports, cpu in results])
    app_rate = benchlib.median([r[0][0] for r in rounds])
    bare_rate = benchlib.median([r[1][0] for r in rounds])
    output_ratio = benchlib.median([r[0][0] / r[1][0] for r in rounds])
    cpu_ratio = benchlib.median([r[0][1] / r[1][1] for r in rounds])
    asked = SESSIONS * options.rate / 1e6
    behind = [name for name, rate in (("Brindlow", app_rate), ("the bare widgets", bare_rate)) if rate < KEPT_UP * asked]
    kept_up = "both kept up" if not behind else " and ".join(behind) + " did not keep up"
    print(f"relay-load: {SESSIONS} writers at {options.rate / 1e6:g} MB/s ({asked:g} MB/s asked, {kept_up}): "
          f"Brindlow {app_rate:.1f} MB/s, bare widgets {bare_rate:.1f} MB/s; output {output_ratio:.2f}x, "
          f"CPU per MB {cpu_ratio:.2f}x (median of {options.rounds})")


if __name__ == "__main__":
    main()
