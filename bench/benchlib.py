"""What the whole-application benchmarks share: a virtual display, a throwaway home, Brindlow with
sessions started through its helper, the baseline programs, and the CPU a process spends.

Every figure a script prints is a ratio against a baseline program run in the same invocation, on
the same display, with the same session tool."""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent


def arguments(description, extra=None):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--build", type=Path, default=REPO / "build",
                        help="build folder configured with -DBRINDLOW_BUILD_BENCH=ON (default: build/)")
    parser.add_argument("--app", type=Path, help="the Brindlow executable (default: BUILD/bin/Brindlow)")
    parser.add_argument("--rounds", type=int, default=1,
                        help="Brindlow and its baseline, in turn, this many times; the median ratio is printed")
    if extra:
        extra(parser)
    options = parser.parse_args()
    options.app = (options.app or options.build / "bin" / "Brindlow").resolve()
    options.helper = options.app.parent / "brindlow"
    options.bench = (options.build / "bench").resolve()
    for program in (options.app, options.helper, options.bench / "OutputWriter"):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is missing: configure with -DBRINDLOW_BUILD_BENCH=ON and build first.")
    return options


def fail(message):
    sys.exit(f"benchmark failed: {message}")


def wait_for(condition, seconds, what, meter=None):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            fail(f"{what} did not happen within {seconds} s")
        time.sleep(0.1)
        if meter:
            meter.sample()


class VirtualDisplay:
    """An Xvfb server of its own, on the first free display number."""

    def __enter__(self):
        if not shutil.which("Xvfb"):
            fail("Xvfb is not installed (Debian package xvfb)")
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            fail("Xvfb did not start")
        self.name = ":" + number
        return self

    def __exit__(self, *exc):
        self.server.terminate()
        self.server.wait()


class SessionBus:
    """A D-Bus session bus of its own, as a desktop session has. Without one, a Qt program asks for it at its
    window's first text (for accessibility), and the D-Bus library forks the program to start dbus-launch."""

    def __enter__(self):
        if not shutil.which("dbus-daemon"):
            fail("dbus-daemon is not installed (Debian package dbus-daemon)")
        self.folder = Path(tempfile.mkdtemp(prefix="brindlow-bench-bus-"))
        self.daemon = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
             f"--address=unix:path={self.folder / 'bus'}"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self.daemon.stdout.readline().strip()
        if not self.address:
            fail("dbus-daemon did not start")
        return self

    def __exit__(self, *exc):
        self.daemon.terminate()
        self.daemon.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


class Workspace:
    """A throwaway home, with a session tool whose command line is fixed by the benchmark."""

    def __init__(self, options, display, tool_line):
        self.options = options
        self.root = Path(tempfile.mkdtemp(prefix="brindlow-bench-"))
        self.home = self.root / "home"
        self.reports = self.root / "reports"
        for folder in (self.home, self.reports, self.root / "runtime"):
            folder.mkdir(mode=0o700)
        self.tool = self.root / "tool"
        self.tool.write_text("#!/bin/sh\n" + tool_line.format(writer=options.bench / "OutputWriter",
                                                                 reports=self.reports, go=self.go_file) + "\n")
        self.tool.chmod(0o755)
        settings = self.home / ".config" / "Brindlow"
        settings.mkdir(parents=True)
        (settings / "Brindlow.conf").write_text(f"[General]\nclaudeBinaryPath={self.tool}\n")
        self.environment = {
            "HOME": str(self.home),
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "DISPLAY": display.name,
            "XDG_RUNTIME_DIR": str(self.root / "runtime"),
            "LANG": os.environ.get("LANG", "C.UTF-8"),
            "SHELL": "/bin/sh",
        }

    @property
    def go_file(self):
        return self.root / "go"

    def files(self, prefix):
        return sorted(self.reports.glob(prefix + ".*[0-9]"))

    def start(self, command):
        return subprocess.Popen(command, env=self.environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


def stop(process):
    """Ends a program and everything it started (its sessions' tools included)."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            return
        try:
            process.wait(timeout=5)
            return
        except subprocess.TimeoutExpired:
            continue


def start_app(workspace):
    """Brindlow, as soon as its control socket is there: the process and the socket's path."""
    app = workspace.start([str(workspace.options.app)])
    sockets = workspace.home / ".local" / "share" / "Brindlow"
    wait_for(lambda: any(sockets.glob("*.sock")) or app.poll() is not None, 60, "Brindlow's control socket")
    if app.poll() is not None:
        fail("Brindlow ended at its start")
    return app, next(sockets.glob("*.sock"))


def start_session(workspace, app, socket_path, title):
    """One plain session of the workspace's tool, started through the helper as an agent would."""
    prompt = workspace.root / "prompt.txt"
    prompt.write_text("benchmark\n")
    environment = dict(workspace.environment, BRINDLOW_SOCKET=str(socket_path))
    result = subprocess.run([str(workspace.options.helper), "split", "--prompt-file", str(prompt), "--title", title],
                            env=environment, capture_output=True, text=True)
    if result.returncode != 0:
        stop(app)
        fail("a session did not start: " + (result.stderr or result.stdout).strip())


def start_brindlow(workspace, sessions):
    """Brindlow with `sessions` plain sessions of the workspace's tool, started through the helper."""
    app, socket_path = start_app(workspace)
    for index in range(sessions):
        start_session(workspace, app, socket_path, f"bench {index + 1}")
    return app


def start_bare_terminals(workspace, count, size):
    """`count` bare terminal widgets of `size` (rows, columns) running the workspace's tool."""
    rows, columns = size
    return workspace.start([str(workspace.options.bench / "BareTerminals"), str(count), str(rows), str(columns),
                            str(workspace.tool)])


def terminal_sizes(workspace):
    """The (rows, columns) each writer found its terminal to have when it was ready."""
    sizes = set()
    for path in workspace.files("ready"):
        _, rows, columns = path.read_text().split()
        sizes.add((int(rows), int(columns)))
    return sizes


class CpuMeter:
    """CPU time and wake-ups of a process from now on, thread by thread, from the scheduler's
    accounting (nanoseconds on a CPU, times put on one; on an idle process the latter are its
    wake-ups). Call sample() now and then: a thread that ends loses only what it did since the last
    sample."""

    def __init__(self, pid):
        self.pid = pid
        self.first = self._read()
        self.last = dict(self.first)

    def _read(self):
        threads = {}
        for task in Path(f"/proc/{self.pid}/task").iterdir():
            try:
                on_cpu, _, runs = (task / "schedstat").read_text().split()
            except (FileNotFoundError, ProcessLookupError):
                continue
            threads[task.name] = (int(on_cpu), int(runs))
        return threads

    def sample(self):
        self.last.update(self._read())

    def _spent(self, field):
        return sum(value[field] - self.first.get(thread, (0, 0))[field] for thread, value in self.last.items())

    def cpu_seconds(self):
        return self._spent(0) / 1e9

    def wakeups(self):
        return self._spent(1)


def sample_for(meters, seconds):
    """Waits `seconds`, sampling the meters twice a second."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        time.sleep(min(0.5, max(0, deadline - time.monotonic())))
        for meter in meters:
            meter.sample()


def read_reports(workspace, expected, seconds, meter=None):
    """The writers' reports: (bytes, seconds of writing) each."""
    wait_for(lambda: len(workspace.files("report")) >= expected, seconds, f"{expected} writer reports", meter)
    reports = []
    for path in workspace.files("report"):
        written, elapsed, *_ = path.read_text().split()
        reports.append((int(written), float(elapsed)))
    return reports


def run_writers(workspace, start, count, report_timeout):
    """Runs a program whose `count` terminals run the workspace's tool and, once every writer has
    warmed up, lets them go. Returns the writers' reports, the CPU seconds the program spent from the
    go to the last report, and the terminal sizes the writers found."""
    process = start(workspace)
    try:
        wait_for(lambda: len(workspace.files("ready")) >= count, 180, "the writers' warm-up")
        time.sleep(3)
        meter = CpuMeter(process.pid)
        workspace.go_file.touch()
        reports = read_reports(workspace, count, report_timeout, meter)
        return reports, meter.cpu_seconds(), terminal_sizes(workspace)
    finally:
        stop(process)


def run_against_bare(options, display, tool, count, report_timeout):
    """One round: Brindlow with `count` sessions running `tool`, then `count` bare terminal widgets of
    the size Brindlow's terminals had. Returns (reports, CPU seconds) of each."""
    results = []
    size = None
    for name in ("Brindlow", "bare"):
        workspace = Workspace(options, display, tool)
        try:
            if size is None:
                start = lambda w: start_brindlow(w, count)
            else:
                start = lambda w: start_bare_terminals(w, count, size)
            reports, cpu, sizes = run_writers(workspace, start, count, report_timeout)
        finally:
            workspace.remove()
        if size is None:
            # Brindlow's terminals share one host, so they have one size.
            size = max(sizes)
        elif sizes != {size}:
            print(f"note: the bare terminals had {sorted(sizes)} (rows, columns), Brindlow's {size}", file=sys.stderr)
        results.append((reports, cpu))
    return results


def median(values):
    return statistics.median(values)


def google_benchmark_medians(binary, benchmark_filter, repetitions, extra=()):
    """Runs a Google Benchmark program: {benchmark name: median real time in milliseconds} over
    `repetitions` repetitions, interleaved at random so that every benchmark meets the same load."""
    import json
    result = subprocess.run([str(binary), f"--benchmark_filter={benchmark_filter}",
                             f"--benchmark_repetitions={repetitions}", "--benchmark_enable_random_interleaving=true",
                             "--benchmark_report_aggregates_only=true", "--benchmark_format=json", *extra],
                            capture_output=True, text=True)
    if result.returncode != 0:
        fail(f"{Path(binary).name} failed: {result.stderr.strip()}")
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    medians = {}
    for entry in json.loads(result.stdout)["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            medians[entry["run_name"]] = entry["real_time"] * scale[entry["time_unit"]]
    return medians
