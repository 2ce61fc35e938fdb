#!/usr/bin/env python3
"""The sentence encoder against ONNX Runtime on the same model: the real-size benchmark encoder (the one
embedding_bench times: 12 layers, hidden 384, feed-forward 1536, random weights) written to files,
loaded by the app's encoder and, exported to ONNX, by ONNX Runtime on the CPU with as many threads as
the app's encoder uses (one per core it may run on; --cpus keeps both to some). One text at a time (batch 1) of 16 and of 128 tokens, the two taking turns.
Prints the texts per second of each, their ratio (goal: at least 1.0) and how far apart their sentence
vectors are. Needs scripts/install-deps.sh --bench."""

import argparse
import os
import shutil
import subprocess
import sys
from pathlib import Path

import benchlib

# Debian's interpreter, whose PyTorch and ONNX the export uses, whatever python3 is first on the PATH.
DEBIAN_PYTHON = "/usr/bin/python3"
TOKEN_COUNTS = (16, 128)
GOAL = 1.0


def run(command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        benchlib.fail(f"{Path(command[0]).name} failed: {(result.stderr or result.stdout).strip()}")
    return result.stdout


def parse(output):
    """(texts per second, sentence vector) from a runner's output."""
    figures = {}
    for line in output.splitlines():
        name, _, rest = line.partition(" ")
        figures[name] = rest
    return float(figures["texts_per_second"]), [float(value) for value in figures["vector"].split()]


def stale(target, *sources):
    return not target.exists() or any(source.stat().st_mtime > target.stat().st_mtime for source in sources)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", type=Path, default=benchlib.REPO / "build",
                        help="build folder configured with -DBRINDLOW_BUILD_BENCH=ON (default: build/)")
    parser.add_argument("--runner", type=Path,
                        help="the encoder_runner to time (default: BUILD/bench/encoder_runner); another build's "
                             "runner measures that build's encoder")
    parser.add_argument("--rounds", type=int, default=3, help="turns of each runtime per length; the median is printed")
    parser.add_argument("--seconds", type=float, default=3, help="length of one timed turn")
    parser.add_argument("--cpus", help="run both on these CPUs only (a taskset list such as 4-7), each with one "
                                       "thread per CPU: a fairer comparison on a machine busy with other work")
    options = parser.parse_args()
    build = options.build.resolve()
    runner = (options.runner or build / "bench" / "encoder_runner").resolve()
    pinned = ["taskset", "-c", options.cpus] if options.cpus else []
    # As many operator threads as the app's encoder uses: one per core the process may run on.
    threads = int(subprocess.run([*pinned, sys.executable, "-c", "import os; print(len(os.sched_getaffinity(0)))"],
                                 capture_output=True, text=True, check=True).stdout)
    modules = build / "bench-npm" / "node_modules"
    exporter = Path(__file__).resolve().parent / "embedding" / "export_onnx.py"
    onnx_runner = Path(__file__).resolve().parent / "embedding" / "onnx_runner.js"
    if not os.access(runner, os.X_OK):
        sys.exit(f"{runner} is missing: configure with -DBRINDLOW_BUILD_BENCH=ON and build first.")
    if not (modules / "onnxruntime-node").is_dir() or not os.access(DEBIAN_PYTHON, os.X_OK):
        sys.exit("ONNX Runtime or the exporter's PyTorch is missing: run scripts/install-deps.sh --bench.")

    model = build / "bench" / "encoder-model"
    onnx_file = model / "encoder.onnx"
    writer = (build / "bench" / "encoder_runner").resolve()
    # Written again each time (it takes a moment) but replaced, and exported again, only when it changed.
    fresh = build / "bench" / "encoder-model.new"
    run([str(writer if writer.exists() else runner), "write", str(fresh)])
    for name in ("config.json", "model.safetensors"):
        if not (model / name).exists() or (model / name).read_bytes() != (fresh / name).read_bytes():
            model.mkdir(exist_ok=True)
            (fresh / name).replace(model / name)
    shutil.rmtree(fresh, ignore_errors=True)
    if stale(onnx_file, model / "model.safetensors", model / "config.json", exporter):
        print("exporting the benchmark encoder to ONNX (once)...", file=sys.stderr, flush=True)
        result = subprocess.run([DEBIAN_PYTHON, "-W", "ignore", str(exporter), str(model), str(onnx_file)],
                                capture_output=True, text=True)
        if result.returncode != 0:
            benchlib.fail("the export failed: " + result.stderr.strip())

    pinned_text = f" on CPUs {options.cpus}" if options.cpus else ""
    for tokens in TOKEN_COUNTS:
        ours, theirs, ratios, distance = [], [], [], 0.0
        for _ in range(options.rounds):
            app_rate, app_vector = parse(run([*pinned, str(runner), "time", str(model), str(tokens),
                                              str(options.seconds)]))
            onnx_rate, onnx_vector = parse(run([*pinned, "node", str(onnx_runner), str(modules), str(onnx_file),
                                                str(tokens), str(options.seconds), str(threads)]))
            ours.append(app_rate)
            theirs.append(onnx_rate)
            ratios.append(app_rate / onnx_rate)
            distance = max(distance, max(abs(a - b) for a, b in zip(app_vector, onnx_vector)))
        print(f"encoder, {tokens} tokens, batch 1: Brindlow {benchlib.median(ours):.1f} texts/s, ONNX Runtime "
              f"{benchlib.median(theirs):.1f} texts/s ({threads} threads{pinned_text}): {benchlib.median(ratios):.2f}x "
              f"(goal >= {GOAL:.1f}x; median of {options.rounds}; vectors differ by at most {distance:.1e})")


if __name__ == "__main__":
    main()
