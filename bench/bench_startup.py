#!/usr/bin/env python3
"""Starts the real program on generated journals under a virtual X display and reports, for each
journal, the time from the start of the process to the first paint of the window and to the
first paint of the filled table, the time the exit takes (the save included), and the peak
memory of the run.

    bench/bench_startup.py [BUILD_DIR] [RECORDS ...]

BUILD_DIR defaults to build/ (scripts/build); the journals default to 30 years of three dreams a
night (10,950 records), 100,000 and 1,000,000 records. Needs Xvfb (the xvfb package).
Each journal is started three times; the median is shown.
"""

import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 3
DEFAULT_SIZES = [10950, 100000, 1000000]


def start_display():
    """A private X server; returns it and its display name."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=[write_end],
        stderr=subprocess.DEVNULL,
    )
    os.close(write_end)
    with os.fdopen(read_end) as reader:
        number = reader.readline().strip()
    if not number:
        raise SystemExit("bench_startup: Xvfb did not start")
    return server, ":" + number


def peak_memory(pid):
    """The process's peak resident memory so far, in bytes; 0 once it is gone."""
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return 0


def run_once(program, folder, display):
    """One start: seconds to the window's paint and to the table's, of the exit, peak bytes."""
    environment = dict(
        os.environ,
        DISPLAY=display,
        QT_QPA_PLATFORM="xcb",
        # The window's remembered state goes beside the journal, not into the user's settings.
        XDG_CONFIG_HOME=os.path.join(folder, "config"),
        QT_LOGGING_RULES="somnara.trace.debug=true",
        # Seconds since the process started, then the trace's text.
        QT_MESSAGE_PATTERN="%{time process} %{message}",
    )
    process = subprocess.Popen(
        [program], cwd=folder, env=environment, stderr=subprocess.PIPE, text=True
    )
    marks = {}
    peak = 0
    for line in process.stderr:
        seconds, _, message = line.strip().partition(" ")
        for mark in ("window shown", "table shown"):
            if message.startswith(mark) and mark not in marks:
                marks[mark] = float(seconds)
        peak = max(peak, peak_memory(process.pid))
        if "table shown" in marks:
            break
    # A termination signal ends the run as File -> Exit does: the journal is saved.
    asked = time.monotonic()
    process.send_signal(signal.SIGTERM)
    while process.poll() is None:
        peak = max(peak, peak_memory(process.pid))
        time.sleep(0.01)
    exit_time = time.monotonic() - asked
    process.stderr.close()
    if process.returncode != 0 or len(marks) != 2:
        raise SystemExit(f"bench_startup: the program failed (exit code {process.returncode})")
    return marks["window shown"], marks["table shown"], exit_time, peak


def main():
    arguments = sys.argv[1:]
    build = "build"
    if arguments and not arguments[0].isdigit():
        build = arguments.pop(0)
    sizes = [int(size) for size in arguments] or DEFAULT_SIZES
    program = os.path.abspath(os.path.join(build, "app", "somnara"))
    writer = os.path.abspath(os.path.join(build, "bench", "bench_store"))
    server, display = start_display()
    try:
        print(f"{'records':>10} {'file':>10} {'window':>9} {'table':>9} {'exit':>9} {'peak':>10}")
        for records in sizes:
            with tempfile.TemporaryDirectory() as folder:
                journal = os.path.join(folder, "DB", "data.xml")
                os.mkdir(os.path.dirname(journal))
                subprocess.run([writer, "--write-journal", str(records), journal], check=True)
                size = os.path.getsize(journal)
                runs = [run_once(program, folder, display) for _ in range(RUNS)]
                window, table, exit_time, peak = (statistics.median(r[i] for r in runs)
                                                  for i in range(4))
                print(f"{records:>10} {size / 2**20:>7.1f} MB {window:>8.2f}s {table:>8.2f}s"
                      f" {exit_time:>8.2f}s {peak / 2**20:>6.0f} MiB")
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main()
