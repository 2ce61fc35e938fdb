#!/usr/bin/env python3
"""The first launch under a slow login profile: Brindlow started with a throwaway home whose login
profile takes half a second (as a version manager's set-up does), against the same app with no
profile, one after the other on one virtual display. In each, a first session is started through the
helper a while after the window answers, while a probe keeps asking the app for nothing over its
control socket: the app answers those on its GUI thread, so the latest answer tells how long that
thread was held. Prints one line: the longest hold around the first launch in each, their ratio, and
for comparison the hold around a second launch in the app with the slow profile."""

import socket
import threading
import time

import benchlib

# The session's tool only has to start and wait.
TOOL = "exec {writer} --bytes 0 --ready-file {reports}/ready.$$ --then-idle"
# A request every command-line client may send: the app answers it on its GUI thread with an error.
PROBE_REQUEST = b'{"command":"bench-probe"}\n'
# How long after the launch's answer the probe keeps asking: the new tab's first paint counts too.
AFTERMATH_SECONDS = 0.5


def ask(socket_path):
    """Seconds from connecting to the app's answer of one probe request."""
    start = time.monotonic()
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as connection:
        connection.connect(str(socket_path))
        connection.sendall(PROBE_REQUEST)
        while connection.recv(4096):
            pass
    return time.monotonic() - start


class Probe(threading.Thread):
    """Asks the app for nothing, again and again, and keeps (sent, answered) of every request."""

    def __init__(self, socket_path):
        super().__init__(daemon=True)
        self.socket_path = socket_path
        self.answers = []
        self.finished = threading.Event()

    def run(self):
        while not self.finished.is_set():
            sent = time.monotonic()
            self.answers.append((sent, sent + ask(self.socket_path)))
            time.sleep(0.002)

    def longest_wait(self, begin, end):
        """The longest time a request open during [begin, end] waited for its answer."""
        return max(answered - sent for sent, answered in self.answers if answered >= begin and sent <= end)


def wait_until_answering(socket_path):
    def answers():
        try:
            ask(socket_path)
            return True
        except OSError:
            return False
    benchlib.wait_for(answers, 60, "an answer on the control socket")


def measure_launch(workspace, app, socket_path, title):
    """Seconds the GUI thread was held around one launch through the helper."""
    probe = Probe(socket_path)
    probe.start()
    time.sleep(0.2)
    begin = time.monotonic()
    benchlib.start_session(workspace, app, socket_path, title)
    end = time.monotonic()
    time.sleep(AFTERMATH_SECONDS)
    probe.finished.set()
    probe.join()
    return probe.longest_wait(begin, end + AFTERMATH_SECONDS)


def launch_holds(options, display, profile, delay):
    """Seconds the GUI thread was held around the first launch and around a second one, in an app whose
    login profile is `profile` (none when None), the first launched `delay` seconds after the app first
    answers."""
    workspace = benchlib.Workspace(options, display, TOOL)
    app = None
    try:
        if profile is not None:
            (workspace.home / ".profile").write_text(profile)
        app, socket_path = benchlib.start_app(workspace)
        wait_until_answering(socket_path)
        time.sleep(delay)
        first = measure_launch(workspace, app, socket_path, "first")
        later = measure_launch(workspace, app, socket_path, "later")
        benchlib.wait_for(lambda: len(workspace.files("ready")) >= 2, 30, "the sessions' tools")
        return first, later
    finally:
        if app:
            benchlib.stop(app)
        workspace.remove()


def main():
    options = benchlib.arguments(__doc__, lambda parser: (
        parser.add_argument("--profile-seconds", type=float, default=0.5, help="how long the slow login profile takes"),
        parser.add_argument("--delay", type=float, default=1.0,
                            help="seconds from the app's first answer to the first launch: a person's first click")))
    profile = f"sleep {options.profile_seconds}\n"
    rounds = []
    with benchlib.VirtualDisplay() as display:
        for _ in range(options.rounds):
            slow, later = launch_holds(options, display, profile, options.delay)
            bare, _ = launch_holds(options, display, None, options.delay)
            rounds.append((slow, bare, later))
    slow = benchlib.median([r[0] for r in rounds])
    bare = benchlib.median([r[1] for r in rounds])
    ratio = benchlib.median([r[0] / r[1] for r in rounds])
    later = benchlib.median([r[2] for r in rounds])
    print(f"first-launch: GUI thread held {1000 * slow:.0f} ms at the first launch with a {options.profile_seconds:g} s "
          f"login profile, {1000 * bare:.0f} ms with none: {ratio:.1f}x the baseline; the profile's second launch "
          f"{1000 * later:.0f} ms (first launch {options.delay:g} s after the app's first answer; median of "
          f"{options.rounds})")


if __name__ == "__main__":
    main()
