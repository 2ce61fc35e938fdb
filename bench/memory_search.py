#!/usr/bin/env python3
"""The memory block's hybrid search (limit 20) over 10,000 and 100,000 memories, against its full-text
half alone and against a plain dot product over the same float32 vectors in memory, all in one run of
build/bench/memory_bench (repetitions interleaved at random). Prints one line per size: the three
medians, the ratios and the goal (1 ms at 10,000, 10 ms at 100,000)."""

import argparse
import os
import sys
from pathlib import Path

import benchlib

GOALS_MS = {10000: 1.0, 100000: 10.0}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", type=Path, default=benchlib.REPO / "build",
                        help="build folder configured with -DBRINDLOW_BUILD_BENCH=ON (default: build/)")
    parser.add_argument("--bench", type=Path, help="the memory_bench to run (default: BUILD/bench/memory_bench)")
    parser.add_argument("--rounds", type=int, default=5, help="repetitions of each benchmark; medians are printed")
    options = parser.parse_args()
    binary = (options.bench or options.build / "bench" / "memory_bench").resolve()
    if not os.access(binary, os.X_OK):
        sys.exit(f"{binary} is missing: configure with -DBRINDLOW_BUILD_BENCH=ON and build first.")
    # The first search of a database reads it into memory: the warm-up keeps that out of the timing.
    medians = benchlib.google_benchmark_medians(
        binary, "BM_Memory(HybridSearch|FullTextSearch|DotProductBaseline)/", options.rounds,
        ["--benchmark_min_warmup_time=3"])
    for size, goal in GOALS_MS.items():
        hybrid = medians.get(f"BM_MemoryHybridSearch/{size}")
        full_text = medians.get(f"BM_MemoryFullTextSearch/{size}")
        dot = medians.get(f"BM_MemoryDotProductBaseline/{size}")
        if hybrid is None or full_text is None:
            benchlib.fail(f"memory_bench gave no figures for {size} memories")
        dot_text = f"a dot product over the same vectors {dot:.2f} ms ({hybrid / dot:.1f}x)" if dot else \
            "no dot-product baseline in this build"
        print(f"memory search, {size:,} memories: hybrid {hybrid:.2f} ms; full text alone {full_text:.2f} ms "
              f"({hybrid / full_text:.1f}x); {dot_text} (goal <= {goal:g} ms; median of {options.rounds})")


if __name__ == "__main__":
    main()
