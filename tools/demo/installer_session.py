"""Runs setup.exe under Wine on an X display and drives it like a person would: the pieces shared
by the demo (scripts/demo) and the end-to-end tests.

A session owns a folder with a Wine prefix of its own (copied from a template prefix made once),
a private HOME, optionally a private Xvfb display and the demo server serving a published lobby.
Clicks go to the installer's widgets at their places in the skin's layout, with the mouse button
held long enough for the installer, which polls the mouse once per 50-ms frame, to see it.
"""
import contextlib
import functools
import importlib.machinery
import importlib.util
import os
import random
import re
import shutil
import socket
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.dirname(HERE)
ROOT = os.path.dirname(TOOLS)

WINDOW_SIZE = (646, 442)
SCREEN_SIZE = (1024, 768)
# 100 % of Windows' screen resolution, in dots per inch.
BASE_DPI = 96
# The installer's widgets in window coordinates (x, y, width, height), as the skin lays them out.
LAYOUT = {
    "close": (614, 5, 27, 22),
    "minimise": (584, 5, 27, 22),
    "quick_install": (217, 321, 212, 71),
    "agree_licence": (20, 412, 120, 16),
    "read_licence": (140, 412, 80, 16),
    "custom_install": (536, 409, 90, 24),
    "folder_edit": (125, 347, 320, 18),
    "change_folder": (456, 343, 70, 26),
    "back": (180, 391, 100, 32),
    "next": (366, 391, 100, 32),
    "start_lobby": (217, 361, 212, 71),
    "start_page": (20, 416, 120, 16),
}
CAPTION = "VeloraPlay"
# The address of the demo server that the shipped configuration of setup.exe names.
DEMO_ADDRESS = "127.0.0.1:8765"
SIGN_SCRIPT = os.path.join(ROOT, "cmake", "sign-installer.sh")
DEMO_PORT = 8765


def device_pixels(length, dpi):
    """Where the installer shows a skin coordinate at dpi: the first screen pixel whose centre
    lies at or after it (so a length, too)."""
    return -((BASE_DPI - 2 * length * dpi) // (2 * BASE_DPI))


class SessionError(Exception):
    pass


def wait_until(condition, timeout, what, interval=0.1):
    """Polls condition until it gives a true value, which is returned; fails after timeout s."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise SessionError("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def wine_environment(prefix, home, display=None):
    env = dict(os.environ)
    env.update(WINEPREFIX=prefix, WINEARCH="win32", WINEDEBUG="-all", HOME=home,
               LANG="zh_CN.UTF-8", LC_ALL="zh_CN.UTF-8",
               # Wine's menu builder would copy shortcuts into the host's menus; Mono and Gecko
               # are not needed by anything here.
               WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml=")
    if display:
        env["DISPLAY"] = display
    else:
        env.pop("DISPLAY", None)
    return env


def make_template_prefix(template):
    """Creates the template Wine prefix once (about half a minute); later calls return at once.
    Its user folders (Desktop, Documents, ...) are plain folders inside the prefix instead of
    Wine's links into the HOME of whoever made it, so every copy keeps its shortcuts to itself."""
    template = os.path.abspath(template)
    if os.path.exists(os.path.join(template, ".ready")):
        return
    shutil.rmtree(template, ignore_errors=True)
    home = template + ".home"
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(home)
    env = wine_environment(template, home)
    subprocess.run(["wineboot", "-i"], env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    subprocess.run(["wineserver", "-w"], env=env, check=True)
    users = os.path.join(template, "drive_c", "users")
    for user in os.listdir(users):
        for name in os.listdir(os.path.join(users, user)):
            path = os.path.join(users, user, name)
            if os.path.islink(path):
                os.unlink(path)
                os.makedirs(path)
    shutil.rmtree(home, ignore_errors=True)
    open(os.path.join(template, ".ready"), "w").close()


def free_port():
    """A port nobody listens on, for a demo server of its own."""
    for _ in range(200):
        port = random.randint(2000, 9999)
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
                return port
            except OSError:
                continue
    raise SessionError("no free port")


def installer_config(setup_exe):
    """The UTF-8 configuration the build embedded in setup_exe: the demo installer's copy beside
    it (build/win/demo_key/config.ini), else the shipped resources/config.ini."""
    beside = os.path.join(os.path.dirname(os.path.abspath(setup_exe)), "config.ini")
    return beside if os.path.exists(beside) else os.path.join(ROOT, "resources", "config.ini")


def config_for(text, port, caption=None, app_values=()):
    """The configuration text asking the demo server at port, under caption if one is given, with
    the (key, value) pairs of app_values in [App]: each replaces the plain key's line, or is added
    first in [App] when there is none."""
    if DEMO_ADDRESS not in text:
        raise SessionError("the configuration does not name the demo server %s" % DEMO_ADDRESS)
    values = list(app_values)
    if caption is not None:
        values.append(("caption", caption))
    added = ""
    for key, value in values:
        line = "%s = %s" % (key, value)
        text, found = re.subn(r"(?m)^%s = .*$" % re.escape(key), lambda _: line, text, count=1)
        if not found:
            added += line + "\n"
    text = re.sub(r"(?m)^\[App\][ \t]*\r?\n", lambda m: m.group(0) + added, text, count=1)
    return text.replace(DEMO_ADDRESS, "127.0.0.1:%d" % port)


def signing_of(stamp):
    """The certificate, key and (if any) password file the build signs setup.exe with, from the
    file it records them in, build/win/signing/TARGET-signed-with.txt."""
    with open(stamp, encoding="utf-8") as f:
        return [line for line in f.read().splitlines() if line]


class Branding:
    """How the demo and the tests make their copy of setup.exe, as a release engineer rebrands
    one: skintool.exe (under Wine) writes it with a configuration of their own, and
    cmake/sign-installer.sh signs it again with signing, the build's [certificate, key, password
    file], when given."""

    def __init__(self, skintool, signing=()):
        self.skintool = skintool
        self.signing = list(signing)

    def brand(self, env, setup_exe, destination, port, caption=None, skin=None, app_values=()):
        """Writes destination: setup_exe asking the demo server at port, under caption, with the
        skin folder skin and the values app_values in [App] when given; env is the Wine
        environment skintool.exe runs in."""
        os.makedirs(os.path.dirname(destination), exist_ok=True)
        with open(installer_config(setup_exe), encoding="utf-8") as f:
            config = config_for(f.read(), port, caption, app_values)
        config_path = destination + ".config.ini"
        with open(config_path, "w", encoding="utf-8", newline="") as f:
            f.write(config)
        command = ["wine", self.skintool, "brand", setup_exe, destination, "--config", config_path]
        # The shipped setup.exe carries no release key, and its tests' copies neither.
        if not re.search(r"(?m)^public_key\s*=", config):
            command.append("--unsigned")
        if skin:
            command += ["--skin", skin]
        result = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, capture_output=True)
        os.remove(config_path)
        if result.returncode != 0:
            raise SessionError("skintool brand %s failed (exit code %d): %s"
                               % (setup_exe, result.returncode,
                                  (result.stdout + result.stderr).decode("utf-8", "replace")))
        if self.signing:
            subprocess.run([SIGN_SCRIPT, destination] + self.signing, check=True,
                           stdout=subprocess.DEVNULL)


def end_process(process):
    """Asks process to end, and kills it when it has not within 5 s; returns once it has gone."""
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class Xvfb:
    """A private X server; its display number is chosen by the server itself, so parallel
    sessions never race for one."""

    def __init__(self, size=SCREEN_SIZE):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             "%dx%dx24" % size, "-nolisten", "tcp", "-br"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            self.process.kill()
            raise SessionError("Xvfb did not start")
        self.display = ":" + number

    def stop(self):
        end_process(self.process)


class DemoServer:
    """tools/demo_server serving root on 127.0.0.1:port, every request logged. It stops whatever
    command() starts, once that has written the ready file."""

    def __init__(self, root, port, log, rate=0):
        self.root, self.port, self.log = root, port, log
        ready = log + ".ready"
        for path in (ready, log):
            with contextlib.suppress(FileNotFoundError):
                os.unlink(path)
        open(log, "w").close()
        self.process = subprocess.Popen(self.command(ready, rate), stderr=subprocess.PIPE)
        try:
            wait_until(lambda: os.path.exists(ready) or self.process.poll() is not None, 10,
                       "the demo server")
        finally:
            with contextlib.suppress(FileNotFoundError):
                os.unlink(ready)
        if self.process.poll() is not None:
            message = self.process.stderr.read().decode("utf-8", "replace").strip()
            raise SessionError("the demo server did not start: %s" % message)

    def command(self, ready, rate):
        """The server's command line; another server that takes the same options may stand in."""
        return [sys.executable, os.path.join(TOOLS, "demo_server"), "--port", str(self.port),
                "--log", self.log, "--ready-file", ready, "--rate", str(rate), self.root]

    def log_lines(self):
        with open(self.log, encoding="utf-8") as f:
            return [line.rstrip("\n") for line in f]

    def requests(self):
        """"METHOD PATH" of every answered request, from its "METHOD PATH STATUS BYTES" line."""
        return [line.rsplit(" ", 2)[0] for line in self.log_lines()]

    def stop(self):
        end_process(self.process)
        self.process.stderr.close()


class Screen:
    """A capture of the whole display as rows of RGB bytes."""

    def __init__(self, display):
        env = dict(os.environ, DISPLAY=display)
        geometry = subprocess.run(["xdotool", "getdisplaygeometry"], env=env,
                                  stdout=subprocess.PIPE, check=True).stdout.split()
        self.width, self.height = int(geometry[0]), int(geometry[1])
        self.rgb = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=env,
                                  stdout=subprocess.PIPE, check=True).stdout

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.rgb[at:at + 3])

    def pixels(self, box):
        """The RGB bytes of box = (x, y, width, height), row by row."""
        x, y, width, height = box
        return b"".join(self.rgb[((y + row) * self.width + x) * 3:
                                 ((y + row) * self.width + x + width) * 3]
                        for row in range(height))

    def save(self, path, box):
        """Saves the part box = (x, y, width, height) as a PNG."""
        x, y, width, height = box
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["convert", "-size", "%dx%d" % (self.width, self.height), "-depth", "8",
                        "rgb:-",
                        "-crop", "%dx%d+%d+%d" % (width, height, x, y), "+repage", path],
                       input=self.rgb, check=True)


# Nine tenths of a prefix: Wine's own programs and libraries, which nothing run in it writes.
SYSTEM_FOLDER = os.path.join("drive_c", "windows", "system32")


def copy_prefix(template, prefix):
    """Copies the template prefix, with the files of its system folder as hard links where the
    file system allows: many prefixes at once then cost a few MiB each instead of 600."""
    system = os.path.join(template, SYSTEM_FOLDER)

    def link_or_copy(source, target):
        if os.path.commonpath([source, system]) == system:
            try:
                return os.link(source, target)
            except OSError:
                pass
        return shutil.copy2(source, target)

    shutil.copytree(template, prefix, symlinks=True, copy_function=link_or_copy)


class WineSession:
    """A Wine prefix of its own in folder, copied from template; Windows programs run on display
    (None: without one)."""

    def __init__(self, folder, template, display=None):
        # Wine takes only an absolute prefix path.
        folder = os.path.abspath(folder)
        self.folder = folder
        self.prefix = os.path.join(folder, "prefix")
        self.home = os.path.join(folder, "home")
        self.display = display
        shutil.rmtree(self.prefix, ignore_errors=True)
        shutil.rmtree(self.home, ignore_errors=True)
        os.makedirs(self.home)
        copy_prefix(template, self.prefix)
        self.env = wine_environment(self.prefix, self.home, display)

    def c_drive(self, *parts):
        """The Unix path of C:\\ + parts."""
        return os.path.join(self.prefix, "drive_c", *parts)

    def start(self, program, *args, stderr=None):
        return subprocess.Popen(["wine", program] + list(args), env=self.env,
                                stdin=subprocess.DEVNULL, stderr=stderr)

    def run(self, program, *args, timeout=60):
        """Runs a console program to its end; gives (exit code, stdout as text)."""
        result = subprocess.run(["wine", program] + list(args), env=self.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, timeout=timeout)
        return result.returncode, result.stdout.decode("utf-8", "replace")

    def registry_value(self, key, name):
        """The data of a REG_SZ value as reg.exe shows it, or None when it is missing."""
        code, output = self.run("reg", "query", key, "/v", name)
        if code != 0:
            return None
        for line in output.splitlines():
            fields = line.strip().split("    ")
            if len(fields) >= 3 and fields[0] == name:
                return fields[2].strip()
        return None

    def wait_for_programs(self):
        """Returns when every program of the prefix has ended."""
        subprocess.run(["wineserver", "-w"], env=self.env, stderr=subprocess.DEVNULL)

    def stop(self):
        """Ends every program of the prefix and its wineserver."""
        subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.env, stderr=subprocess.DEVNULL)


class InstallerWindow:
    """The installer's window on display: found by its caption and its size on a screen of dpi
    dots per inch (the skin enlarged by dpi / 96)."""

    def __init__(self, display, timeout=90, caption=CAPTION, dpi=BASE_DPI):
        self.display = display
        self.caption = caption
        self.dpi = dpi
        self.size = tuple(device_pixels(length, dpi) for length in WINDOW_SIZE)
        self.env = dict(os.environ, DISPLAY=display)
        self.origin = wait_until(self.find_origin, timeout, "the installer window", interval=0.25)

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)

    def find_origin(self):
        found = self.xdotool("search", "--onlyvisible", "--name", "^%s$" % re.escape(self.caption))
        for window in found.stdout.split():
            geometry = self.xdotool("getwindowgeometry", "--shell", window.decode())
            values = dict(line.split("=", 1) for line in
                          geometry.stdout.decode().split() if "=" in line)
            if (int(values.get("WIDTH", 0)), int(values.get("HEIGHT", 0))) == self.size:
                return int(values["X"]), int(values["Y"])
        return None

    def box(self):
        return self.origin + self.size

    def screen_box(self, box):
        """Where box = (x, y, width, height) in skin pixels lies on the screen."""
        x, y, width, height = box
        left, top = device_pixels(x, self.dpi), device_pixels(y, self.dpi)
        return (self.origin[0] + left, self.origin[1] + top,
                device_pixels(x + width, self.dpi) - left, device_pixels(y + height, self.dpi) - top)

    def point(self, widget):
        x, y, width, height = self.screen_box(LAYOUT[widget])
        return x + width // 2, y + height // 2

    def click(self, widget):
        x, y = self.point(widget)
        self.xdotool("mousemove", x, y)
        time.sleep(0.15)
        self.xdotool("mousedown", 1)
        time.sleep(0.2)
        self.xdotool("mouseup", 1)
        time.sleep(0.2)

    def replace_folder_text(self, text):
        """Types text into the folder edit box in place of what it shows."""
        x, y = self.point("folder_edit")
        self.xdotool("mousemove", x, y)
        self.xdotool("click", 1)
        time.sleep(0.2)
        self.xdotool("key", "End")
        self.xdotool("key", "--repeat", 80, "--delay", 5, "BackSpace")
        self.xdotool("type", "--delay", 40, text)
        time.sleep(0.2)

    def screenshot(self, path):
        screen = Screen(self.display)
        screen.save(path, self.box())
        return screen

    def move_mouse_away(self):
        self.xdotool("mousemove", 5, 5)


def publish(source, out, *options):
    """Runs tools/publish; fails with its message."""
    result = subprocess.run([sys.executable, os.path.join(TOOLS, "publish")] + list(options)
                            + [source, out], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise SessionError("tools/publish failed: " + result.stderr.decode("utf-8", "replace"))
    return result.stdout.decode("utf-8", "replace")


def demo_publish_options(port, key):
    """What the demo lobby is published with: started and closed by name, a shortcut on the
    desktop (CSIDL_DESKTOPDIRECTORY), the demo server's welcome page as the start page, signed
    with the private key file key."""
    return ["--start", "VeloraPlay.exe", "--link", "16,VeloraPlay,VeloraPlay.exe",
            "--homepage", "http://127.0.0.1:%d/welcome.html" % port, "--key", key]


@functools.lru_cache(maxsize=None)
def publish_tool():
    """tools/publish loaded as a module, so that an answer changed here is signed by the code
    that signs published ones."""
    loader = importlib.machinery.SourceFileLoader("publish_tool", os.path.join(TOOLS, "publish"))
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


def unsigned_answer(text):
    """The answer text without its signature line, if it ends with one."""
    lines = text.splitlines(keepends=True)
    if lines and lines[-1].startswith(publish_tool().SIGNATURE_PREFIX):
        lines.pop()
    return "".join(lines)


def signed_answer(text, key):
    """The bytes of an answer as tools/publish --key writes it: text in UTF-8, then the line
    signing exactly those bytes with the private key file key."""
    publish = publish_tool()
    data = text.encode("utf-8")
    return data + publish.signature_line(publish.load_signing_key(key), data).encode("ascii")
DEMO_SITE = os.path.join(HERE, "site")
