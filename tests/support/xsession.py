"""What the tests that run the real program share: the checks they report, waiting for a
condition, and the processes they start, stopped again however the test ends."""
import subprocess
import threading
import time

failures = []
processes = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what, flush=True)
    if not condition:
        failures.append(what)


def wait_for(condition, timeout=20.0, step=0.05):
    """The condition's first true value within timeout seconds, else its last value. A condition
    that raises (a tree changing under a query) is asked again."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            value = condition()
        except Exception:
            value = None
        if value:
            return value
        time.sleep(step)
    try:
        return condition()
    except Exception:
        return None


def start(args, env=None, **kw):
    p = subprocess.Popen(args, env=env, **kw)
    processes.append(p)
    return p


def stop_all():
    for p in reversed(processes):
        p.terminate()
    for p in reversed(processes):
        try:
            p.wait(5)
        except subprocess.TimeoutExpired:
            p.kill()


def screen(env):
    """The whole screen of env's display as (width, height, rgb bytes)."""
    data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=env,
                          check=True, capture_output=True).stdout
    parts = data.split(maxsplit=4)
    w, h = int(parts[1]), int(parts[2])
    return w, h, parts[4][: w * h * 3]


def save_screen(env, path):
    """The screen of env's display as a PNG at path, for a person to look at."""
    subprocess.run(["import", "-window", "root", path], env=env, check=True)
    return path


class Requests:
    """The targets a service started with --log-requests answered, read from its log as they come."""

    def __init__(self, stream):
        self.seen = []
        self.lock = threading.Lock()
        threading.Thread(target=self._read, args=(stream,), daemon=True).start()

    def _read(self, stream):
        for raw in stream:
            with self.lock:
                self.seen.append(raw.decode("latin-1").strip())

    def since(self, mark):
        with self.lock:
            return self.seen[mark:]

    def mark(self):
        with self.lock:
            return len(self.seen)
