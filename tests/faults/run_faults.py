#!/usr/bin/env python3
"""The save at the end of a run, against real faults, on a large generated journal.

  run_faults.py --driver FAULT_DRIVER --bench-store BENCH_STORE
                [--records 100000] [--kills 50] [--seed N]

Each run starts the program's main window (fault_driver: the program with its message boxes
written to the standard output) in a fresh data folder on the same generated journal, adds a
record through Dream -> New, and then:

1. SIGTERM: the run saves and ends with code 0; data.xml holds one record more, and the log of
   changes is gone.
2. SIGTERM, then SIGKILL at a random moment before the save would have ended (--kills runs):
   data.xml is always a whole document, with the records of before the save or of after it.
3. SIGTERM under a file size limit (RLIMIT_FSIZE) of half the journal: the save fails with a
   message that names data.xml, the program goes on running, and after a second SIGTERM too;
   data.xml stays whole with the old records, and the log of changes keeps the new one.

Every data.xml is read by a parser of its own (expat) and its records counted. Prints the
runs and the records lost, and exits 1 when a record was lost or any check failed.
"""

import argparse
import os
import queue
import random
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import xml.parsers.expat

START_TIMEOUT = 300  # seconds for the journal to load, slow under the sanitizers
END_TIMEOUT = 300  # seconds for the save at the end of the run


class Failure(Exception):
    pass


def count_records(path):
    """The records of the journal at path; Failure when it is not a whole document."""
    parser = xml.parsers.expat.ParserCreate()
    open_elements = []
    records = 0

    def start(name, _attributes):
        nonlocal records
        open_elements.append(name)
        if open_elements == ["Contents", "Dreams", "Dream"]:
            records += 1

    def end(_name):
        open_elements.pop()

    parser.StartElementHandler = start
    parser.EndElementHandler = end
    try:
        with open(path, "rb") as journal:
            parser.ParseFile(journal)
    except (OSError, xml.parsers.expat.ExpatError) as error:
        raise Failure(f"{path} is not a whole document: {error}") from error
    return records


class Run:
    """One start of the driver in its own data folder, its standard output read line by line."""

    def __init__(self, driver, folder, file_size_limit=None):
        self.folder = folder
        self.lines = queue.Queue()
        self.messages = []
        self.log = open(os.path.join(folder, "stderr.txt"), "wb")

        def limit():
            if file_size_limit is not None:
                hard = resource.getrlimit(resource.RLIMIT_FSIZE)[1]
                resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, hard))

        environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        self.process = subprocess.Popen([driver], cwd=folder, env=environment,
                                        stdout=subprocess.PIPE, stderr=self.log,
                                        preexec_fn=limit)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.process.stdout:
            self.lines.put(raw.decode("utf-8", "replace").rstrip("\n"))
        self.lines.put(None)

    def wait_for(self, wanted, timeout):
        """The first line that wanted(line) accepts; every line read meanwhile is kept."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            try:
                line = self.lines.get(timeout=max(left, 0.01))
            except queue.Empty:
                raise Failure(f"timed out waiting ({self.describe()})") from None
            if line is None:
                raise Failure(f"the program ended early ({self.describe()})")
            self.messages.append(line)
            if wanted(line):
                return line

    def signal(self, number):
        self.process.send_signal(number)

    def end(self, timeout):
        try:
            code = self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failure(f"the run did not end ({self.describe()})") from None
        self.log.close()
        return code

    def kill(self):
        self.process.kill()
        self.process.wait()
        self.log.close()

    def describe(self):
        with open(os.path.join(self.folder, "stderr.txt"), "rb") as log:
            errors = log.read()[-2000:].decode("utf-8", "replace")
        return "output: " + " | ".join(self.messages[-10:]) + "; stderr: " + errors


class FaultScript:
    def __init__(self, arguments):
        self.arguments = arguments
        self.work = tempfile.mkdtemp(prefix="somnara-faults-")
        self.journal = os.path.join(self.work, "journal.xml")
        self.folder = os.path.join(self.work, "run")
        self.runs = 0
        self.lost = 0
        self.failures = []

    def database(self, name=""):
        return os.path.join(self.folder, "DB", name)

    def fresh_folder(self):
        """A data folder that holds the generated journal and nothing else."""
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.database())
        # The save replaces data.xml by a new file, so the journal's own bytes are never
        # written to; a link costs nothing, and every count below would show a change.
        os.link(self.journal, self.database("data.xml"))

    def start(self, file_size_limit=None):
        self.fresh_folder()
        self.runs += 1
        run = Run(self.arguments.driver, self.folder, file_size_limit)
        run.wait_for(lambda line: line == "ready" or line.startswith("exit"), START_TIMEOUT)
        if run.messages[-1] != "ready":
            raise Failure(f"the journal did not open ({run.describe()})")
        return run

    def leftovers(self):
        """The temporary files that a killed save left beside data.xml."""
        return [name for name in os.listdir(self.database())
                if name.startswith("data.xml.") and name != "data.xml.changes"
                and not name.startswith("data.xml.changes-") and name != "data.xml.lock"]

    def check(self, what, condition, detail=""):
        if not condition:
            self.failures.append(f"{what}: {detail}")
            print(f"  FAILED: {what}: {detail}", flush=True)

    def count_lost(self, count, expected):
        if count < expected:
            self.lost += expected - count

    def term_saves_the_change(self, records):
        print("1. a record added, then SIGTERM", flush=True)
        run = self.start()
        started = time.monotonic()
        run.signal(signal.SIGTERM)
        code = run.end(END_TIMEOUT)
        seconds = time.monotonic() - started
        run.wait_for(lambda line: line.startswith("exit"), 10)
        count = count_records(self.database("data.xml"))
        self.count_lost(count, records + 1)
        print(f"  ended with code {code} after {seconds:.2f} s; data.xml holds {count} records",
              flush=True)
        self.check("SIGTERM ends the run", code == 0, run.describe())
        self.check("SIGTERM saves the change", count == records + 1, f"{count} records")
        self.check("no message", not [m for m in run.messages if m.startswith("error")],
                   run.describe())
        self.check("the change log is removed after the save",
                   not os.path.exists(self.database("data.xml.changes")))
        return seconds

    def kills_during_the_save(self, records, save_seconds):
        print(f"2. SIGTERM, then SIGKILL within {save_seconds:.2f} s, {self.arguments.kills} "
              f"times (seed {self.arguments.seed})", flush=True)
        chance = random.Random(self.arguments.seed)
        old = new = ended = leftover = 0
        for _ in range(self.arguments.kills):
            run = self.start()
            moment = chance.uniform(0, save_seconds)
            run.signal(signal.SIGTERM)
            time.sleep(moment)
            if run.process.poll() is not None:
                ended += 1
            run.kill()
            try:
                count = count_records(self.database("data.xml"))
            except Failure as error:
                self.lost += records
                self.check(f"data.xml whole after a kill at {moment:.3f} s", False, str(error))
                continue
            self.count_lost(count, records)
            old += count == records
            new += count == records + 1
            leftover += len(self.leftovers())
            self.check(f"data.xml old or new after a kill at {moment:.3f} s",
                       count in (records, records + 1), f"{count} records")
        print(f"  {old} times the old document whole, {new} times the new one; {ended} runs "
              f"had ended before the kill; {leftover} temporary files left behind", flush=True)

    def file_size_limit(self, records):
        limit = os.path.getsize(self.journal) // 2
        print(f"3. SIGTERM under a file size limit of {limit} bytes", flush=True)
        run = self.start(file_size_limit=limit)
        try:
            for attempt in ("first", "second"):
                run.signal(signal.SIGTERM)
                message = run.wait_for(
                    lambda line: line.startswith("error: Cannot save") and "data.xml" in line
                    or line.startswith("exit"), END_TIMEOUT)
                self.check(f"the {attempt} save fails with a message", message.startswith("error"),
                           run.describe())
                time.sleep(1)
                self.check(f"the program runs on after the {attempt} failed save",
                           run.process.poll() is None, run.describe())
            shown = [m for m in run.messages if m.startswith("error")]
            print("  messages: " + " | ".join(shown), flush=True)
        finally:
            run.kill()
        count = count_records(self.database("data.xml"))
        self.count_lost(count, records)
        print(f"  data.xml holds {count} records", flush=True)
        self.check("data.xml keeps the old records", count == records, f"{count} records")
        changes = self.database("data.xml.changes")
        self.check("the change log keeps the change",
                   os.path.exists(changes) and os.path.getsize(changes) > 0)

    def run(self):
        records = self.arguments.records
        print(f"A generated journal of {records} records", flush=True)
        subprocess.run([self.arguments.bench_store, "--write-journal", str(records), self.journal],
                       check=True)
        self.check("the generated journal", count_records(self.journal) == records)
        try:
            save_seconds = self.term_saves_the_change(records)
            self.kills_during_the_save(records, save_seconds)
            self.file_size_limit(records)
        except Failure as error:
            self.check("run", False, str(error))
        print(f"faults: {self.runs} runs, {self.lost} records lost, "
              f"{len(self.failures)} checks failed", flush=True)
        return not self.failures and self.lost == 0

    def clean(self):
        shutil.rmtree(self.work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--driver", required=True)
    parser.add_argument("--bench-store", required=True)
    parser.add_argument("--records", type=int, default=100000)
    parser.add_argument("--kills", type=int, default=50)
    parser.add_argument("--seed", type=int, default=random.randrange(1 << 32))
    arguments = parser.parse_args()
    arguments.driver = os.path.abspath(arguments.driver)
    script = FaultScript(arguments)
    try:
        passed = script.run()
    finally:
        script.clean()
    sys.exit(0 if passed else 1)


if __name__ == "__main__":
    main()
