"""What the tests that run the real program share: the checks they report, waiting for a
condition (on the screen too: a paint that is over, a picture that moves, a menu that is open),
and the processes they start, stopped again however the test ends."""
import os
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


def count_colour(shot, rect, colour, tolerance=0):
    """How many pixels of rect (x, y, w, h) in a screen from screen() have colour, within tolerance."""
    w, _, px = shot
    x0, y0, rw, rh = rect
    n = 0
    for y in range(y0, y0 + rh):
        row = (y * w + x0) * 3
        for i in range(rw):
            r, g, b = px[row + 3 * i: row + 3 * i + 3]
            if abs(r - colour[0]) <= tolerance and abs(g - colour[1]) <= tolerance and abs(b - colour[2]) <= tolerance:
                n += 1
    return n


def ink(env, rect, background=(255, 255, 255), tolerance=8):
    """Pixels of rect (x, y, w, h on the screen) that are not its background: a list with more
    rows shown has more ink."""
    return rect[2] * rect[3] - count_colour(screen(env), rect, background, tolerance)


def settled(measure, timeout=10.0, still_for=0.5, step=0.1):
    """measure's value once it has stayed the same for still_for seconds (what it looks at is
    painted and stays), else None when it has not within timeout."""
    end = time.monotonic() + timeout
    value, since = measure(), time.monotonic()
    while time.monotonic() < end:
        time.sleep(step)
        now, latest = time.monotonic(), measure()
        if latest != value:
            value, since = latest, now
        elif now - since >= still_for:
            return value
    return None


def moves(env, rect, within=2.0):
    """Whether rect (x, y, w, h on the screen) changes within `within` seconds: a picture that
    plays (a test card's clock runs)."""
    x0, y0, rw, rh = rect
    before = screen(env)

    def changed():
        after = screen(env)
        w = before[0]
        rows = 0
        for y in range(y0, y0 + rh, 4):
            row = (y * w + x0) * 3
            if before[2][row: row + rw * 3] != after[2][row: row + rw * 3]:
                rows += 1
        return rows > 3
    return bool(wait_for(changed, within, step=0.1))


def program_windows(env, classname="chengyu-tv"):
    """The ids of the program's windows that are mapped: its main window, and a menu while one
    is open."""
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", classname], env=env,
                          capture_output=True, text=True).stdout.split()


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


def start_display(screen=(1024, 768), *xvfb_args, window_manager=True, **env):
    """An Xvfb display of the scripts' own (stopped with the rest) and the environment that puts
    the program on it; env adds or overrides variables. The display has a window manager, as
    every desktop has one (it maps, focuses and restacks windows behind the program's back),
    unless window_manager is False."""
    xvfb = start(["Xvfb", "-displayfd", "1", "-screen", "0", "%dx%dx24" % tuple(screen), *xvfb_args,
                  "-nolisten", "tcp"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    display = xvfb.stdout.readline().decode().strip()
    result = dict(os.environ, DISPLAY=":" + display, QT_QPA_PLATFORM="xcb", QTWEBENGINE_DISABLE_SANDBOX="1",
                  QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox", **env)
    result.pop("WAYLAND_DISPLAY", None)
    if window_manager:
        start_window_manager(result)
    return result


def start_window_manager(env):
    """Openbox on env's display, once it manages the screen (it names itself on the root window)."""
    def managing():
        return subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True,
                              text=True).stdout.find("window id") >= 0
    # On a machine busy with builds it may take long to come up; one that gave up is started again.
    for _ in range(3):
        wm = start(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if wait_for(lambda: managing() or wm.poll() is not None, 60) and managing():
            return
    raise RuntimeError("the window manager did not start")


def start_demo_service(build):
    """The demo service on a free port, its requests logged: (its base address, Requests)."""
    base, requests, _ = start_demo_service_process(build)
    return base, requests


def start_demo_service_process(build):
    """start_demo_service's base address and Requests, and the service's process, to stop it."""
    service = start([os.path.join(build, "tools/demo-service/tv-demo-service"), "--port", "0", "--log-requests"],
                    stdout=subprocess.PIPE)
    port = int(service.stdout.readline())
    service.stdout.readline()
    return "http://127.0.0.1:%d/" % port, Requests(service.stdout), service


def windows(env, name="澄屿网络电视"):
    """The ids of the windows whose title holds name."""
    return subprocess.run(["xdotool", "search", "--name", name], env=env, capture_output=True,
                          text=True).stdout.split()


def window_geometry(env, name="澄屿网络电视", timeout=30):
    """X, Y, WIDTH and HEIGHT of the first window whose title holds name, once there is one; None
    when none comes within timeout seconds."""
    def geometry():
        # A window found may be gone before it is asked about (one that a start shows briefly):
        # then the search is made again.
        for window in windows(env, name):
            shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=env,
                                   capture_output=True, text=True)
            if shell.returncode == 0:
                return {key: int(value) for key, value in (line.split("=") for line in shell.stdout.split())
                        if key != "WINDOW"}
        return None
    return wait_for(geometry, timeout)
