#!/usr/bin/env python3
"""The helper's round trip as every hook of every turn runs it: `brindlow status-hook` with a hook event
on standard input, answered by a running Brindlow, against `/bin/true` started the same way. Prints the
median time of each and their ratio."""

import statistics
import subprocess
import time
import uuid

import benchlib


def extra(parser):
    parser.add_argument("--calls", type=int, default=300, help="round trips of each program per round")


def timed_runs(command, environment, payload, calls):
    times = []
    for _ in range(calls):
        start = time.perf_counter()
        result = subprocess.run(command, env=environment, input=payload, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE)
        times.append(time.perf_counter() - start)
        if result.returncode != 0:
            benchlib.fail(f"{command[0]} failed: {result.stderr.decode(errors='replace').strip()}")
    return statistics.median(times)


def main():
    options = benchlib.arguments(__doc__, extra)
    payload = b'{"hook_event_name": "UserPromptSubmit", "session_id": "bench"}'
    ratios, helpers, baselines = [], [], []
    with benchlib.VirtualDisplay() as display:
        workspace = benchlib.Workspace(options, display, "sleep 3600")
        try:
            app, socket_path = benchlib.start_app(workspace)
            try:
                environment = dict(workspace.environment, BRINDLOW_SOCKET=str(socket_path),
                                   BRINDLOW_SESSION_ID=str(uuid.uuid4()).upper())
                for _ in range(options.rounds):
                    helper = timed_runs([str(options.helper), "status-hook"], environment, payload, options.calls)
                    baseline = timed_runs(["/bin/true"], environment, payload, options.calls)
                    ratios.append(helper / baseline)
                    helpers.append(helper)
                    baselines.append(baseline)
                    print(f"helper round trip {helper * 1000:.2f} ms, /bin/true {baseline * 1000:.2f} ms")
            finally:
                benchlib.stop(app)
        finally:
            workspace.remove()
    print(f"helper round trip {benchlib.median(helpers) * 1000:.2f} ms, /bin/true {benchlib.median(baselines) * 1000:.2f} "
          f"ms: {benchlib.median(ratios):.2f}x (goal <= 1.3x; median of {len(ratios)} rounds)")


if __name__ == "__main__":
    main()
