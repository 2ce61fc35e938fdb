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


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            fail(f"{what} did not happen within {seconds} s")
        time.sleep(0.1)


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


def start_brindlow(workspace, sessions):
    """Brindlow with `sessions` plain sessions of the workspace's tool, started through the helper."""
    app = workspace.start([str(workspace.options.app)])
    sockets = workspace.home / ".local" / "share" / "Brindlow"
    wait_for(lambda: any(sockets.glob("*.sock")) or app.poll() is not None, 60, "Brindlow's control socket")
    if app.poll() is not None:
        fail("Brindlow ended at its start")
    socket_path = next(sockets.glob("*.sock"))
    prompt = workspace.root / "prompt.txt"
    prompt.write_text("benchmark\n")
    for index in range(sessions):
        environment = dict(workspace.environment, BRINDLOW_SOCKET=str(socket_path))
        result = subprocess.run([str(workspace.options.helper), "split", "--prompt-file", str(prompt),
                                 "--title", f"bench {index + 1}"], env=environment, capture_output=True, text=True)
        if result.returncode != 0:
            stop(app)
            fail("a session did not start: " + (result.stderr or result.stdout).strip())
    return app


def start_bare_terminals(workspace, count):
    return workspace.start([str(workspace.options.bench / "BareTerminals"), str(count), str(workspace.tool)])


def _schedstat(pid):
    """Per thread of the process: nanoseconds on a CPU and the number of times it was put on one."""
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            on_cpu, _, runs = (task / "schedstat").read_text().split()
        except (FileNotFoundError, ProcessLookupError):
            continue
        yield int(on_cpu), int(runs)


def cpu_seconds(pid):
    """Time on a CPU of every thread of the process, from the scheduler's nanosecond accounting."""
    return sum(on_cpu for on_cpu, _ in _schedstat(pid)) / 1e9


def wakeups(pid):
    """How many times a thread of the process was put on a CPU: on an idle process, its wake-ups."""
    return sum(runs for _, runs in _schedstat(pid))


def read_reports(workspace, expected, seconds):
    """The writers' reports: (bytes, seconds of writing) each."""
    wait_for(lambda: len(workspace.files("report")) >= expected, seconds, f"{expected} writer reports")
    reports = []
    for path in workspace.files("report"):
        written, elapsed, *_ = path.read_text().split()
        reports.append((int(written), float(elapsed)))
    return reports


def median(values):
    return statistics.median(values)
