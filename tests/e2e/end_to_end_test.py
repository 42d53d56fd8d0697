#!/usr/bin/env python3
"""End-to-end tests of setup.exe: the real program under Wine on a private Xvfb display, driven by
clicks at the skin's layout, installing the demo lobby that tools/publish packs from the demo
server, with the results checked in the test's own Wine prefix.

    end_to_end_test.py --work DIR --template DIR --published DIR --make-template
    end_to_end_test.py --work DIR --template DIR --published DIR --lobby DIR --publish
    end_to_end_test.py --work DIR --template DIR --published DIR --setup EXE --probe EXE
                       --lobby DIR CASE

CASE is one of the functions named case_* below; each runs in a prefix of its own, copied from the
template, against its own copy of the lobby published once with --publish. Screenshots of the
four screens are kept in DIR/screens.
"""
import argparse
import hashlib
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time
import traceback
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "demo"))
import installer_session as session  # noqa: E402
import load_replay  # noqa: E402
import resume_servers  # noqa: E402
sys.path[:0] = [os.path.join(ROOT, "tests", "support"), os.path.join(ROOT, "tests", "tools")]
import nginx_example_test as nginx_example  # noqa: E402
from timestamp_authority import TimestampAuthority  # noqa: E402

SETUP_NAME = "setup.web.1001.exe"
SETUP_WINDOWS_PATH = "C:\\dist\\" + SETUP_NAME
HOMEPAGE = "http://127.0.0.1/velora-start-page.html"
START_PAGE_KEY = "HKCU\\Software\\Microsoft\\Internet Explorer\\Main"
INSTALL_INI = ("windows", "Velora", "Velora_Install.ini")
LOBBY_EXE = "VeloraPlay.exe"
# The installer window's class (string 103 of its resources).
WINDOW_CLASS = "NETINSTALLER_ZEPHO"
# Where every screen's panel lies in the window.
PANEL = (0, 291, 646, 151)
# Slow enough for the progress screen to be seen, fast enough for the test.
TEST_RATE = 150000
GATED_SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "gated_server.py")

LOBBY_RUNNING = "游戏正在运行，是否关闭游戏大厅？\n\n点击 是 关闭游戏大厅，或点击 否 退出安装"
CONNECT_FAILED = "安装失败：连接更新服务器失败，请稍后再试"
# Where the branded case recolours the skin (window coordinates, on the panel's background), and
# its colour there; the shipped skin is near-white.
BRANDED_SPOT = (10, 300)
BRANDED_COLOUR = (64, 160, 96)
DOWNLOAD_FAILED = "安装失败：无法下载更新文件："
EXTRACT_FAILED = "安装失败：无法解压文件 %s，错误%d"
# The last line of every failure box, before the log's path.
LOG_LINE = "\n\n日志文件："
LOG_NAME = session.CAPTION + "-setup.log"
STOP_QUESTION = "安装尚未完成，是否停止安装？\n\n点击 是 停止安装并退出，或点击 否 继续安装"
# install/exit_codes.h
EXIT_COMPLETED, EXIT_CONFIG_FAILED, EXIT_DOWNLOAD_FAILED, EXIT_EXTRACTION_FAILED = 0, 2, 3, 4
EXIT_CANCELLED, EXIT_LOBBY_RUNNING, EXIT_BAD_COMMAND_LINE = 5, 7, 8


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def check_equal(actual, expected, what):
    check(actual == expected, "%s: expected %r, got %r" % (what, expected, actual))


def read_ini(path, encoding="gbk"):
    """{section: {key: value}} with lower-case names, as the installer and Windows read it."""
    sections, current = {}, None
    with open(path, "rb") as f:
        text = f.read().decode(encoding)
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1].strip().lower(), {})
        elif current is not None and "=" in line and not line.startswith(";"):
            key, value = line.split("=", 1)
            current[key.strip().lower()] = value.strip()
    return sections


def published_archive(folder, stem):
    """The archive of stem that tools/publish put into folder, named by its content
    ("media" gives "media-<16 hex digits>.7z")."""
    pattern = re.escape(stem) + r"-[0-9a-f]{16}\.7z"
    names = [n for n in os.listdir(folder) if re.fullmatch(pattern, n)]
    check(len(names) == 1, "not one published %s archive in %s: %s" % (stem, folder, names))
    return names[0]


def files_below(folder):
    found = []
    for base, _, names in os.walk(folder):
        found += [os.path.relpath(os.path.join(base, n), folder) for n in names]
    return sorted(found)


def held_port():
    """A socket bound to a port of 127.0.0.1 and never listening: connections to the port are
    refused, and no other case's server can take it while the socket is open."""
    holder = socket.socket()
    holder.bind(("127.0.0.1", 0))
    return holder


class Case:
    """One installation scene: display, prefix, published lobby and (unless serve is false) the
    demo server on a port of its own."""

    screen_size = session.SCREEN_SIZE

    def __init__(self, args, name, serve=True):
        self.args = args
        self.name = name
        self.folder = os.path.join(args.work, name)
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)
        self.screens = os.path.join(args.work, "screens")
        self.server = self.xvfb = self.wine = self.process = None
        # Where setup.exe's runs write Wine's notes, when a case reads them.
        self.wine_notes = None
        # An unserved case's port stays bound until a server takes it, so that no other case's
        # server answers in its place.
        self.held_port = None if serve else held_port()
        self.port = self.held_port.getsockname()[1] if self.held_port else session.free_port()
        # The cases change their copy of the lobby published once for all of them.
        self.out = os.path.join(self.folder, "www")
        shutil.copytree(args.published, self.out)
        if serve:
            self.server = self.start_server()
        self.xvfb = session.Xvfb(self.screen_size)
        self.wine = session.WineSession(self.folder, args.template, self.xvfb.display)
        self.install_copy(args.setup)

    def install_copy(self, setup, **branding):
        """Puts the case's copy of setup, branded to ask the case's server, into the prefix."""
        session.Branding(self.args.skintool, session.signing_of(self.args.signed_with)).brand(
            self.wine.env, setup, self.wine.c_drive("dist", SETUP_NAME), self.port, **branding)

    def start_server(self):
        """The demo server on a free port; another program may take the port first, so a few
        ports are tried."""
        for attempt in range(5):
            try:
                return self.make_server(os.path.join(self.folder, "requests.log"))
            except session.SessionError:
                if attempt == 4:
                    raise
                self.port = session.free_port()

    def make_server(self, log):
        if self.name in RESUME_SERVERS:
            return RESUME_SERVERS[self.name](self.out, self.port, log, rate=RESUME_RATE)
        return session.DemoServer(self.out, self.port, log, rate=TEST_RATE)

    def close(self, passed):
        if self.wine:
            self.wine.stop()
        self.release_port()
        if self.server:
            self.server.stop()
        if self.xvfb:
            self.xvfb.stop()
        # A passed case's folder (prefix, served copy, fixtures) is of no further use, and the
        # suite's cases together would fill a small disk; a failed one stays to be looked at.
        if passed:
            shutil.rmtree(self.folder, ignore_errors=True)

    def release_port(self):
        """Lets a server take the unserved case's port."""
        if self.held_port:
            self.held_port.close()
            self.held_port = None

    # The published answer and archives, changed by the failure cases. The answer is signed
    # with the demo key again after every change, as a release would be.
    def answer_path(self):
        return os.path.join(self.out, "install.ini")

    def answer_text(self):
        """The published answer without its signature line."""
        with open(self.answer_path(), encoding="utf-8", newline="") as f:
            return session.unsigned_answer(f.read())

    def write_answer(self, text):
        with open(self.answer_path(), "wb") as f:
            f.write(session.signed_answer(text, self.args.key))

    def rewrite_answer(self, change):
        self.write_answer(change(self.answer_text()))

    def set_checksum(self, archive, md5):
        self.rewrite_answer(lambda text: set_answer_key(text, "FILES", archive, md5))

    def archive(self, stem):
        return published_archive(self.out, stem)

    def answer_archives(self):
        """The archive names of the published answer's [FILES], in their order."""
        lines = self.answer_text().split("\r\n")
        start = lines.index("[FILES]") + 1
        end = next(i for i in range(start, len(lines)) if lines[i].startswith("["))
        return [line.partition("=")[0] for line in lines[start:end]]

    def list_archive(self, archive):
        """Lists the archive in OUT with its checksums as they are now, first in its sections
        when it was not listed yet."""
        data = open(os.path.join(self.out, archive), "rb").read()
        for section, digest in (("FILES", hashlib.md5), ("FILES_SHA256", hashlib.sha256)):
            self.rewrite_answer(lambda text: set_answer_key(text, section, archive,
                                                            digest(data).hexdigest()))

    # The installer.
    def launch(self, *switches, caption=session.CAPTION, dpi=session.BASE_DPI,
               program=SETUP_WINDOWS_PATH):
        notes = open(self.wine_notes, "ab") if self.wine_notes else None
        self.process = self.wine.start(program, *switches, stderr=notes)
        if notes:
            notes.close()
        self.window = session.InstallerWindow(self.xvfb.display, caption=caption, dpi=dpi)
        # Let the first frames draw the start screen.
        time.sleep(1.0)
        return self.window

    def wait_closed(self, timeout=30):
        """Waits for the installer's end; gives its exit code."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the installer window did not close within %d s" % timeout)

    def log_text(self, name=LOG_NAME, prefix=None):
        """The log the installer wrote into the temporary folder of the user of prefix (the
        case's by default)."""
        users = os.path.join(prefix, "drive_c", "users") if prefix else self.wine.c_drive("users")
        for base, _, names in os.walk(users):
            if name in names:
                return open(os.path.join(base, name), encoding="utf-8").read()
        raise Failure("no %s in the prefix" % name)

    def check_log_names(self, *texts):
        log = self.log_text()
        for text in texts:
            check(text in log, "the log does not name %r:\n%s" % (text, log))

    def screenshot(self, name):
        return self.window.screenshot(os.path.join(self.screens, name + ".png"))

    def requests(self):
        return self.server.requests() if self.server else []

    def install_ini(self):
        return self.wine.c_drive(*INSTALL_INI)

    def wait_final_screen(self, timeout=90):
        """The final screen records the install folder: wait for the install INI to appear, then
        keep what the screen's panel looks like, to recognise it in a later run."""
        self.expect_running(session.wait_until, lambda: os.path.exists(self.install_ini()),
                            timeout, "the final screen")
        time.sleep(0.8)
        self.window.move_mouse_away()
        time.sleep(0.3)
        self.final_panel = session.Screen(self.xvfb.display).pixels(self.panel_box())

    def wait_same_final_screen(self, timeout=90):
        """A later run writes the same install INI, which then stays as it was: recognise its
        final screen by the panel's pixels instead."""
        self.window.move_mouse_away()
        self.expect_running(
            session.wait_until,
            lambda: session.Screen(self.xvfb.display).pixels(self.panel_box()) ==
            self.final_panel, timeout, "the final screen of the second run", 0.5)

    def panel_box(self):
        return self.window.screen_box(PANEL)

    def expect_running(self, function, *args):
        """Calls function; when it fails, the installer's own end is the better explanation."""
        try:
            return function(*args)
        except session.SessionError:
            if self.process.poll() is not None:
                raise Failure("the installer ended early (exit code %s)" % self.process.poll())
            raise

    def answer_message_box(self, answer="ok", title=session.CAPTION, timeout=60, failure=True):
        """Answers the box; gives its message without the line naming the log, which a failure
        box must end with (the path it names is kept as box_log_path)."""
        code, output = self.wine.run(self.args.probe, "msgbox", title, answer,
                                     str(timeout * 1000), timeout=timeout + 30)
        check(code == 0, "no message box titled %s with the button %s: %s"
              % (title, answer, output))
        message, _, self.box_log_path = output.rstrip("\n").partition(LOG_LINE)
        if failure and title == session.CAPTION:
            check(self.box_log_path.endswith("\\" + LOG_NAME),
                  "the box does not end with the log's path: %r" % output)
        return message

    def lobby_windows(self):
        """The lobby's own windows: titled like the installer, but not of its size."""
        found = self.xdotool("search", "--onlyvisible", "--name", "^%s$" % session.CAPTION)
        sizes = [self.xdotool("getwindowgeometry", "--shell", w.decode()).stdout
                 for w in found.stdout.split()]
        return [size for size in sizes if b"WIDTH=%d\n" % session.WINDOW_SIZE[0] not in size]

    def xdotool(self, *args):
        """xdotool on the case's display, with or without an installer window."""
        return subprocess.run(["xdotool"] + list(args), env=dict(os.environ,
                              DISPLAY=self.xvfb.display), stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL)

    def expect_failure_message(self, expected, code, answer="ok"):
        """Quick install up to the failure box, answered with answer (Cancel for one that offers
        Retry); the installer ends with code."""
        self.window.click("quick_install")
        check_equal(self.answer_message_box(answer), expected, "the message box text")
        check_equal(self.wait_closed(), code, "the exit code")


def set_answer_key(text, section, key, value):
    """The answer text with key=value in [section]: its line replaced, or added first there."""
    lines = text.split("\r\n")
    start = lines.index("[%s]" % section) + 1
    end = next((i for i in range(start, len(lines)) if lines[i].startswith("[")), len(lines))
    line = "%s=%s" % (key, value)
    same_key = [i for i in range(start, end) if lines[i].partition("=")[0] == key]
    if same_key:
        lines[same_key[0]] = line
    else:
        lines.insert(start, line)
    return "\r\n".join(lines)


def publish_lobby(lobby, out, key):
    """The published lobby every case starts from: started and closed by name, a shortcut on the
    desktop and a start page, signed with the demo key."""
    shutil.rmtree(out, ignore_errors=True)
    publish_release(lobby, out, key)


def publish_release(lobby, out, key, *options):
    """Publishes lobby into out as every release of the cases is published."""
    session.publish(lobby, out, "--start", LOBBY_EXE, "--link", "16,VeloraPlay," + LOBBY_EXE,
                    "--homepage", HOMEPAGE, "--key", key, *options)


def check_window_shape(screen, window):
    """The corners outside the window's region show the black root window, not the skin's
    magenta key colour; inside, the skin is drawn."""
    x, y = window.origin
    width, height = window.size
    for cx, cy in ((0, 0), (width - 1, 0), (0, height - 1), (width - 1, height - 1)):
        check_equal(screen.pixel(x + cx, y + cy), (0, 0, 0),
                    "the pixel at the window corner (%d, %d)" % (cx, cy))
    inside = [screen.pixel(x + px, y + py) for px in range(40, width - 40, 37)
              for py in range(40, height - 40, 29)]
    check(any(p != (0, 0, 0) for p in inside), "nothing of the skin is drawn inside the window")


def check_same_tree(lobby, folder):
    """Every file of the lobby is in folder as it is in the lobby (but the configuration the
    installer writes its tags into)."""
    config = os.path.join("Config", "Config.ini")
    for name in files_below(lobby):
        installed = os.path.join(folder, name)
        check(os.path.isfile(installed), "%s was not installed" % name)
        if name != config:
            with open(installed, "rb") as a, open(os.path.join(lobby, name), "rb") as b:
                check(a.read() == b.read(), "the installed %s differs from the lobby's" % name)


def check_installed(case, folder_parts, windows_folder, archives=None):
    """Every archive (of OUT, or the names given) in "Download", every lobby file extracted byte
    for byte, the tags of the file name in the lobby configuration, the install INI and the
    shortcut."""
    folder = case.wine.c_drive(*folder_parts)
    if archives is None:
        archives = sorted(n for n in os.listdir(case.out) if n.endswith(".7z"))
    for name in archives:
        downloaded = os.path.join(folder, "Download", name)
        check(os.path.isfile(downloaded), "%s is not in the download folder" % name)
        check(open(downloaded, "rb").read() == open(os.path.join(case.out, name), "rb").read(),
              "the downloaded %s differs from the published one" % name)
    check_same_tree(case.args.lobby, folder)
    user_data = read_ini(os.path.join(folder, "Config", "Config.ini")).get("userdata", {})
    check_equal(user_data.get("installsourcetype"), "web", "InstallSourceType")
    check_equal(user_data.get("installsourceid"), "1001", "InstallSourceID")
    check_equal(user_data.get("nickname"), "", "the lobby's own Nickname entry")
    check_equal(read_ini(case.install_ini()).get("installpath", {}).get("path"), windows_folder,
                "the install folder in the install INI")
    links = [os.path.join(case.wine.c_drive("users"), user, "Desktop", "VeloraPlay.lnk")
             for user in os.listdir(case.wine.c_drive("users"))]
    link = next((path for path in links if os.path.isfile(path)), None)
    check(link is not None, "no VeloraPlay.lnk on the desktop")
    code, output = case.wine.run(case.args.probe, "shortcut", link)
    check_equal(code, 0, "reading the shortcut")
    check_equal(output.splitlines(), [windows_folder + "\\" + LOBBY_EXE, windows_folder],
                "the shortcut's target and working folder")


def start_lobby(case, window):
    """The start button of the final screen: the window closes and the lobby starts in the
    default folder; gives what it wrote into its start marker."""
    window.click("start_lobby")
    case.wait_closed()
    marker = case.wine.c_drive("VeloraPlay", "started.txt")
    session.wait_until(lambda: os.path.isfile(marker) and os.path.getsize(marker), 30,
                       "the lobby's start marker")
    return open(marker, encoding="gbk").read()


def case_quick_install(case):
    """Quick install into the default folder; the start button starts the lobby and, with the
    start-page box ticked, the start page is set."""
    window = case.launch()
    check_window_shape(case.screenshot("01-start"), window)
    window.click("quick_install")
    case.expect_running(session.wait_until,
                        lambda: any(r.startswith("GET /install.ini?") for r in case.requests()),
                        30, "the install configuration request")
    time.sleep(0.8)
    case.screenshot("03-progress")
    # The percent with the bytes and the speed after it, while the archives come.
    case.expect_running(session.wait_until, lambda: any(".7z" in r for r in case.requests()), 30,
                        "an archive request")
    time.sleep(0.3)
    case.screenshot("progress-bytes")
    case.wait_final_screen()
    window.move_mouse_away()
    case.screenshot("04-end")
    check_installed(case, ["VeloraPlay"], "C:\\VeloraPlay")

    check_equal(start_lobby(case, window).splitlines()[0], "C:\\VeloraPlay",
                "the folder the lobby was started in")
    check_equal(case.wine.registry_value(START_PAGE_KEY, "Start Page"), HOMEPAGE,
                "the browser start page")


def case_custom_install_and_reinstall(case):
    """A nested new folder typed on the custom screen is created level by level; closing with
    the start-page box unticked leaves the start page alone; a second run proposes the folder
    from the install INI and downloads nothing."""
    start_page_before = case.wine.registry_value(START_PAGE_KEY, "Start Page")
    window = case.launch()
    window.click("custom_install")
    time.sleep(0.5)
    window.replace_folder_text("C:\\Games\\Velora\\Lobby")
    window.move_mouse_away()
    case.screenshot("02-custom")
    window.click("next")
    case.wait_final_screen()
    for level in (["Games"], ["Games", "Velora"], ["Games", "Velora", "Lobby"]):
        check(os.path.isdir(case.wine.c_drive(*level)), "C:\\%s was not created" % "\\".join(level))
    check(not os.path.exists(case.wine.c_drive("VeloraPlay")), "the default folder was created")
    check_installed(case, ["Games", "Velora", "Lobby"], "C:\\Games\\Velora\\Lobby")
    window.click("start_page")
    window.click("close")
    case.wait_closed()
    check_equal(case.wine.registry_value(START_PAGE_KEY, "Start Page"), start_page_before,
                "the start page after closing with the box unticked")

    first_run = len(case.requests())
    window = case.launch()
    window.click("quick_install")
    case.wait_same_final_screen()
    second_run = case.requests()[first_run:]
    check(any(r.startswith("GET /install.ini?") for r in second_run),
          "the second run did not ask for the install configuration")
    check_equal([r for r in second_run if ".7z" in r], [], "archive requests of the second run")
    check_installed(case, ["Games", "Velora", "Lobby"], "C:\\Games\\Velora\\Lobby")
    window.click("close")
    case.wait_closed()


def case_running_lobby(case):
    """Installing again while the lobby runs asks first: No closes the installer and leaves the
    lobby running; Yes ends the lobby and the installation finishes."""
    window = case.launch()
    window.click("quick_install")
    case.wait_final_screen()
    window.click("start_lobby")
    case.wait_closed()
    session.wait_until(case.lobby_windows, 30, "the lobby's window")

    for answer in ("no", "yes"):
        window = case.launch()
        window.click("quick_install")
        check_equal(case.answer_message_box(answer, title="提示"), LOBBY_RUNNING,
                    "the question about the running lobby")
        if answer == "no":
            check_equal(case.wait_closed(), EXIT_LOBBY_RUNNING, "the exit code after No")
            check(case.lobby_windows(), "the lobby was ended although the answer was No")
    case.wait_same_final_screen()
    check(not case.lobby_windows(), "the lobby still runs after the answer Yes")
    window.click("close")
    case.wait_closed()


def case_server_error(case):
    """An "error" text in the answer is shown as it is and nothing is downloaded."""
    text = "服务器正在维护，请稍后再试"
    case.write_answer("[CONFIG]\r\nerror= %s \r\n[FILES]\r\ncore.7z=%s\r\n" % (text, "0" * 32))
    case.launch()
    case.expect_failure_message(text, EXIT_CONFIG_FAILED)
    check_equal([r for r in case.requests() if ".7z" in r], [], "archive requests")


def case_unreachable_server(case):
    """A refused connection offers Retry; Cancel ends with the configuration's code, the log
    naming the address asked."""
    case.launch()
    case.expect_failure_message(CONNECT_FAILED, EXIT_CONFIG_FAILED, "cancel")
    case.check_log_names("failed http://127.0.0.1:%d/install.ini?" % case.port,
                         "retry declined", "exit code %d" % EXIT_CONFIG_FAILED)


def case_missing_answer(case):
    """A 404 for the install configuration offers Retry; the log names the status."""
    os.remove(case.answer_path())
    case.launch()
    case.expect_failure_message(CONNECT_FAILED, EXIT_CONFIG_FAILED, "cancel")
    case.check_log_names("HTTP 404", "configuration request to http://127.0.0.1:%d/" % case.port,
                         "exit code %d" % EXIT_CONFIG_FAILED)


def case_wrong_checksum(case):
    """An archive that never matches its checksum is fetched exactly six times, then Retry is
    offered; the log names the checksum that failed."""
    media = case.archive("media")
    case.set_checksum(media, "0" * 32)
    case.launch()
    case.expect_failure_message(DOWNLOAD_FAILED + media, EXIT_DOWNLOAD_FAILED, "cancel")
    check_equal(case.requests().count("GET /" + media), 6, "requests for " + media)
    served = hashlib.md5(open(os.path.join(case.out, media), "rb").read()).hexdigest()
    case.check_log_names("archive %s does not match: MD5 expected %s, got %s"
                         % (media, "0" * 32, served), "exit code %d" % EXIT_DOWNLOAD_FAILED)


def case_corrupt_archive(case):
    """An archive with the right checksum but cut short is refused with the reader's code."""
    core = case.archive("core")
    path = os.path.join(case.out, core)
    data = open(path, "rb").read()
    open(path, "wb").write(data[:len(data) // 2])
    case.list_archive(core)
    case.launch()
    case.expect_failure_message(EXTRACT_FAILED % (core, 6), EXIT_EXTRACTION_FAILED)
    case.check_log_names("Download\\%s: result 6" % core, "exit code %d" % EXIT_EXTRACTION_FAILED)


def case_retry_after_the_server_is_back(case):
    """With the server down the box offers Retry; once the server is up, Retry installs."""
    window = case.launch()
    window.click("quick_install")
    case.expect_running(session.wait_until, case.lobby_windows, 60, "the Retry box")
    case.release_port()
    case.server = case.make_server(os.path.join(case.folder, "requests.log"))
    check_equal(case.answer_message_box("retry"), CONNECT_FAILED, "the message box text")
    case.wait_final_screen()
    check_installed(case, ["VeloraPlay"], "C:\\VeloraPlay")
    window.click("close")
    check_equal(case.wait_closed(), EXIT_COMPLETED, "the exit code")
    case.check_log_names("retry chosen", "installation completed", "exit code 0")


def case_stop_with_alt_f4(case):
    """Alt+F4 on the progress screen asks; Yes stops the transfers and ends as cancelled."""
    window = case.launch()
    window.click("quick_install")
    case.expect_running(session.wait_until,
                        lambda: any(".7z" in r for r in case.requests()), 30, "a download")
    window.xdotool("mousemove", window.origin[0] + 300, window.origin[1] + 100)
    window.xdotool("key", "alt+F4")
    check_equal(case.answer_message_box("yes", title="提示"), STOP_QUESTION, "the question")
    check_equal(case.wait_closed(), EXIT_CANCELLED, "the exit code")
    check(not os.path.exists(case.install_ini()), "the install INI was written")
    case.check_log_names("the user stopped the installation", "exit code %d" % EXIT_CANCELLED)


def case_window_answers_during_install(case):
    """While an archive of 50,000 small files is downloaded and extracted, the window answers a
    message sent from another program within 100 ms, every time."""
    tree = os.path.join(case.folder, "many")
    for i in range(50000):
        folder = os.path.join(tree, "many", "d%03d" % (i // 250))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "f%05d.txt" % i), "w") as f:
            f.write("file %d\n" % i)
    subprocess.run(["7zz", "a", "-bd", "-bso0", "-bsp0", os.path.join(case.out, "many.7z"),
                    "many"], cwd=tree, check=True)
    case.list_archive("many.7z")
    window = case.launch()
    stop_file = "C:\\" + "\\".join(INSTALL_INI)
    ping = subprocess.Popen(["wine", case.args.probe, "ping", WINDOW_CLASS, stop_file, "280000"],
                            env=case.wine.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)
    window.click("quick_install")
    case.wait_final_screen(timeout=240)
    output = ping.communicate(timeout=60)[0].decode()
    fields = output.split()
    check(len(fields) == 4 and fields[0] == "pings", "the probe printed %r" % output)
    pings, slowest = int(fields[1]), int(fields[3])
    print("%d round trips, the slowest %d ms" % (pings, slowest))
    # A round trip every 20 ms or so: an installation of many seconds gives hundreds.
    check(pings >= 100, "only %d round trips were made during the installation" % pings)
    check(slowest <= 100, "the slowest round trip took %d ms" % slowest)
    check(os.path.isfile(case.wine.c_drive("VeloraPlay", "many", "d199", "f49999.txt")),
          "the last file of many.7z was not installed")


def case_unsafe_entry_name(case):
    """An archive entry named "../escape.txt" stops the installation before anything of that
    archive is written, inside or outside the install folder."""
    tree = os.path.join(case.folder, "evil")
    os.makedirs(os.path.join(tree, "xx"))
    open(os.path.join(tree, "xx", "escape.txt"), "w").write("must not leave the folder\n")
    archive = os.path.join(case.out, "evil.7z")
    subprocess.run(["7zz", "a", "-mhc=off", "-bso0", "-bsp0", archive, "xx/escape.txt"],
                   cwd=tree, check=True)
    subprocess.run([sys.executable, os.path.join(ROOT, "tests", "install", "edit_7z_header.py"),
                    archive, "rename", "xx/escape.txt", "../escape.txt"], check=True)
    case.list_archive("evil.7z")
    case.launch()
    case.expect_failure_message(EXTRACT_FAILED % ("evil.7z", 20), EXIT_EXTRACTION_FAILED)
    for path in (case.wine.c_drive("escape.txt"), case.wine.c_drive("VeloraPlay", "escape.txt"),
                 case.wine.c_drive("VeloraPlay", "xx")):
        check(not os.path.exists(path), "%s was written" % path)


NOT_VERIFIED = "安装失败：服务器回应未通过校验，请稍后再试"


def without_section(text, section):
    """The answer text without [section] and its lines."""
    lines = text.split("\r\n")
    start = lines.index("[%s]" % section)
    end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith("[")), len(lines))
    return "\r\n".join(lines[:start] + lines[end:])


def write_answer_bytes(case, data):
    with open(case.answer_path(), "wb") as f:
        f.write(data)


def other_key(case):
    """A private key that the installer does not know, made for the case."""
    path = os.path.join(case.folder, "other.pem")
    subprocess.run([os.path.join(ROOT, "tools", "publish"), "keygen", path], check=True,
                   stdout=subprocess.DEVNULL)
    return path


def expect_answer_refused(case):
    """The installer refuses the answer before it downloads or writes anything."""
    case.launch()
    case.expect_failure_message(NOT_VERIFIED, EXIT_CONFIG_FAILED)
    check_equal([r for r in case.requests() if ".7z" in r], [], "archive requests")
    folder = case.wine.c_drive("VeloraPlay")
    check_equal(files_below(folder) if os.path.isdir(folder) else [], [],
                "files in the install folder")
    check(not os.path.exists(case.install_ini()), "the install INI was written")


def case_unsigned_answer(case):
    """An answer as an old publisher writes it: no signature, no SHA-256s."""
    write_answer_bytes(case, without_section(case.answer_text(), "FILES_SHA256").encode("utf-8"))
    expect_answer_refused(case)
    case.check_log_names("the answer is not signed: it has no signature line")


def case_signature_line_removed(case):
    write_answer_bytes(case, case.answer_text().encode("utf-8"))
    expect_answer_refused(case)


def case_answer_byte_changed(case):
    """One byte of the signed answer changed after signing: the program to start."""
    with open(case.answer_path(), "rb") as f:
        data = f.read()
    write_answer_bytes(case, data.replace(LOBBY_EXE.encode(), LOBBY_EXE[:-1].encode() + b"f", 1))
    expect_answer_refused(case)


def case_answer_signed_by_another_key(case):
    """Signed again with another key, the answer still names the installer's key: it reads as
    altered. Published with another key, the log says so."""
    key = other_key(case)
    write_answer_bytes(case, session.signed_answer(case.answer_text(), key))
    expect_answer_refused(case)
    case.check_log_names("the answer's signature does not verify with the installer's key")
    publish_release(case.args.lobby, case.out, key, "--new-key")
    expect_answer_refused(case)
    case.check_log_names("the answer is signed with another key")


def case_sha256_mismatch(case):
    """A signed answer whose SHA-256 for media.7z is not the served archive's, while its MD5 is:
    what an archive forged to the MD5 presents. Refused after each download, six times."""
    media = case.archive("media")
    other = open(os.path.join(case.out, case.archive("core")), "rb").read()
    case.rewrite_answer(lambda text: set_answer_key(text, "FILES_SHA256", media,
                                                    hashlib.sha256(other).hexdigest()))
    case.launch()
    case.expect_failure_message(DOWNLOAD_FAILED + media, EXIT_DOWNLOAD_FAILED, "cancel")
    check_equal(case.requests().count("GET /" + media), 6, "requests for " + media)
    check(not os.path.exists(case.wine.c_drive("VeloraPlay", "Download", media)),
          "the mismatching %s was kept" % media)


def case_keyless_installer(case):
    """An installer built without a key installs an unsigned answer, as before signing."""
    case.install_copy(case.args.keyless_setup)
    write_answer_bytes(case, without_section(case.answer_text(), "FILES_SHA256").encode("utf-8"))
    window = case.launch()
    window.click("quick_install")
    case.wait_final_screen()
    check_installed(case, ["VeloraPlay"], "C:\\VeloraPlay")
    window.click("close")
    case.wait_closed()


def folder_contents(folder):
    """{relative path: bytes} of every file below folder."""
    return {name: open(os.path.join(folder, name), "rb").read() for name in files_below(folder)}


def expect_silent_refusal(case, folder, *log_texts):
    """A silent installation into folder refuses the served answer with the verification
    message's code, downloads nothing and leaves the folder byte for byte as it was."""
    before = folder_contents(case.wine.c_drive(folder)) if os.path.isdir(
        case.wine.c_drive(folder)) else {}
    requests = len(case.requests())
    check_equal(run_silent(case, "/S", "/D=C:\\" + folder), EXIT_CONFIG_FAILED,
                "the exit code of the refused installation into C:\\" + folder)
    check_equal([r for r in case.requests()[requests:] if ".7z" in r], [], "archive requests")
    after = folder_contents(case.wine.c_drive(folder)) if os.path.isdir(
        case.wine.c_drive(folder)) else {}
    check(after == before, "the refused answer changed C:\\%s" % folder)
    case.check_log_names(NOT_VERIFIED, *log_texts)


def case_replayed_release(case):
    """Release 1 served again after release 2 was installed, correctly signed as it was: refused,
    the installed release 2 left as it is. An installer branded with min_release = 2 refuses
    release 1 on a fresh machine, and an expired answer is refused everywhere."""
    first = open(case.answer_path(), "rb").read()
    second_lobby = os.path.join(case.folder, "second-lobby")
    shutil.copytree(case.args.lobby, second_lobby)
    with open(os.path.join(second_lobby, "readme.txt"), "ab") as f:
        f.write(b"Release 2.\r\n")
    publish_release(second_lobby, case.out, case.args.key)
    check(b"\r\n;release=2\r\n" in open(case.answer_path(), "rb").read(),
          "the second release's answer does not say release 2")
    check_equal(run_silent(case, "/S"), 0, "the exit code of installing release 2")
    check_equal(open(case.wine.c_drive("VeloraPlay", "readme.txt"), "rb").read(),
                open(os.path.join(second_lobby, "readme.txt"), "rb").read(),
                "the readme of release 2")

    write_answer_bytes(case, first)
    expect_silent_refusal(case, "VeloraPlay",
                          "the answer's release 1 is older than release 2 installed")
    # A signed answer without a release number is refused where one was installed.
    case.write_answer(re.sub(r"(?m)^;release=\d+\r\n", "", case.answer_text()))
    expect_silent_refusal(case, "VeloraPlay", "the answer names no release")

    case.install_copy(case.args.setup, app_values=[("min_release", "2")])
    write_answer_bytes(case, first)
    expect_silent_refusal(case, "Fresh", "the answer's release 1 is older than min_release 2")
    case.write_answer(case.answer_text().replace(";release=1\r\n",
                                                 ";release=3\r\n;expires=2000-01-01\r\n"))
    expect_silent_refusal(case, "Fresh", "the answer expired on 2000-01-01")


def case_archive_swapped_after_its_check(case):
    """The core archive, downloaded and checked, is replaced in the download folder by another
    (with a payload) while a big archive is still downloading: the replacement is never
    extracted, and the installation ends with the archive refused."""
    lobby = os.path.join(case.folder, "big-lobby")
    shutil.copytree(case.args.lobby, lobby)
    os.makedirs(os.path.join(lobby, "big"))
    with open(os.path.join(lobby, "big", "blob.bin"), "wb") as f:
        f.write(os.urandom(3 << 20))
    publish_release(lobby, case.out, case.args.key)
    core = case.archive("core")
    swapped = os.path.join(case.folder, "swapped")
    shutil.copytree(lobby, swapped, ignore=shutil.ignore_patterns("big", "media", "Config"))
    open(os.path.join(swapped, "payload.txt"), "w").write("not the published archive\n")
    subprocess.run(["7zz", "a", "-bso0", "-bsp0", os.path.join(case.folder, core), "."],
                   cwd=swapped, check=True)
    downloaded = case.wine.c_drive("VeloraPlay", "Download", core)
    watch = WindowWatch(case.xvfb.display)
    process = case.wine.start(SETUP_WINDOWS_PATH, "/S")
    try:
        session.wait_until(lambda: os.path.isfile(downloaded), 60, "the download of " + core)
        check(process.poll() is None, "the installer ended before the big archive came")
        time.sleep(1.0)  # the installer has taken the finished download by then
        os.replace(os.path.join(case.folder, core), downloaded)
        code = process.wait(120)
    finally:
        watch.stop()
    check(not os.path.exists(case.wine.c_drive("VeloraPlay", "payload.txt")),
          "the swapped archive was extracted")
    check_equal(code, EXIT_EXTRACTION_FAILED, "the exit code")
    case.check_log_names("%s no longer matches its checksums" % core)


class GatedServer(session.DemoServer):
    """The demo server holding every archive answer until the file gate exists."""

    def __init__(self, root, port, log, gate):
        self.gate = gate
        super().__init__(root, port, log, rate=TEST_RATE)

    def command(self, ready, rate):
        demo_server_options = super().command(ready, rate)[2:]
        return [sys.executable, GATED_SERVER, "--gate", self.gate] + demo_server_options

    def open_gate(self):
        open(self.gate, "w").close()


class GatedCase(Case):
    def make_server(self, log):
        return GatedServer(self.out, self.port, log, os.path.join(self.folder, "gate"))


def publish_second_release(case):
    """Publishes the lobby with one file changed into the case's server folder; gives the archive
    names of the new answer."""
    second_lobby = os.path.join(case.folder, "second-lobby")
    shutil.copytree(case.args.lobby, second_lobby)
    with open(os.path.join(second_lobby, "readme.txt"), "ab") as f:
        f.write(b"Second release.\r\n")
    publish_release(second_lobby, case.out, case.args.key)
    return case.answer_archives()


def case_republish_during_install(case):
    """A release published while an installer that holds the answer before it is fetching its
    archives: the installer still installs the first release byte for byte, fetching each of its
    archives once; prune --keep 1 then leaves only the second release's archives."""
    first = case.answer_archives()
    window = case.launch()
    window.click("quick_install")
    case.expect_running(session.wait_until,
                        lambda: any(r.startswith("GET /install.ini?") for r in case.requests()),
                        30, "the install configuration request")
    second = publish_second_release(case)
    check(set(second) - set(first), "the second release added no archive")
    case.server.open_gate()
    case.wait_final_screen()
    check_installed(case, ["VeloraPlay"], "C:\\VeloraPlay", archives=first)
    check_equal(sorted(line for line in case.server.log_lines() if ".7z" in line),
                sorted("GET /%s 200 %d" % (name, os.path.getsize(os.path.join(case.out, name)))
                       for name in first), "the archive requests")
    window.click("close")
    case.wait_closed()

    prune = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "publish"), "prune",
                            case.out, "--keep", "1"], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT)
    check_equal(prune.returncode, 0, "the exit code of prune: %s" % prune.stdout.decode())
    check_equal(sorted(n for n in os.listdir(case.out) if n.endswith(".7z")), sorted(second),
                "the archives left by prune --keep 1")


def case_archive_missing_from_server(case):
    """An archive the answer names but the server lacks (pruned too early) fails the
    installation after six attempts, each logged by the server with its 404, asked one after the
    other without waiting: the box comes within seconds of the answer."""
    media = case.archive("media")
    os.remove(os.path.join(case.out, media))
    window = case.launch()
    window.click("quick_install")
    case.expect_running(session.wait_until,
                        lambda: any(r.startswith("GET /install.ini?") for r in case.requests()),
                        30, "the install configuration request")
    answered = time.monotonic()
    check_equal(case.answer_message_box("cancel"), DOWNLOAD_FAILED + media, "the message box text")
    waited = time.monotonic() - answered
    print("the failure box came %.1f s after the answer" % waited)
    check(waited < 15, "the failure box came %.1f s after the answer" % waited)
    check_equal(case.wait_closed(), EXIT_DOWNLOAD_FAILED, "the exit code")
    answers = [line for line in case.server.log_lines() if line.startswith("GET /%s " % media)]
    check_equal(len(answers), 6, "requests for " + media)
    check_equal({line.split()[2] for line in answers}, {"404"}, "the logged statuses")

def altered_copy(source, target):
    """target: the bytes of source with one in the middle changed, the size kept."""
    with open(source, "rb") as f:
        data = bytearray(f.read())
    data[len(data) // 2] ^= 0xFF
    with open(target, "wb") as f:
        f.write(data)


def named_digests(folder):
    """{name: SHA-256} of the files in folder."""
    return {name: hashlib.sha256(open(os.path.join(folder, name), "rb").read()).hexdigest()
            for name in os.listdir(folder)}


def case_mirrors_down_altered_and_good(case):
    """The answer's folder lacks the archives, and of the three mirrors the embedded configuration
    names one is down, one serves every archive with a byte changed and the third as published:
    each archive comes from the third within its first attempt, the log naming every address
    tried, and nothing of the altered copies is installed or left in "Download"."""
    archives = case.answer_archives()
    folders = {kind: os.path.join(case.folder, kind) for kind in ("good", "altered")}
    for folder in folders.values():
        os.makedirs(folder)
    for name in archives:
        shutil.move(os.path.join(case.out, name), os.path.join(folders["good"], name))
        altered_copy(os.path.join(folders["good"], name), os.path.join(folders["altered"], name))
    down = held_port()
    mirrors = {"down": down.getsockname()[1]}
    servers = {}
    try:
        for kind, folder in folders.items():
            mirrors[kind] = session.free_port()
            servers[kind] = session.DemoServer(folder, mirrors[kind],
                                               os.path.join(case.folder, kind + ".log"))
        addresses = {kind: "http://127.0.0.1:%d/" % port for kind, port in mirrors.items()}
        case.install_copy(case.args.setup, app_values=[
            ("mirrors", " ".join(addresses[kind] for kind in ("down", "altered", "good")))])
        check_equal(run_silent(case, "/S"), 0, "the exit code of the installation")
        check_same_tree(case.args.lobby, case.wine.c_drive("VeloraPlay"))
        check_equal(named_digests(case.wine.c_drive("VeloraPlay", "Download")),
                    named_digests(folders["good"]), "the download folder's files")
        log = case.log_text()
        origin = "http://127.0.0.1:%d/" % case.port
        for name in archives:
            for address, outcome in ((origin, "failed"), (addresses["down"], "failed"),
                                     (addresses["altered"], "complete"),
                                     (addresses["good"], "complete")):
                line = re.search(r"archive %s %s%s attempt 1: .*%s" % (
                    re.escape(name), re.escape(address), re.escape(name), outcome), log)
                check(line, "the log has no first attempt at %s from %s, %s:\n%s"
                      % (name, address, outcome, log))
            check("trying the next address " + addresses["good"] + name in log,
                  "the log does not name the move to the third mirror for " + name)
        check(" attempt 2:" not in log, "an attempt counted before every address was tried")
        check_equal(sorted(servers["good"].requests()), sorted("GET /" + n for n in archives),
                    "the requests to the good mirror")
    finally:
        down.close()
        for server in servers.values():
            server.stop()


# The keyboard: xdotool key events only. Without a window manager the X server hands the keys to
# the window under the pointer, so the pointer rests on the header picture, away from every button.
HEADER_POINT = (323, 150)


def keep_pointer_on_header(window):
    window.xdotool("mousemove", *window.screen_box(HEADER_POINT + (1, 1))[:2])
    time.sleep(0.2)


def press(window, *keys):
    for key in keys:
        window.xdotool("key", key)
        time.sleep(0.3)


def case_keyboard_quick_install(case):
    """Enter on the start screen is quick install; on the final screen Tab reaches the start
    button, then the start-page box, Space unticks the box and Enter, with a tick box focused,
    presses the screen's main button: the lobby starts and the start page stays as it was."""
    start_page_before = case.wine.registry_value(START_PAGE_KEY, "Start Page")
    window = case.launch()
    keep_pointer_on_header(window)
    press(window, "Return")
    case.wait_final_screen()
    check_installed(case, ["VeloraPlay"], "C:\\VeloraPlay")
    keep_pointer_on_header(window)
    press(window, "Tab", "Tab", "space")
    case.screenshot("keyboard-end")
    press(window, "Return")
    case.wait_closed()
    marker = case.wine.c_drive("VeloraPlay", "started.txt")
    session.wait_until(lambda: os.path.isfile(marker) and os.path.getsize(marker), 30,
                       "the lobby's start marker")
    check_equal(case.wine.registry_value(START_PAGE_KEY, "Start Page"), start_page_before,
                "the start page after the box was unticked with Space")


def case_keyboard_custom_install(case):
    """Shift+Tab wraps to the custom-install button, Enter opens the custom screen, Tab goes
    into the folder box, the typed folder replaces the selected text, three Tabs reach install
    now and Enter installs there; Esc on the final screen closes the window."""
    window = case.launch()
    keep_pointer_on_header(window)
    press(window, "shift+Tab", "Return", "Tab", "ctrl+a")
    window.xdotool("type", "--delay", 40, "C:\\Keys\\Lobby")
    press(window, "Tab", "Tab", "Tab")
    case.screenshot("keyboard-custom")
    press(window, "Return")
    case.wait_final_screen()
    check_installed(case, ["Keys", "Lobby"], "C:\\Keys\\Lobby")
    check(not os.path.exists(case.wine.c_drive("VeloraPlay")), "the default folder was created")
    keep_pointer_on_header(window)
    press(window, "Escape")
    case.wait_closed()


def case_quick_clicks_on_an_idle_start_screen(case):
    """Ten clicks held 20 ms each, every one on a start screen gone idle (four frames a second),
    tick and untick the licence box ten times: none of them falls between two frames."""
    window = case.launch()
    x, y = window.point("agree_licence")
    window.xdotool("mousemove", x, y)
    box = window.screen_box(session.LAYOUT["agree_licence"])
    idle = 1.6  # one second of steady frames slows them down
    time.sleep(idle)
    shots = [session.Screen(case.xvfb.display).pixels(box)]
    for _ in range(10):
        window.xdotool("mousedown", 1)
        time.sleep(0.02)
        window.xdotool("mouseup", 1)
        time.sleep(idle)
        shots.append(session.Screen(case.xvfb.display).pixels(box))
    taken = sum(1 for before, after in zip(shots, shots[1:]) if before != after)
    check_equal(taken, 10, "the clicks that changed the licence box")
    check(all(shots[i] == shots[i - 2] for i in range(2, len(shots))),
          "the licence box shows more than its two states")


def set_screen_dpi(case, dpi):
    code, _ = case.wine.run("reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels",
                            "/t", "REG_DWORD", "/d", str(dpi), "/f")
    check_equal(code, 0, "setting LogPixels")


def enlarged(shot, size, dpi):
    """shot, RGB rows of a screen at 100 %, enlarged to size as the screen at dpi is meant to
    show it: ImageMagick's bilinear filter (Triangle) for a fractional factor, plain repetition of
    every pixel for a whole one."""
    width, height = size
    factor = dpi / session.BASE_DPI
    resize = ["-sample", "%dx%d!" % size] if dpi % session.BASE_DPI == 0 else \
        ["-filter", "Triangle", "-resize", "%dx%d!" % size]
    source = "%dx%d" % (round(width / factor), round(height / factor))
    return subprocess.run(["convert", "-size", source, "-depth", "8", "rgb:-"] + resize +
                          ["-depth", "8", "rgb:-"], input=shot, stdout=subprocess.PIPE,
                          check=True).stdout


def check_enlarged(shot, reference, width, dpi, skip, what):
    """The shot is the reference but inside skip = (x, y, width, height) (the folder box, whose
    text Windows draws at the enlarged font's size): exactly at a whole factor, and within 12 of
    each colour value at a fractional one except at the few pixels along the window's cut-out
    corners (whose neighbours at 100 % are the black screen behind it)."""
    check_equal(len(shot), len(reference), "the size of the " + what)
    tolerance, allowed = (0, 0) if dpi % session.BASE_DPI == 0 else (12, len(shot) // 1000)
    left, top, skip_width, skip_height = skip
    far = 0
    for at in range(0, len(shot), 3):
        x, y = (at // 3) % width, (at // 3) // width
        if left <= x < left + skip_width and top <= y < top + skip_height:
            continue
        if any(abs(shot[at + c] - reference[at + c]) > tolerance for c in range(3)):
            far += 1
    check(far <= allowed, "the %s differs from the 100 %% one enlarged at %d of its pixels"
          % (what, far))


def case_start_screen_at_150_and_200_percent(case):
    """Per-monitor DPI aware, the window keeps its size in skin pixels: at 150 % (LogPixels
    144) it is 969 x 663, the 100 % picture filtered smoothly, at 200 % 1292 x 884 with every
    pixel doubled; the shape, the keyboard focus and the custom screen with its folder box
    follow the scale."""
    shots = {}
    for dpi, name in ((96, "start-100"), (144, "start-150"), (192, "start-200")):
        set_screen_dpi(case, dpi)
        window = case.launch(dpi=dpi)
        keep_pointer_on_header(window)
        screen = case.screenshot(name)
        check_window_shape(screen, window)
        press(window, "Tab")
        focused = case.screenshot(name + "-focus")
        press(window, "shift+Tab", "Return")
        custom = case.screenshot(name + "-custom")
        shots[dpi] = [shot.pixels(window.box()) for shot in (screen, focused, custom)]
        sizes = window.size
        case.wine.stop()
        if dpi == 96:
            continue
        edit_box = window.screen_box(session.LAYOUT["folder_edit"])
        skip = (edit_box[0] - window.origin[0], edit_box[1] - window.origin[1]) + edit_box[2:]
        for index, what in enumerate(("start screen", "focused quick install", "custom screen")):
            check_enlarged(shots[dpi][index], enlarged(shots[96][index], sizes, dpi), sizes[0],
                           dpi, skip, "%s at %d dpi" % (what, dpi))


def case_quick_install_at_200_percent(case):
    """Clicked through at 200 %: quick install, then the start button on the final screen."""
    set_screen_dpi(case, 192)
    window = case.launch(dpi=192)
    check_window_shape(case.screenshot("start-200-quick"), window)
    window.click("quick_install")
    case.wait_final_screen()
    window.move_mouse_away()
    case.screenshot("end-200")
    check_installed(case, ["VeloraPlay"], "C:\\VeloraPlay")
    start_lobby(case, window)


def recoloured_skin(folder, colour):
    """A copy of the installer's skin folder in folder whose panel background (the palette entry
    of bg.bmp at BRANDED_SPOT) is colour."""
    skin = os.path.join(folder, "skin")
    shutil.copytree(os.path.join(ROOT, "resources", "skin"), skin)
    path = os.path.join(skin, "bg.bmp")
    bmp = bytearray(open(path, "rb").read())
    pixels, header, width, height = (int.from_bytes(bmp[at:at + 4], "little", signed=True)
                                     for at in (10, 14, 18, 22))
    x, y = BRANDED_SPOT
    index = bmp[pixels + (height - 1 - y) * ((width + 3) // 4 * 4) + x]
    palette = 14 + header + 4 * index
    bmp[palette:palette + 3] = bytes(reversed(colour))
    open(path, "wb").write(bmp)
    return skin


def case_branded_installer(case):
    """A copy branded by skintool with another caption, server port and skin colour: the window
    and its failure message carry the caption, the panel the colour, and it installs."""
    caption = "星辰乐园 Setup"
    case.install_copy(case.args.setup, caption=caption,
                      skin=recoloured_skin(case.folder, BRANDED_COLOUR))
    window = case.launch(caption=caption)
    spot = session.Screen(case.xvfb.display).pixel(window.origin[0] + BRANDED_SPOT[0],
                                                    window.origin[1] + BRANDED_SPOT[1])
    check(all(abs(a - b) <= 8 for a, b in zip(spot, BRANDED_COLOUR)),
          "the panel shows %s, not the branded colour %s" % (spot, BRANDED_COLOUR))
    window.click("quick_install")
    case.wait_final_screen()
    check_installed(case, ["VeloraPlay"], "C:\\VeloraPlay")
    window.click("close")
    case.wait_closed()

    case.server.stop()
    case.server = None
    window = case.launch(caption=caption)
    window.click("quick_install")
    check_equal(case.answer_message_box("cancel", title=caption), CONNECT_FAILED,
                "the message box text")
    check_equal(case.wait_closed(), EXIT_CONFIG_FAILED, "the exit code")


UNINSTALL_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
# The keys the installation writes into, as the removal must leave them, with everything below
# them: the Uninstall keys, and the start page's key (whose FeatureControl subkeys hold the
# connection limit that every run of setup.exe sets for itself and takes back when it ends).
WRITTEN_KEYS = [("HKCU\\" + UNINSTALL_KEY, ["/s"]), ("HKLM\\" + UNINSTALL_KEY, ["/s"]),
                (START_PAGE_KEY, ["/s"])]


UNINSTALLER = "C:\\VeloraPlay\\uninstall.exe"
MANIFEST = ("VeloraPlay", "uninstall.manifest")


# Windows' own scratch folders: the temporary folder and the download cache and cookies that
# every download through the system's URL functions fills.
SCRATCH_FOLDERS = {"temp", "inetcache", "inetcookies"}


def prefix_tree(case):
    """Every file and folder of drive C but Windows' scratch folders, as paths relative to it."""
    root = case.wine.c_drive()
    found = set()
    for base, folders, names in os.walk(root):
        folders[:] = [f for f in folders if f.lower() not in SCRATCH_FOLDERS]
        found.update(os.path.relpath(os.path.join(base, n), root) for n in folders + names)
    return found


def registry_snapshot(case):
    """What reg.exe shows below every key the installer writes into."""
    return {key: case.wine.run("reg", "query", key, *depth) for key, depth in WRITTEN_KEYS}


def uninstall_entry(case):
    """The root and the values of the Uninstall entry "VeloraPlay" ({} when there is none)."""
    found = {}
    for root in ("HKCU", "HKLM"):
        code, output = case.wine.run("reg", "query", "%s\\%s\\VeloraPlay" % (root, UNINSTALL_KEY))
        if code != 0:
            continue
        values = {}
        for line in output.splitlines():
            fields = line.strip().split("    ")
            if len(fields) >= 2 and fields[1].startswith("REG_"):
                values[fields[0]] = fields[2].strip() if len(fields) > 2 else ""
        found[root] = values
    return found


def uninstall(case, *switches):
    """Runs the installed uninstaller to its end; gives its exit code."""
    code, _ = case.wine.run(UNINSTALLER, "/uninstall", *switches, timeout=120)
    return code


def wait_uninstaller_gone(case):
    """The uninstaller's copy deletes it and the manifest once it has ended."""
    session.wait_until(lambda: not os.path.exists(case.wine.c_drive("VeloraPlay", "uninstall.exe"))
                       and not os.path.exists(case.wine.c_drive(*MANIFEST)), 60,
                       "the uninstaller to be deleted")


def check_uninstall_entry(case):
    entries = uninstall_entry(case)
    check_equal(len(entries), 1, "the number of Uninstall entries named VeloraPlay")
    values = next(iter(entries.values()))
    expected = {
        "DisplayName": "VeloraPlay", "DisplayVersion": "1.0.0.0", "Publisher": "Velora",
        "DisplayIcon": UNINSTALLER, "InstallLocation": "C:\\VeloraPlay",
        "UninstallString": '"%s" /uninstall' % UNINSTALLER,
        "QuietUninstallString": '"%s" /uninstall /S' % UNINSTALLER,
        "NoModify": "0x1", "NoRepair": "0x1",
    }
    for name, value in expected.items():
        check_equal(values.get(name), value, "the Uninstall entry's " + name)
    installed = sum(os.path.getsize(os.path.join(base, n))
                    for base, _, names in os.walk(case.wine.c_drive("VeloraPlay")) for n in names
                    if n != "uninstall.manifest")
    check_equal(int(values.get("EstimatedSize", "0"), 16), (installed + 1023) // 1024,
                "the Uninstall entry's EstimatedSize (KiB)")
    code, listed = case.wine.run("uninstaller", "--list")
    check(code == 0 and "VeloraPlay" in listed, "wine uninstaller --list does not show VeloraPlay: "
          + listed)


def case_uninstall(case):
    """Installing, starting the lobby (which writes started.txt) and removing again with
    /uninstall /S leaves drive C and the registry as they were, but for the lobby's own file and
    its folder. A running lobby stops the silent removal unless /CLOSEAPPS is given."""
    tree_before = prefix_tree(case)
    registry_before = registry_snapshot(case)
    window = case.launch()
    window.click("quick_install")
    case.wait_final_screen()
    check_installed(case, ["VeloraPlay"], "C:\\VeloraPlay")
    check_uninstall_entry(case)
    window.click("start_lobby")
    case.wait_closed()
    marker = case.wine.c_drive("VeloraPlay", "started.txt")
    session.wait_until(lambda: os.path.isfile(marker) and case.lobby_windows(), 30,
                       "the lobby's window and start marker")
    check_equal(case.wine.registry_value(START_PAGE_KEY, "Start Page"), HOMEPAGE,
                "the start page set by the installation")

    check_equal(uninstall(case, "/S"), 7, "the exit code of a silent removal with the lobby running")
    check(os.path.isfile(case.wine.c_drive("VeloraPlay", LOBBY_EXE)),
          "the lobby was removed although it ran")
    check(case.lobby_windows(), "the lobby was ended without /CLOSEAPPS")

    check_equal(uninstall(case, "/S", "/CLOSEAPPS"), 0, "the exit code of the removal")
    wait_uninstaller_gone(case)
    check(not case.lobby_windows(), "the lobby still runs after the removal")
    check_equal(sorted(prefix_tree(case) - tree_before), ["VeloraPlay", "VeloraPlay/started.txt"],
                "what the removal left on drive C")
    check_equal(sorted(tree_before - prefix_tree(case)), [], "what the removal took beyond the "
                "installation")
    check_equal(registry_snapshot(case), registry_before, "the installer's keys after the removal")
    check_equal(uninstall_entry(case), {}, "the Uninstall entries after the removal")


def install_and_close(case):
    window = case.launch()
    window.click("quick_install")
    case.wait_final_screen()


# The archive whose download the resume cases kill: 100 MiB that no compression shrinks.
BIG_ARCHIVE = "big.7z"
BIG_BYTES = 100 << 20
# Fast enough for the cases, slow enough for the kill to land in the middle of the big archive.
RESUME_RATE = 20 << 20


def make_big_archive(case, name):
    """A 7z archive of BIG_BYTES random bytes stored uncompressed (-mx0), made in the case's folder
    at test time; the same size for every name."""
    tree = os.path.join(case.folder, name)
    os.makedirs(tree)
    with open(os.path.join(tree, "big.bin"), "wb") as f:
        f.write(os.urandom(BIG_BYTES))
    archive = os.path.join(case.folder, name + ".7z")
    subprocess.run(["7zz", "a", "-mx0", archive, "big.bin"], cwd=tree, check=True,
                   stdout=subprocess.DEVNULL)
    shutil.rmtree(tree)
    return archive


def start_big_download(case):
    """Publishes the big archive and starts a quick install; gives the window and the part once a
    quarter of the archive has arrived."""
    shutil.move(make_big_archive(case, "big"), os.path.join(case.out, BIG_ARCHIVE))
    case.list_archive(BIG_ARCHIVE)
    window = case.launch()
    window.click("quick_install")
    part = case.wine.c_drive("VeloraPlay", "Download", BIG_ARCHIVE + ".downloading")
    case.expect_running(session.wait_until,
                        lambda: os.path.exists(part) and os.path.getsize(part) >= BIG_BYTES // 4,
                        120, "a quarter of %s" % BIG_ARCHIVE)
    return window, part


def kill_during_big_download(case):
    """Kills setup.exe once a quarter of the big archive has arrived; gives the number of requests
    logged until then."""
    _, part = start_big_download(case)
    case.process.kill()
    case.process.wait(10)
    # The server notices the closed connection at its next write.
    time.sleep(1.0)
    kept = os.path.getsize(part)
    check(0 < kept < BIG_BYTES, "the killed download kept %d bytes" % kept)
    check(os.path.exists(part + ".etag"), "no validator was stored beside the part")
    return len(case.requests())


def install_again(case):
    """Runs setup.exe again, to the final screen, and checks what it installed."""
    window = case.launch()
    window.click("quick_install")
    case.wait_final_screen(timeout=180)
    check_installed(case, ["VeloraPlay"], "C:\\VeloraPlay")
    part = case.wine.c_drive("VeloraPlay", "Download", BIG_ARCHIVE + ".downloading")
    check(not os.path.exists(part) and not os.path.exists(part + ".etag"),
          "the part of %s is left behind" % BIG_ARCHIVE)
    window.click("close")
    case.wait_closed()


def case_tampered_manifest(case):
    """Entries added to the manifest that reach outside the installation are refused and logged;
    the files they name stay, and the rest of the installation is removed. It was installed
    twice: the second installation finds every folder there, so only the merged manifest still
    names them."""
    install_and_close(case)
    window = case.launch()
    window.click("quick_install")
    case.wait_same_final_screen()
    window.click("close")
    case.wait_closed()
    victim = case.wine.c_drive("victim.txt")
    with open(victim, "w") as f:
        f.write("not the installer's")
    victim_key = "HKCU\\Software\\VeloraVictim"
    check_equal(case.wine.run("reg", "add", victim_key, "/v", "Keep", "/d", "yes", "/f")[0], 0,
                "adding the victim key")
    refused = ["file\t..\\victim.txt", "file\tC:\\victim.txt", "file\t\\victim.txt",
               "folder\t..\\windows", "registry\tHKCU\tSoftware\\VeloraVictim",
               "registry\tHKCU\tSoftware\\VeloraVictim\tKeep\tyes"]
    with open(case.wine.c_drive(*MANIFEST), "a", newline="") as f:
        f.write("".join(line + "\r\n" for line in refused))

    check_equal(uninstall(case, "/S", "/LOG=C:\\removal.log"), 0, "the exit code of the removal")
    wait_uninstaller_gone(case)
    check_equal(open(victim).read(), "not the installer's", "the victim file")
    check_equal(case.wine.registry_value(victim_key, "Keep"), "yes", "the victim registry value")
    check(not os.path.exists(case.wine.c_drive("VeloraPlay")), "the install folder is still there")
    log = open(case.wine.c_drive("removal.log"), encoding="utf-8").read()
    # A line of no kind the manifest holds is set aside when it is read; the others are refused.
    for line in refused:
        check("REFUSED " + line.replace("\t", " ") in log or
              "damaged line skipped: " + line in log, "the log does not name %r" % line)


def case_uninstall_asks(case):
    """Without /S the removal asks first, in a box titled with the caption: No leaves everything
    in place, Yes removes the installation and says so."""
    install_and_close(case)
    for answer, code in (("no", 5), ("yes", 0)):
        process = case.wine.start(UNINSTALLER, "/uninstall")
        check_equal(case.answer_message_box(answer, failure=False),
                    "确定要完全移除 VeloraPlay 及其所有组件吗？", "the removal's question")
        if answer == "yes":
            check_equal(case.answer_message_box(failure=False), "VeloraPlay 已成功地从您的计算机移除。",
                        "the message after the removal")
        check_equal(process.wait(60), code, "the exit code after the answer " + answer)
        if answer == "no":
            check(os.path.isfile(case.wine.c_drive("VeloraPlay", LOBBY_EXE)),
                  "the answer No removed the lobby")
    wait_uninstaller_gone(case)
    # The copy removes the emptied folder last, after the remover itself.
    folder = case.wine.c_drive("VeloraPlay")
    session.wait_until(lambda: not os.path.exists(folder), 30, "the install folder to go")
    check_equal(uninstall_entry(case), {}, "the Uninstall entries after the removal")


# Names of DLLs that Windows looks for beside the program (none is a KnownDLL): the ones
# setup.exe uses and the ones the system loads for it (COM, GDI+, pictures, HTTP, themes).
PLANTED_DLLS = ("version", "bcrypt", "urlmon", "wininet", "gdiplus", "uxtheme", "dwmapi",
                "cryptbase", "winmm", "msimg32", "windowscodecs", "iertutil", "profapi",
                "userenv", "secur32", "sspicli", "dbghelp", "propsys", "winhttp", "ntmarta",
                "comctl32", "textinputframework", "wintrust", "crypt32", "rsaenh")
# Wine's own user32 imports version.dll (Windows' does not), so Wine looks for it beside any
# program before the program's first line, as it does for imm32: beside setup.exe that name is
# checked in its import table instead.
LOADED_BY_WINE_FIRST = {"version"}
# The KnownDLLs of every Windows from Vista on, which Windows takes from System32 whatever lies
# beside the program: the only DLLs setup.exe may import directly.
KNOWN_DLLS = {"advapi32", "comdlg32", "gdi32", "imagehlp", "imm32", "kernel32", "msctf",
              "msvcrt", "normaliz", "nsi", "ole32", "oleaut32", "psapi", "rpcrt4", "setupapi",
              "shell32", "shlwapi", "user32", "wldap32", "ws2_32"}


def temporary_folder(case):
    """The Unix path of the prefix user's %TEMP%."""
    code, output = case.wine.run("cmd", "/c", "echo %TEMP%")
    check(code == 0 and output.strip()[1:3] == ":\\", "no %%TEMP%%: %r" % output)
    return case.wine.c_drive(*output.strip()[3:].split("\\"))


def prefix_programs(case):
    """(pid, command line) of every program running in the case's Wine prefix."""
    wanted = ("WINEPREFIX=%s" % case.wine.prefix).encode()
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/environ" % pid, "rb") as f:
                if wanted not in f.read().split(b"\0"):
                    continue
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                command = f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
            found.append((int(pid), command))
        except OSError:
            continue
    return found


def imported_dlls(case, program):
    """The DLLs that program imports directly, in lower case without ".dll"."""
    output = subprocess.run([case.args.objdump, "-p", program], stdout=subprocess.PIPE,
                            check=True).stdout.decode()
    return {name.lower()[:-4] for name in re.findall(r"DLL Name: (\S+)", output)}


def plant_marker_dlls(case, folder, names):
    for name in names:
        shutil.copyfile(case.args.marker_dll, os.path.join(folder, name + ".dll"))


def ran_marker_dlls(folders):
    """The planted DLLs that ran, each with the program that loaded it."""
    found = []
    for folder in folders:
        for name in sorted(os.listdir(folder)):
            if name.endswith(".dll.ran"):
                program = open(os.path.join(folder, name), "rb").read().decode("utf-16-le")
                found.append("%s in %s" % (os.path.join(folder, name[:-4]), program))
    return found


def case_planted_dlls(case):
    """DLLs planted beside setup.exe and in the temporary folder under system DLLs' names, with
    Wine told to take them before its own as Windows takes such files, run neither in a silent
    installation, nor in its removal (whose copy runs from a folder of its own), nor in a
    windowed installation."""
    setup = case.wine.c_drive("dist", SETUP_NAME)
    check_equal(sorted(imported_dlls(case, setup) - KNOWN_DLLS), [],
                "the DLLs setup.exe imports directly that are no KnownDLLs")
    folders = [os.path.dirname(setup), temporary_folder(case)]
    plant_marker_dlls(case, folders[0], set(PLANTED_DLLS) - LOADED_BY_WINE_FIRST)
    plant_marker_dlls(case, folders[1], PLANTED_DLLS)
    case.wine.env["WINEDLLOVERRIDES"] = ",".join(PLANTED_DLLS) + "=n,b"
    try:
        code = run_silent(case, "/S")
    except Failure as error:
        raise Failure("%s; planted DLLs that ran: %s" % (error, ran_marker_dlls(folders)))
    check_equal(code, 0, "the exit code of the silent installation")
    check_equal(ran_marker_dlls(folders), [], "planted DLLs run by the silent installation")
    check_equal(uninstall(case, "/S"), 0, "the exit code of the removal")
    wait_uninstaller_gone(case)
    case.wine.wait_for_programs()
    check_equal(ran_marker_dlls(folders), [], "planted DLLs run by the removal")
    window = case.launch()
    window.click("quick_install")
    case.wait_final_screen()
    check_equal(ran_marker_dlls(folders), [], "planted DLLs run by the windowed installation")


# How Program Files is protected: Administrators and SYSTEM may do anything, Users read and run;
# nothing inherited from the drive's root, and inherited by everything below.
ADMINISTRATORS_ONLY = "D:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)"
# Everyone may change it: a descriptor that Wine keeps (as Unix permission bits for others).
EVERYONE_MAY_WRITE = "D:PAI(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1301bf;;;WD)"


def security(case, *parts):
    code, output = case.wine.run(case.args.probe, "security", "C:\\" + "\\".join(parts))
    check(code == 0, output)
    return output.strip()


def case_install_folder_for_administrators(case):
    """An elevated installation makes its folder with Program Files' protection; an elevated
    removal refuses a manifest, an uninstaller or a folder that other users than administrators
    may change, and removes once they are protected again. Wine keeps no descriptor of a file: it
    turns a DACL into Unix permission bits and reads back one made from them (owner, SYSTEM, and
    Everyone for the bits of others), so that is what this case sees."""
    check_equal(run_silent(case, "/S"), 0, "the exit code of the silent installation")
    folder = security(case, "VeloraPlay")
    check(";WD)" not in folder, "Everyone may open the install folder: " + folder)
    for path in ("C:\\" + "\\".join(MANIFEST), UNINSTALLER, "C:\\VeloraPlay"):
        check_equal(case.wine.run(case.args.probe, "set-dacl", path, EVERYONE_MAY_WRITE)[0], 0,
                    "opening " + path + " to everyone")
        check_equal(uninstall(case, "/S"), 9, "the exit code of a removal with %s open" % path)
        check(os.path.isfile(case.wine.c_drive("VeloraPlay", LOBBY_EXE)),
              "the removal went on with %s open to everyone" % path)
        case.check_log_names("can be changed by users other than administrators: " + path)
        check_equal(case.wine.run(case.args.probe, "set-dacl", path, ADMINISTRATORS_ONLY)[0], 0,
                    "protecting " + path + " again")
    check_equal(uninstall(case, "/S"), 0, "the exit code of the removal")
    wait_uninstaller_gone(case)


def file_digests(*folders):
    """{path: SHA-256} of every file below the Unix folders given."""
    found = {}
    for folder in folders:
        for base, _, names in os.walk(folder):
            for name in names:
                path = os.path.join(base, name)
                found[path] = hashlib.sha256(open(path, "rb").read()).hexdigest()
    return found


def desktop_link(case, name):
    """The bytes of the shortcut NAME.lnk on some user's desktop, or None."""
    for user in os.listdir(case.wine.c_drive("users")):
        path = case.wine.c_drive("users", user, "Desktop", name + ".lnk")
        if os.path.isfile(path):
            return open(path, "rb").read()
    return None


class Brand:
    """A product of its own, branded from the case's setup.exe by skintool as a release engineer
    brands one: its caption, product name and install record, the answer in the server's folder
    answer (the published lobby, or a copy published with a shortcut of the product's name) and
    its install folder "C:\\<product>". Without own_record it keeps the shipped record's path."""

    def __init__(self, case, product, answer="", own_record=True):
        self.case, self.product = case, product
        self.link = product if answer else "VeloraPlay"
        keys = {"product": product}
        if own_record:
            keys["install_record"] = "%WINDIR%\\" + product + "\\" + product + "_Install.ini"
        if answer:
            session.publish(case.args.lobby, os.path.join(case.out, answer), "--start", LOBBY_EXE,
                            "--link", "16,%s,%s" % (product, LOBBY_EXE), "--homepage",
                            "http://127.0.0.1/%s.html" % answer, "--key", case.args.key)
            keys["url_config"] = "http://%s/%s/install.ini?timestamp={{TIMESTAMP}}" % (
                session.DEMO_ADDRESS, answer)
        self.setup = "C:\\dist\\%s.web.1001.exe" % product.lower()
        session.Branding(case.args.skintool, session.signing_of(case.args.signed_with)).brand(
            case.wine.env, case.args.setup, case.wine.c_drive("dist", product.lower() +
                                                              ".web.1001.exe"),
            case.port, caption=product, app_values=keys.items())
        self.folder = "C:\\" + product

    def unix(self, *parts):
        return self.case.wine.c_drive(self.product, *parts)

    def install(self, *switches, folder=None):
        """A silent installation into its folder (or the one given); gives the exit code."""
        process = self.case.wine.start(self.setup, "/S", *switches,
                                       "/D=" + (folder or self.folder))
        return process.wait(180)

    def remove(self):
        """The silent removal by its own uninstaller, to the end of the copy that finishes it."""
        code, _ = self.case.wine.run(self.folder + "\\uninstall.exe", "/uninstall", "/S",
                                     timeout=120)
        check_equal(code, 0, "the exit code of %s's removal" % self.product)
        session.wait_until(lambda: not os.path.exists(self.unix()), 60,
                           "%s's install folder to go" % self.product)

    def state(self):
        """Everything of the product's installation: its files byte for byte, its record, its
        shortcut and its Uninstall entries."""
        registry = [self.case.wine.run("reg", "query", "%s\\%s\\%s" % (root, UNINSTALL_KEY,
                                                                        self.product), "/s")
                    for root in ("HKCU", "HKLM")]
        return (file_digests(self.unix(), self.case.wine.c_drive("windows", self.product)),
                desktop_link(self.case, self.link), registry)


def case_two_brands(case):
    """Two products branded from one build, installed and removed in either order in one
    prefix, never touch each other's files, record, shortcut or Uninstall entry; installing one
    into the other's folder is refused with the folder message; both removed leave drive C and
    the installer's keys as they were."""
    orbit, nebula = Brand(case, "Orbit"), Brand(case, "Nebula", answer="nebula")
    tree_before, registry_before = prefix_tree(case), registry_snapshot(case)
    for first, second in ((orbit, nebula), (nebula, orbit)):
        check_equal(first.install("/HOMEPAGE"), 0, "the exit code of %s's installation"
                    % first.product)
        first_installed = first.state()
        check(first_installed[0] and first_installed[1] and any(
            code == 0 for code, _ in first_installed[2]), "%s is not installed" % first.product)
        check_equal(second.install(), 0, "the exit code of %s's installation" % second.product)
        check_equal(first.state(), first_installed, "%s after %s's installation"
                    % (first.product, second.product))
        check_equal(second.install(folder=first.folder), 6,
                    "the exit code of %s installed into %s's folder" % (second.product,
                                                                         first.product))
        check("the folder belongs to %s" % first.product in case.log_text(
            second.product + "-setup.log"), "the log does not say whose folder it is")
        check_equal(first.state(), first_installed, "%s after %s was installed into its folder"
                    % (first.product, second.product))
        second_installed = second.state()
        first.remove()
        check_equal(second.state(), second_installed, "%s after %s's removal"
                    % (second.product, first.product))
        second.remove()
        check_equal(sorted(prefix_tree(case) ^ tree_before), [], "what the removals left")
        check_equal(registry_snapshot(case), registry_before, "the keys after both removals")


def case_brands_sharing_the_record(case):
    """Two products whose release engineer left the install record at its shipped path: the
    second one neither proposes nor takes over the first one's folder in the record, and its
    removal leaves the record naming the first."""
    orbit = Brand(case, "Orbit", own_record=False)
    nebula = Brand(case, "Nebula", answer="nebula", own_record=False)
    check_equal(orbit.install(), 0, "the exit code of Orbit's installation")
    record = case.install_ini()
    check_equal(read_ini(record)["installpath"]["path"], orbit.folder, "the record after Orbit")
    process = case.wine.start(nebula.setup, "/S")
    check_equal(process.wait(180), 0, "the exit code of Nebula's installation without /D=")
    check(os.path.isfile(case.wine.c_drive("VeloraPlay", LOBBY_EXE)),
          "Nebula did not install into its default folder")
    orbit_installed = orbit.state()
    check_equal(read_ini(record)["installpath"]["path"], orbit.folder, "the record after Nebula")
    code, _ = case.wine.run("C:\\VeloraPlay\\uninstall.exe", "/uninstall", "/S", timeout=120)
    check_equal(code, 0, "the exit code of Nebula's removal")
    session.wait_until(lambda: not os.path.exists(case.wine.c_drive("VeloraPlay")), 60,
                       "Nebula's install folder to go")
    check_equal(orbit.state(), orbit_installed, "Orbit after Nebula's removal")
    check_equal(read_ini(record)["installpath"]["path"], orbit.folder, "the record at the end")


def entries_installed_in(case, folder):
    """How many Uninstall entries (HKCU and HKLM) give folder as their InstallLocation."""
    pattern = re.compile(r"^\s*InstallLocation\s+REG_SZ\s+%s\s*$" % re.escape(folder), re.I | re.M)
    return sum(len(pattern.findall(case.wine.run("reg", "query", "%s\\%s" % (root, UNINSTALL_KEY),
                                                 "/s")[1]))
               for root in ("HKCU", "HKLM"))


def case_channel_caption_shares_the_entry(case):
    """A channel with a caption of its own (the README's caption.1001) installs into the folder
    of the plain channel's installation as the same product: one Uninstall entry, which the
    removal takes away."""
    case.install_copy(case.args.setup, app_values=[("caption.1001", "VeloraPlay (1001)")])
    check_equal(run_silent(case, "/S"), 0, "the exit code of channel 1001's installation")
    shutil.copy(case.wine.c_drive("dist", SETUP_NAME), case.wine.c_drive("dist", "setup.exe"))
    process = case.wine.start("C:\\dist\\setup.exe", "/S")
    check_equal(process.wait(180), 0, "the exit code of the plain channel's installation")
    check_equal(entries_installed_in(case, "C:\\VeloraPlay"), 1,
                "the Uninstall entries of C:\\VeloraPlay")
    check_equal(uninstall(case, "/S"), 0, "the exit code of the removal")
    wait_uninstaller_gone(case)
    check_equal(entries_installed_in(case, "C:\\VeloraPlay"), 0,
                "the Uninstall entries of C:\\VeloraPlay after the removal")


def publish_lobby_with(case, name, content):
    """Publishes a copy of the lobby with a file name of content of its own; gives the content."""
    lobby = os.path.join(case.folder, "lobby")
    shutil.copytree(case.args.lobby, lobby)
    with open(os.path.join(lobby, name), "wb") as f:
        f.write(content)
    publish_release(lobby, case.out, case.args.key)
    return content


def case_lobby_ships_uninstall_exe(case):
    """A lobby with a file named uninstall.exe keeps it byte for byte: the remover takes the next
    free name, which the Uninstall entry names, and keeps it when an update to a release without
    that file removes it; started by a double-click, without /uninstall, that remover asks once
    and removes the installation."""
    own = publish_lobby_with(case, "uninstall.exe", b"the lobby's own uninstall.exe\r\n")
    check_equal(run_silent(case, "/S"), 0, "the exit code of the silent install")
    check(open(case.wine.c_drive("VeloraPlay", "uninstall.exe"), "rb").read() == own,
          "the lobby's uninstall.exe was overwritten by the installation")
    remover = "C:\\VeloraPlay\\uninstall-1.exe"
    publish_second_release(case)
    check_equal(run_silent(case, "/S"), 0, "the exit code of the update")
    check(not os.path.exists(case.wine.c_drive("VeloraPlay", "uninstall.exe")),
          "the update left the lobby's uninstall.exe, which its release no longer has")
    values = next(iter(uninstall_entry(case).values()), {})
    check_equal(values.get("UninstallString"), '"%s" /uninstall' % remover,
                "the Uninstall entry's UninstallString")
    process = case.wine.start(remover)
    check_equal(case.answer_message_box("yes", failure=False),
                "确定要完全移除 VeloraPlay 及其所有组件吗？", "the removal's question")
    check_equal(case.answer_message_box(failure=False), "VeloraPlay 已成功地从您的计算机移除。",
                "the message after the removal")
    check_equal(process.wait(60), 0, "the exit code of the remover started without switches")
    session.wait_until(lambda: not os.path.exists(case.wine.c_drive("VeloraPlay")), 60,
                       "the install folder to go")
    check_equal(uninstall_entry(case), {}, "the Uninstall entries after the removal")


def case_lobby_ships_uninstall_manifest(case):
    """A lobby with a file named as the manifest keeps it byte for byte: the installation is then
    recorded for no removal, and says so in its log."""
    own = publish_lobby_with(case, "uninstall.manifest", b"file\t..\\victim.txt\r\n")
    check_equal(run_silent(case, "/S"), 0, "the exit code of the silent install")
    check(open(case.wine.c_drive(*MANIFEST), "rb").read() == own,
          "the lobby's uninstall.manifest was overwritten by the installation")
    case.check_log_names("NOT recorded for removal: the lobby has a file named uninstall.manifest")
    check(not os.path.exists(case.wine.c_drive("VeloraPlay", "uninstall.exe")),
          "an uninstaller was left without a manifest")
    check_equal(uninstall_entry(case), {}, "the Uninstall entries")


def case_manifest_reaches_beyond_the_installation(case):
    """Entries added to the manifest that name another product's Uninstall entry and shortcut, a
    program of Windows, and a start page of their choice: the removal (with /CLOSEAPPS) leaves the
    other product as it was, both its lobby and notepad running, and puts the start page back to
    what it was before the installation."""
    nebula = Brand(case, "Nebula", answer="nebula")
    check_equal(nebula.install(), 0, "the exit code of Nebula's installation")
    start_page_before = case.wine.registry_value(START_PAGE_KEY, "Start Page")
    check_equal(run_silent(case, "/S", "/HOMEPAGE", "/D=C:\\VeloraPlay"), 0,
                "the exit code of the silent install")
    nebula_lobby = case.wine.start(nebula.folder + "\\" + LOBBY_EXE)
    notepad = case.wine.start("notepad")
    session.wait_until(lambda: os.path.isfile(nebula.unix("started.txt")), 30,
                       "Nebula's lobby to start")
    nebula_before = nebula.state()
    key = "%s\\Nebula" % UNINSTALL_KEY
    added = ["registry\tHKCU\t" + key, "registry\tHKLM\t" + key, "shortcut\t16\tNebula",
             "file\tnotepad.exe",
             "registry\tHKCU\tSoftware\\Microsoft\\Internet Explorer\\Main\tStart Page\t%s\t%s"
             % (HOMEPAGE, "http://127.0.0.1/chosen-by-the-manifest.html")]
    with open(case.wine.c_drive(*MANIFEST), "a", newline="", encoding="utf-8") as f:
        f.write("".join(line + "\r\n" for line in added))

    check_equal(uninstall(case, "/S", "/CLOSEAPPS"), 0, "the exit code of the removal")
    wait_uninstaller_gone(case)
    check_equal(nebula.state(), nebula_before, "Nebula after VeloraPlay's removal")
    check(nebula_lobby.poll() is None, "Nebula's lobby was ended")
    check(notepad.poll() is None, "notepad was ended")
    check_equal(case.wine.registry_value(START_PAGE_KEY, "Start Page"), start_page_before,
                "the start page after the removal")
    check(not os.path.exists(case.wine.c_drive("VeloraPlay")), "the install folder is still there")


def check_resumed(case, first_run):
    """The rerun asked for the rest of the big archive only: a Range request, fewer bytes than
    the archive holds, and about one archive sent in all."""
    ranges = case.server.ranges(BIG_ARCHIVE, first_run)
    check(len(ranges) == 1 and ranges[0].startswith("bytes=") and ranges[0].endswith("-"),
          "the rerun's Range requests for %s: %r" % (BIG_ARCHIVE, ranges))
    rerun = case.server.sent(BIG_ARCHIVE, first_run)
    check(0 < rerun < BIG_BYTES, "the rerun was sent %d bytes of %s" % (rerun, BIG_ARCHIVE))
    total = case.server.sent(BIG_ARCHIVE)
    check(total < BIG_BYTES * 5 // 4, "%d bytes of %s were sent in all" % (total, BIG_ARCHIVE))


def note_window_manager_waits(case):
    """From now on setup.exe's runs note where Wine waits for a window manager to see a window
    hidden (none answers on the test's display, so each such wait lasts two seconds)."""
    case.wine.env["WINEDEBUG"] = "-all,fixme+event"
    case.wine_notes = os.path.join(case.folder, "wine-notes.txt")


def check_no_window_manager_wait(case):
    with open(case.wine_notes, encoding="utf-8", errors="replace") as f:
        waits = [line for line in f if "wait_for_withdrawn_state" in line]
    check(not waits, "windows were hidden waiting for a window manager: %r" % waits)


def stop_during_big_download(case):
    """Stops the installation with Alt+F4 and Yes once a quarter of the big archive has arrived;
    gives the number of requests logged until then."""
    window, part = start_big_download(case)
    window.xdotool("mousemove", window.origin[0] + 300, window.origin[1] + 100)
    window.xdotool("key", "alt+F4")
    check_equal(case.answer_message_box("yes", title="提示"), STOP_QUESTION, "the question")
    check_equal(case.wait_closed(), EXIT_CANCELLED, "the exit code")
    kept = os.path.getsize(part)
    check(0 < kept < BIG_BYTES, "the stopped download kept %d bytes" % kept)
    check(os.path.exists(part + ".etag"), "no validator was stored beside the part")
    case.check_log_names("the user stopped the installation", "transfers stopped")
    return len(case.requests())


def case_stopped_download_resumes(case):
    """The start screen's close button, and setup.exe stopped by the user during a 100 MiB
    archive, end the program without waiting for the window system; the stop ends every transfer
    in time and keeps the part: the next run asks for the rest with Range and installs."""
    note_window_manager_waits(case)
    case.launch().click("close")
    check_equal(case.wait_closed(), EXIT_COMPLETED, "the exit code of the closed start screen")
    first_run = stop_during_big_download(case)
    install_again(case)
    check_resumed(case, first_run)
    check_no_window_manager_wait(case)


def case_killed_download_resumes(case):
    """setup.exe killed during a 100 MiB archive: the next run asks for the rest with Range and
    installs files identical to the published ones."""
    first_run = kill_during_big_download(case)
    install_again(case)
    check_resumed(case, first_run)


def case_server_ignoring_range(case):
    """A server that ignores Range sends the whole archive again: the part is replaced, and the
    installation succeeds."""
    first_run = kill_during_big_download(case)
    install_again(case)
    check_equal(case.server.sent(BIG_ARCHIVE, first_run), os.path.getsize(
        os.path.join(case.out, BIG_ARCHIVE)), "bytes of %s sent to the rerun" % BIG_ARCHIVE)


def case_part_changed_on_server(case):
    """The archive is replaced on the server by another of the same size and time stamp, so that
    its validator still matches: the rerun continues the part, the checksums catch the mixed file,
    and the retry fetches the new archive from its first byte."""
    first_run = kill_during_big_download(case)
    path = os.path.join(case.out, BIG_ARCHIVE)
    before = os.stat(path)
    replacement = make_big_archive(case, "replacement")
    check_equal(os.path.getsize(replacement), before.st_size, "the size of the replacement")
    # Copied over the served file, not moved, so that it keeps the file's identity on disk.
    shutil.copyfile(replacement, path)
    os.remove(replacement)
    os.utime(path, ns=(before.st_atime_ns, before.st_mtime_ns))
    case.list_archive(BIG_ARCHIVE)
    install_again(case)
    rerun = [r for r in case.requests()[first_run:]
             if r.startswith(("GET /%s" % BIG_ARCHIVE, "RANGE /%s " % BIG_ARCHIVE))]
    check(len(rerun) >= 3 and rerun[1].startswith("RANGE ") and
          not rerun[-1].startswith("RANGE "),
          "the rerun's requests for %s: %r" % (BIG_ARCHIVE, rerun))
    check(case.server.sent(BIG_ARCHIVE, first_run) > before.st_size,
          "the rerun was not sent the whole new archive")


def case_nginx_killed_download_resumes(case):
    """Against nginx with tools/nginx/release.conf, serving the release tools/publish made: a
    killed download is continued with a Range request that nginx answers with the rest."""
    first_run = kill_during_big_download(case)
    install_again(case)
    check_resumed(case, first_run)
    check(any(" 206 range=bytes=" in r and r.startswith("GET /%s " % BIG_ARCHIVE)
              for r in case.requests()[first_run:]), "nginx answered no Range request with 206")


# The machines of the cafe case, each a prefix of its own behind the cafe's cache.
CAFE_MACHINES = 20
INTERNET_SETTINGS = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings"


class CafeMachine:
    """One machine of a cafe: a prefix of its own whose HTTP proxy is the cafe's cache, made for
    each run from the template and removed after it; between runs only the files it changed are
    kept (a prefix takes some 600 MB)."""

    def __init__(self, case, number, setup):
        self.case, self.setup = case, setup
        self.folder = os.path.join(case.folder, "machine-%02d" % number)
        self.kept = os.path.join(self.folder, "kept")
        os.makedirs(self.kept, exist_ok=True)

    def run(self, cache_port, lobby, *switches, env=()):
        """setup.exe with switches in this machine; gives its exit code once it has checked
        that the installed files are lobby's."""
        wine = session.WineSession(self.folder, self.case.args.template, self.case.xvfb.display)
        try:
            shutil.copytree(self.kept, wine.prefix, dirs_exist_ok=True, symlinks=True)
            wine.env.update(env)
            for name, kind, value in (("ProxyEnable", "REG_DWORD", "1"),
                                      ("ProxyServer", "REG_SZ", "http=127.0.0.1:%d" % cache_port)):
                check_equal(wine.run("reg", "add", INTERNET_SETTINGS, "/v", name, "/t", kind,
                                     "/d", value, "/f")[0], 0, "setting " + name)
            os.makedirs(wine.c_drive("dist"), exist_ok=True)
            shutil.copy2(self.setup, wine.c_drive("dist", SETUP_NAME))
            process = wine.start(SETUP_WINDOWS_PATH, *switches)
            code = process.wait(120)
            wine.wait_for_programs()
            self.log = self.case.log_text(prefix=wine.prefix)
            if code == 0:
                check_same_tree(lobby, wine.c_drive("VeloraPlay"))
            shutil.rmtree(self.kept)
            keep_changed_files(wine.prefix, self.case.args.template, self.kept)
            return code
        finally:
            wine.stop()
            shutil.rmtree(wine.prefix, ignore_errors=True)


def setup_for_machines(case):
    """The case's branded setup.exe, moved out of its prefix, which is then removed: the machines
    have prefixes of their own."""
    setup = os.path.join(case.folder, SETUP_NAME)
    case.wine.stop()
    shutil.move(case.wine.c_drive("dist", SETUP_NAME), setup)
    shutil.rmtree(case.wine.prefix)
    return setup


def keep_changed_files(prefix, template, kept):
    """Copies into kept every file of prefix that the template lacks or holds otherwise."""
    for base, _, names in os.walk(prefix):
        relative = os.path.relpath(base, prefix)
        for name in names:
            path = os.path.join(base, name)
            twin = os.path.join(template, relative, name)
            if os.path.islink(path):
                continue
            if os.path.isfile(twin) and (os.stat(twin).st_size, os.stat(twin).st_mtime_ns) == (
                    os.stat(path).st_size, os.stat(path).st_mtime_ns):
                continue
            os.makedirs(os.path.join(kept, relative), exist_ok=True)
            shutil.copy2(path, os.path.join(kept, relative, name))


def later_time_zone():
    """A time zone five hours ahead of the host's: the machines' clocks then tell a later time,
    as on a later day, and they ask for the answer at another ten-minute timestamp."""
    hours = time.localtime().tm_gmtoff // 3600 + 5
    return {"TZ": "LATER%+d" % -hours}


def origin_fetches(case, since):
    """{path: (requests, bytes)} of the archives the origin sent from its log line since on."""
    fetched = {}
    for line in case.server.requests()[since:]:
        path = line.split()[1].lstrip("/")
        if path.endswith(".7z"):
            requests, sent = fetched.get(path, (0, 0))
            fetched[path] = (requests + 1, sent + resume_servers.sent_bytes(line))
    return fetched


def run_cafe(case, cache, machines, lobby, archives, env=()):
    """Runs a silent installation of lobby on every machine through cache; checks that the
    origin sent each of archives once, all of it, and nothing else, and only through the
    cache."""
    since = len(case.server.requests())
    for machine in machines:
        check_equal(machine.run(cache.port, lobby, "/S", env=env), 0, "the exit code of the installation")
    sizes = {name: os.path.getsize(os.path.join(case.out, name)) for name in archives}
    check_equal(origin_fetches(case, since), {name: (1, size) for name, size in sizes.items()},
                "(requests, bytes) of each archive at the origin")
    direct = [line for line in case.server.requests()[since:] if " range=bytes=" not in line]
    check_equal(direct, [], "requests that reached the origin without the cache")
    answers = [line for line in case.server.requests()[since:] if "/install.ini?" in line]
    # The answer's timestamp may turn to the next ten minutes during the installations.
    check(1 <= len(answers) <= 2, "the origin was asked for the answer %d times" % len(answers))


def case_cafe_cache(case):
    """Twenty silent installations in twenty prefixes whose proxy (set in their registry) is the
    cafe's cache fetch every archive from the origin once, and their updates to a release with
    one group changed fetch that group once and nothing else."""
    cache = resume_servers.CafeCache(case.out, session.free_port(),
                                     os.path.join(case.folder, "cafe.log"))
    try:
        first = case.answer_archives()
        setup = setup_for_machines(case)
        machines = [CafeMachine(case, number, setup) for number in range(CAFE_MACHINES)]
        run_cafe(case, cache, machines, case.args.lobby, first)
        second = publish_second_release(case)
        run_cafe(case, cache, machines, os.path.join(case.folder, "second-lobby"),
                 sorted(set(second) - set(first)), later_time_zone())
        hits = [uri for uri, verdict in cache.verdicts() if verdict == "HIT"]
        print("%d machines, %d requests to the cache, %d answered from it"
              % (CAFE_MACHINES, len(cache.requests()), len(hits)))
    finally:
        cache.stop()


# The README's release chapter, walked as a release engineer follows it: its commands are taken
# from the README's own blocks, so that the README and the tools cannot drift apart unnoticed.
README = os.path.join(ROOT, "README.md")
# Where the README's branding block lets a timestamp authority countersign.
README_TIMESTAMP_URL = "http://timestamp.example.com/"
RELEASE_FOLDER = ("Games", "VeloraPlay")
RELEASE_SETUP = "C:\\dist\\setup.exe"


def readme_block(language, *words):
    """The README's first fenced block of language holding every one of words."""
    with open(README, encoding="utf-8") as f:
        blocks = nginx_example.fenced_blocks(f.read(), language)
    found = [block for block in blocks if all(word in block for word in words)]
    check(found, "the README has no %s block with %s" % (language, " and ".join(words)))
    return found[0]


def readme_commands(block):
    """The commands of a shell block, one per entry, their continued lines joined."""
    return [line for line in block.replace("\\\n", " ").splitlines() if line.strip()]


class ReleaseDesk:
    """The release engineer's folder: laid out as the project's root (its tools/ and cmake/, the
    Windows build as build/win), so that the README's commands run there as written; the paths
    below /srv, /etc and /secure that they name lie inside it."""

    def __init__(self, case):
        self.root = os.path.join(case.folder, "desk")
        os.makedirs(os.path.join(self.root, "build"))
        for name in ("tools", "cmake"):
            os.symlink(os.path.join(ROOT, name), os.path.join(self.root, name))
        os.symlink(os.path.dirname(os.path.abspath(case.args.keyless_setup)),
                   os.path.join(self.root, "build", "win"))

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def run(self, commands, words=()):
        """Runs the commands in bash from the root, each placeholder of words replaced by its
        value; gives their standard output."""
        script = re.sub(r"(?<=[\s\"'])/(?:srv|etc|secure)/", lambda m: self.root + m.group(0),
                        "\n".join(commands))
        for placeholder, value in words:
            script = re.sub(r"(?<![\w/])%s(?![\w/])" % re.escape(placeholder),
                            value.replace("\\", r"\\"), script)
        result = subprocess.run(["bash", "-euo", "pipefail", "-c", script], cwd=self.root,
                                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                errors="replace")
        check(result.returncode == 0, "the README's commands exited %d:\n%s\n%s%s"
              % (result.returncode, script, result.stdout, result.stderr))
        return result.stdout


class ExampleNginx(resume_servers.NginxServer):
    """nginx serving the README's server block (its paths made local) instead of its own."""

    def __init__(self, block, root, port, log):
        self.block = block
        super().__init__(root, port, log)

    def servers(self, rate):
        return self.block


def release_lobby(case, desk):
    """A small lobby of the release engineer's own on the desk: the demo lobby with a folder of a
    Chinese name and an empty folder."""
    lobby = desk.path("Orbit")
    shutil.copytree(case.args.lobby, lobby)
    os.makedirs(os.path.join(lobby, "地图"))
    with open(os.path.join(lobby, "地图", "星港.map"), "wb") as f:
        f.write(b"orbit map\r\n" * 500)
    os.makedirs(os.path.join(lobby, "saves"))
    return lobby


def release_config(public_key_line, port):
    """resources/config.ini as the README has the release engineer change it: the public_key line
    keygen printed first in [App], and the real server's addresses, asked at the local nginx over
    plain HTTP (Wine's HTTPS would need a certificate the prefix trusts)."""
    with open(os.path.join(ROOT, "resources", "config.ini"), encoding="utf-8") as f:
        config = f.read()
    servers = readme_block("ini", "url_config = https://dl.example.com/")
    values = [public_key_line] + [line for line in servers.splitlines() if "=" in line]
    for line in values:
        key = line.split("=", 1)[0].strip()
        config, found = re.subn(r"(?m)^%s\s*=.*$" % re.escape(key), lambda _: line, config, 1)
        if not found:
            config = config.replace("[App]\n", "[App]\n" + line + "\n", 1)
    return config.replace("https://dl.example.com/", "http://127.0.0.1:%d/" % port)


def make_signing_certificate(desk):
    """The release engineer's code-signing certificate and key, where the README keeps them."""
    os.makedirs(desk.path("secure"))
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/O=Orbit Games/CN=Orbit Games Code Signing",
                    "-keyout", desk.path("secure", "velora-codesign-key.pem"),
                    "-out", desk.path("secure", "velora-codesign-chain.pem")],
                   check=True, capture_output=True)


def readme_switches(*words):
    """The switches of the README's command-line example that holds words."""
    line = next(line for line in readme_commands(readme_block("sh", "setup.exe /S"))
                if all(word in line for word in words))
    return line.split()[1:]


def case_release_steps_of_the_readme(case):
    """The README's release chapter followed as written: keygen, the key and the real server's
    address in the configuration, the build's setup.exe branded (configuration, skin, icon,
    version, company) and signed with a timestamp, the lobby published into the folder of the
    README's nginx example and served by Debian's nginx with tools/nginx/release.conf; the
    installer installs it through its window, takes an update with the README's command line
    that fetches only the changed archives, prune keeps only the update's, and the Uninstall
    entry's quiet removal leaves drive C as it was but for the lobby's own file and the log."""
    desk = ReleaseDesk(case)
    lobby = release_lobby(case, desk)
    with open(README, encoding="utf-8") as f:
        server, _ = nginx_example.example_server_block(f.read())
    out_dir = case.out = desk.root + nginx_example.out_dir_of(server)
    keygen, publish = readme_commands(readme_block("sh", "tools/publish keygen", "--link"))
    public_key_line = desk.run([keygen]).strip()
    check(re.fullmatch(r"public_key = [A-Za-z0-9+/]{86}==", public_key_line),
          "keygen printed %r" % public_key_line)
    places = [("LOBBY_DIR", lobby), ("OUT_DIR", out_dir)]
    desk.run([publish], places)

    os.makedirs(desk.path("etc", "nginx"))
    shutil.copyfile(resume_servers.RELEASE_CONF, desk.path("etc", "nginx",
                                                           "velora-release.conf"))
    case.release_port()
    case.server = ExampleNginx(nginx_example.localised(server, desk.root, case.port), out_dir,
                               case.port, os.path.join(case.folder, "requests.log"))

    with open(desk.path("my-config.ini"), "w", encoding="utf-8") as f:
        f.write(release_config(public_key_line, case.port))
    shutil.copytree(os.path.join(ROOT, "resources", "skin"), desk.path("my-skin"))
    subprocess.run(["convert", "-size", "32x32", "xc:#2060a0", desk.path("my.ico")], check=True)
    make_signing_certificate(desk)
    with TimestampAuthority(os.path.join(case.folder, "tsa")) as tsa:
        desk.run(readme_commands(readme_block("sh", "skintool.exe", "brand", "sign-installer.sh")),
                 [(README_TIMESTAMP_URL, tsa.url)])
        check(tsa.requests > 0, "the signing asked the timestamp authority nothing")
    branded = desk.path("branded.exe")
    report = subprocess.run(["osslsigncode", "verify", "-in", branded], capture_output=True,
                            text=True).stdout
    check("Orbit Games Code Signing" in report and "Timestamp time:" in report,
          "the branded program is not signed with a timestamp:\n" + report)
    for name, value in (("CompanyName", "Orbit Games"), ("FileVersion", "2.1.0")):
        shown = subprocess.run([os.path.join(ROOT, "cmake", "program_version_info.py"), branded,
                                name], capture_output=True, text=True).stdout.strip()
        check(shown.startswith(value), "the branded program's %s is %r" % (name, shown))
    os.makedirs(case.wine.c_drive("dist"), exist_ok=True)
    shutil.copy(branded, case.wine.c_drive("dist", "setup.exe"))

    tree_before, registry_before = prefix_tree(case), registry_snapshot(case)
    window = case.launch(program=RELEASE_SETUP)
    window.click("custom_install")
    time.sleep(0.5)
    window.replace_folder_text("C:\\" + "\\".join(RELEASE_FOLDER))
    window.click("next")
    case.wait_final_screen()
    window.click("close")
    check_equal(case.wait_closed(), EXIT_COMPLETED, "the exit code of the windowed installation")
    check_same_tree(lobby, case.wine.c_drive(*RELEASE_FOLDER))
    check(any(r.startswith("GET /velora/install.ini?timestamp=") for r in case.requests()),
          "the installer did not ask nginx at the README's url_config")

    with open(os.path.join(lobby, "readme.txt"), "ab") as f:
        f.write(b"Release 2.\r\n")
    os.remove(os.path.join(lobby, "地图", "星港.map"))
    with open(os.path.join(lobby, "地图", "新星.map"), "wb") as f:
        f.write(b"new map\r\n" * 500)
    first = set(n for n in os.listdir(out_dir) if n.endswith(".7z"))
    desk.run([publish], places)
    since = len(case.requests())
    switches = readme_switches("/START", "/LOG=")
    process = case.wine.start(RELEASE_SETUP, *switches)
    check_equal(process.wait(180), EXIT_COMPLETED, "the exit code of %s" % " ".join(switches))
    check_same_tree(lobby, case.wine.c_drive(*RELEASE_FOLDER))
    check("installation completed" in open(case.wine.c_drive("logs", "setup.log"),
                                            encoding="utf-8").read(), "the /LOG= file")
    check(not os.path.exists(case.wine.c_drive(*RELEASE_FOLDER, "地图", "星港.map")),
          "the update left the file the release no longer has")
    marker = case.wine.c_drive(*RELEASE_FOLDER, "started.txt")
    session.wait_until(lambda: os.path.isfile(marker) and case.lobby_windows(), 30,
                       "the lobby that /START starts")
    second = set(case.answer_archives())
    fetched = {r.split()[1].rsplit("/", 1)[1] for r in case.requests()[since:] if ".7z " in r}
    check_equal(fetched, second - first, "the archives the update fetched")

    prune = next(c for c in readme_commands(readme_block("sh", "prune OUT_DIR"))
                 if " prune " in c)
    desk.run([re.sub(r"--keep \d+", "--keep 1", prune)], places)
    kept = set(n for n in os.listdir(out_dir) if n.endswith(".7z"))
    check_equal(kept, second, "the archives after prune --keep 1")

    entry = next(iter(uninstall_entry(case).values()), {})
    check_equal((entry.get("Publisher"), entry.get("DisplayVersion")), ("Orbit Games", "2.1.0.0"),
                "the Uninstall entry's Publisher and DisplayVersion")
    remover = re.fullmatch(r'"([^"]+)" (.*)', entry.get("QuietUninstallString", ""))
    check(remover, "the Uninstall entry's QuietUninstallString: %r" % entry)
    code, _ = case.wine.run(remover.group(1), *remover.group(2).split(), "/CLOSEAPPS",
                            timeout=120)
    check_equal(code, 0, "the exit code of the quiet removal")
    session.wait_until(lambda: not os.path.exists(case.wine.c_drive(*RELEASE_FOLDER,
                                                                    "uninstall.exe")),
                       60, "the uninstaller to be deleted")
    # Its copy deletes the manifest after the remover.
    case.wine.wait_for_programs()
    check_equal(sorted(prefix_tree(case) ^ tree_before),
                ["Games", "Games/VeloraPlay", "Games/VeloraPlay/started.txt", "logs",
                 "logs/setup.log"], "what the removal left on drive C")
    check_equal(registry_snapshot(case), registry_before, "the installer's keys after the removal")


RESUME_SERVERS = {
    "killed_download_resumes": resume_servers.RangeServer,
    "stopped_download_resumes": resume_servers.RangeServer,
    "server_ignoring_range": resume_servers.RangeIgnoringServer,
    "part_changed_on_server": resume_servers.RangeServer,
    "nginx_killed_download_resumes": resume_servers.NginxServer,
    "cafe_cache": resume_servers.NginxServer,
    "cafe_cache_with_a_damaged_copy": resume_servers.NginxServer,
}


class WindowWatch:
    """Polls the display for mapped windows of setup.exe (Wine names their class after the
    program; the lobby's are not counted) until stopped; keeps what it saw."""

    def __init__(self, display):
        self.env = dict(os.environ, DISPLAY=display)
        self.seen, self.running = [], True
        self.thread = threading.Thread(target=self.watch, daemon=True)
        self.thread.start()

    def watch(self):
        while self.running:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname",
                                    "^setup"],
                                   env=self.env, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL).stdout.split()
            self.seen += [w for w in found if w not in self.seen]
            time.sleep(0.1)

    def stop(self):
        self.running = False
        self.thread.join()
        return self.seen


def run_silent(case, *switches, timeout=120):
    """setup.exe with switches, watched for windows throughout; gives its exit code."""
    watch = WindowWatch(case.xvfb.display)
    try:
        process = case.wine.start(SETUP_WINDOWS_PATH, *switches)
        code = process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        raise Failure("setup.exe %s did not end within %d s" % (" ".join(switches), timeout))
    finally:
        windows = watch.stop()
    check_equal(windows, [], "windows mapped by setup.exe %s" % " ".join(switches))
    return code


def case_silent_install(case):
    """/S /D= installs into the folder with no window; a second /S while the lobby that /START
    started runs ends with EXIT_LOBBY_RUNNING and leaves it running; /CLOSEAPPS ends it."""
    start_page_before = case.wine.registry_value(START_PAGE_KEY, "Start Page")
    check_equal(run_silent(case, "/S", "/START", "/D=C:\\SilentGames\\Velora"), 0,
                "the exit code of the silent install")
    check_installed(case, ["SilentGames", "Velora"], "C:\\SilentGames\\Velora")
    check_equal(case.wine.registry_value(START_PAGE_KEY, "Start Page"), start_page_before,
                "the start page without /HOMEPAGE")
    marker = case.wine.c_drive("SilentGames", "Velora", "started.txt")
    session.wait_until(lambda: os.path.isfile(marker) and os.path.getsize(marker), 30,
                       "the lobby's start marker")
    case.check_log_names("silent installation into C:\\SilentGames\\Velora", "exit code 0")

    check_equal(run_silent(case, "/S"), EXIT_LOBBY_RUNNING, "the exit code with the lobby running")
    check(case.lobby_windows(), "the lobby was ended without /CLOSEAPPS")
    case.check_log_names("VeloraPlay.exe is running", "a running lobby was not closed",
                         "exit code %d" % EXIT_LOBBY_RUNNING)
    check_equal(run_silent(case, "/S", "/CLOSEAPPS", "/HOMEPAGE"), 0,
                "the exit code with /CLOSEAPPS")
    check(not case.lobby_windows(), "the lobby still runs after /CLOSEAPPS")
    check_equal(case.wine.registry_value(START_PAGE_KEY, "Start Page"), HOMEPAGE,
                "the start page with /HOMEPAGE")


def case_unknown_words_ignored(case):
    """Words of a launcher's own (or misspelt switches) are logged and otherwise ignored: the
    switches around them act, silent or with the window. A known switch without its value still
    ends at once with its code and the usage in the log, with a box only when /S is given."""
    check_equal(run_silent(case, "/S", "--channel=web", "/BOGUS"), 0, "the exit code")
    check_installed(case, ["VeloraPlay"], "C:\\VeloraPlay")
    case.check_log_names("unknown word on the command line ignored: --channel=web",
                         "unknown word on the command line ignored: /BOGUS", "exit code 0")
    window = case.launch("--channel=web")
    window.click("close")
    check_equal(case.wait_closed(), 0, "the exit code of the window closed at once")

    asked = len(case.requests())
    check_equal(run_silent(case, "/S", "/LOG="), EXIT_BAD_COMMAND_LINE, "the exit code")
    case.check_log_names("switch needs a path: /LOG=", "usage: setup.exe [/S]",
                         "exit code %d" % EXIT_BAD_COMMAND_LINE)
    watch = WindowWatch(case.xvfb.display)
    case.process = case.wine.start(SETUP_WINDOWS_PATH, "/LOG=")
    # The watch of the silent runs sees a box like this one (before it is answered: an answered
    # box is gone at once).
    try:
        session.wait_until(lambda: watch.seen, 60, "the box of the refused command line")
    finally:
        watch.stop()
    message = case.answer_message_box("ok", title="错误")
    check(message.startswith("switch needs a path: /LOG=\n\nusage: setup.exe"), message)
    check_equal(case.wait_closed(), EXIT_BAD_COMMAND_LINE, "the exit code with the box")
    check_equal(case.requests()[asked:], [], "requests of the refused command lines")


def run_with_command_line(case, arguments, folder=None, timeout=120):
    """setup.exe started with exactly arguments after its name, quotes and all, as a launcher's
    CreateProcess passes them (wine's own argument quoting would change them), in the launcher's
    folder when one is given, watched for windows; gives its exit code."""
    watch = WindowWatch(case.xvfb.display)
    try:
        code, output = case.wine.run(case.args.probe, "run", SETUP_WINDOWS_PATH, arguments,
                                     str(timeout * 1000), *([folder] if folder else []),
                                     timeout=timeout + 30)
    finally:
        windows = watch.stop()
    check(code == 0 and output.startswith("exit "), "setup.exe %s: %s" % (arguments, output))
    check_equal(windows, [], "windows mapped by setup.exe %s" % arguments)
    return int(output.split()[1])


def case_launcher_command_lines(case):
    """A folder with blanks quoted either way installs there; a relative folder and a log that
    cannot be written are refused with EXIT_BAD_COMMAND_LINE before anything is asked; a log in
    a missing folder gets its folder; /? and /H tell the usage and end with 0; and the text of an
    unquoted /D= never turns on a switch."""
    for arguments, parts in (('/S "/D=C:\\Games\\Orbit C"', ["Games", "Orbit C"]),
                             ('/S /D="C:\\Games\\Orbit D" /START', ["Games", "Orbit D"])):
        check_equal(run_with_command_line(case, arguments), 0, "the exit code of " + arguments)
        check_installed(case, parts, "C:\\" + "\\".join(parts))
    marker = case.wine.c_drive("Games", "Orbit D", "started.txt")
    session.wait_until(lambda: os.path.isfile(marker) and os.path.getsize(marker), 30,
                       "the start marker of the lobby that /START after the quoted folder started")

    asked = len(case.requests())
    check_equal(run_with_command_line(case, "/S /D=Games\\Orbit"), EXIT_BAD_COMMAND_LINE,
                "the exit code with a relative folder")
    case.check_log_names("the folder must be a full path such as C:\\Games: /D=Games\\Orbit",
                         "exit code %d" % EXIT_BAD_COMMAND_LINE)
    check(not os.path.exists(case.wine.c_drive("dist", "Games")), "the relative folder was made")
    unwritable = "C:\\dist\\%s\\logs\\setup.log" % SETUP_NAME  # below a file
    check_equal(run_with_command_line(case, "/S /LOG=" + unwritable), EXIT_BAD_COMMAND_LINE,
                "the exit code with a log that cannot be written")
    check_equal(case.requests()[asked:], [], "requests of the refused command lines")

    check_equal(run_with_command_line(case, "/S /CLOSEAPPS /LOG=C:\\launcher\\logs\\setup.log"),
                0, "the exit code with a log in a missing folder")
    log = case.wine.c_drive("launcher", "logs", "setup.log")
    check(os.path.isfile(log), "no log in the missing folder")
    check("exit code 0" in open(log, encoding="utf-8").read(), "the log does not end with its code")
    # A relative log is the launcher's, in the folder it starts setup.exe from.
    check_equal(run_with_command_line(case, "/S /LOG=relative\\setup.log", "C:\\launcher"), 0,
                "the exit code with a relative log")
    check(os.path.isfile(case.wine.c_drive("launcher", "relative", "setup.log")),
          "the relative log is not in the launcher's folder")
    check(not os.path.exists(case.wine.c_drive("dist", "relative")),
          "the relative log went to setup.exe's folder")

    for switch in ("/S /?", "/S /H"):
        check_equal(run_with_command_line(case, switch), 0, "the exit code of " + switch)
        case.check_log_names("usage: setup.exe [/S]")
    case.process = case.wine.start(SETUP_WINDOWS_PATH, "/?")
    message = case.answer_message_box("ok", failure=False)
    check(message.startswith("usage: setup.exe [/S]"), message)
    check_equal(case.wait_closed(), 0, "the exit code of /? with its box")

    # The rest of an unquoted /D= is the folder's text: no /S there makes the run silent.
    case.process = case.wine.start(SETUP_WINDOWS_PATH, "/D=C:\\Games", "/S", "Lobby")
    case.window = session.InstallerWindow(case.xvfb.display, timeout=30)
    case.window.click("close")
    check_equal(case.wait_closed(), 0, "the exit code of the window closed at once")
    check(not os.path.exists(case.wine.c_drive("Games /S Lobby")), "the folder text was installed")


FOLDER_FAILED = "安装失败：无法创建安装目录"
EXIT_FOLDER_FAILED = 6
# What the player keeps in folders the installer writes into, or beside them.
PLAYER_FILES = {"photo.jpg": bytes(range(256)) * 40, "notes.txt": "我的笔记\r\n".encode("gbk")}


def put_player_files(folder):
    os.makedirs(folder, exist_ok=True)
    for name, data in PLAYER_FILES.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def check_player_files(folder, others=()):
    """The player's files, byte for byte, and nothing else but others, are in folder."""
    check_equal(sorted(os.listdir(folder)), sorted(list(PLAYER_FILES) + list(others)),
                "the files in " + folder)
    for name, data in PLAYER_FILES.items():
        check(open(os.path.join(folder, name), "rb").read() == data,
              "the player's %s in %s was changed" % (name, folder))


def case_download_folder_of_the_player(case):
    """Installed with /D=C:\\Games or /D=C:\\, whose Download folder holds the player's own files:
    they stay byte for byte; a later run of a new release removes the archive the first run
    downloaded and the new release no longer names, and nothing else."""
    folders = [(["Games"], "C:\\Games"), ([], "C:\\")]
    for parts, _ in folders:
        put_player_files(case.wine.c_drive(*(parts + ["Download"])))
    first = case.answer_archives()
    second = None
    for release in ("first", "second"):
        if release == "second":
            second = publish_second_release(case)
            check(set(first) - set(second), "the second release replaced no archive")
        for parts, windows_folder in folders:
            check_equal(run_silent(case, "/S", "/D=" + windows_folder), 0,
                        "the exit code of the %s run into %s" % (release, windows_folder))
            check_player_files(case.wine.c_drive(*(parts + ["Download"])), second or first)
    case.check_log_names(*("removed the earlier download Download\\" + name
                           for name in set(first) - set(second)))


def case_log_named_by_the_player(case):
    """/LOG=PATH writes the log to PATH as named and renames nothing: the player's file named like
    the default log's kept copy stays byte for byte."""
    notes = case.wine.c_drive("notes")
    os.makedirs(notes)
    kept = os.path.join(notes, "thesis.txt.1")
    with open(kept, "wb") as f:
        f.write(b"thesis, the draft before\r\n")
    with open(os.path.join(notes, "thesis.txt"), "wb") as f:
        f.write(b"a log from before\r\n")
    check_equal(run_silent(case, "/S", "/LOG=C:\\notes\\thesis.txt"), 0, "the exit code")
    check_equal(open(kept, "rb").read(), b"thesis, the draft before\r\n", "thesis.txt.1")
    log = open(os.path.join(notes, "thesis.txt"), encoding="utf-8").read()
    check("installation completed" in log and "a log from before" not in log,
          "the log at the named path: " + log)
    check_equal(sorted(os.listdir(notes)), ["thesis.txt", "thesis.txt.1"], "the files in C:\\notes")


def case_unusable_install_folder(case):
    """A /D= folder too long to be made absolute ends at once, silent or with a box, with the
    folder message and its code; nothing is asked of the server and nothing written on drive C."""
    folder = "C:\\" + "\\".join(["Velora" * 10] * 5)
    tree_before = prefix_tree(case)
    check_equal(run_silent(case, "/S", "/D=" + folder), EXIT_FOLDER_FAILED,
                "the exit code of the silent run")
    case.check_log_names(FOLDER_FAILED, "exit code %d" % EXIT_FOLDER_FAILED)
    case.process = case.wine.start(SETUP_WINDOWS_PATH, "/D=" + folder)
    check_equal(case.answer_message_box("ok", title="错误"), FOLDER_FAILED, "the box's text")
    check_equal(case.wait_closed(), EXIT_FOLDER_FAILED, "the exit code of the windowed run")
    check_equal(sorted(prefix_tree(case) ^ tree_before), [], "what changed on drive C")
    check_equal(case.requests(), [], "requests")


def case_locked_file_keeps_the_archive(case):
    """Installing again while a lobby file is held open fails with the write error, and keeps the
    verified archives: the run after, with the file free again, downloads nothing."""
    check_equal(run_silent(case, "/S"), 0, "the exit code of the first run")
    core = case.archive("core")
    stop = case.wine.c_drive("stop-holding")
    holder = subprocess.Popen(["wine", case.args.probe, "hold", "C:\\VeloraPlay\\readme.txt",
                               "C:\\stop-holding", "120000"], env=case.wine.env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL)
    try:
        check_equal(holder.stdout.readline().strip(), b"held", "the probe holding readme.txt")
        check_equal(run_silent(case, "/S"), EXIT_EXTRACTION_FAILED, "the exit code while held")
    finally:
        open(stop, "w").close()
        holder.wait(30)
    case.check_log_names("Download\\%s: result 11" % core)
    for name in case.answer_archives():
        downloaded = case.wine.c_drive("VeloraPlay", "Download", name)
        check(os.path.isfile(downloaded) and open(downloaded, "rb").read() ==
              open(os.path.join(case.out, name), "rb").read(), "%s was not kept" % name)
    asked = len(case.requests())
    check_equal(run_silent(case, "/S"), 0, "the exit code once the file is free")
    check_equal([r for r in case.requests()[asked:] if ".7z" in r], [], "archive requests")
    check_installed(case, ["VeloraPlay"], "C:\\VeloraPlay")


# Links planted below an install folder (a Unix symbolic link in the prefix acts as a junction or
# a symbolic link): where, what it leads to (a folder or one file there) and the folder installed.
PLANTED_LINKS = [
    ("the download folder", ["Download"], None, "LinkDownload"),
    ("an archive's folder", ["media"], None, "LinkMedia"),
    ("a download's part", ["Download", "%(core)s.downloading"], "victim.bin", "LinkPart"),
    ("a lobby file", ["readme.txt"], "victim.txt", "LinkFile"),
]


def plant_link(case, parts, target_file, folder):
    """The link at folder\\parts, to a folder of the player's files outside (or one file of it);
    gives that folder."""
    outside = case.wine.c_drive("Outside", folder)
    put_player_files(outside)
    target = outside if target_file is None else os.path.join(outside, target_file)
    if target_file:
        with open(target, "wb") as f:
            f.write(b"the player's own file\r\n")
    link = case.wine.c_drive(folder, *parts)
    os.makedirs(os.path.dirname(link), exist_ok=True)
    os.symlink(target, link)
    return outside


def case_links_in_install_folder(case):
    """A link planted below the install folder is never followed: the installation ends with the
    folder message (in a box when there is a window) and its code, and what the link leads to
    stays byte for byte."""
    core = case.archive("core")
    for what, parts, target_file, folder in PLANTED_LINKS:
        parts = [part % {"core": core} for part in parts]
        outside = plant_link(case, parts, target_file, folder)
        check_equal(run_silent(case, "/S", "/D=C:\\" + folder), EXIT_FOLDER_FAILED,
                    "the exit code with a link at " + what)
        check_player_files(outside, [target_file] if target_file else [])
        if target_file:
            check_equal(open(os.path.join(outside, target_file), "rb").read(),
                        b"the player's own file\r\n", "the file a link at %s leads to" % what)
        case.check_log_names("a link (junction or symbolic link) below the install folder: C:\\"
                             + folder)
    # With a window the message is shown, in the default folder.
    outside = plant_link(case, ["Download"], None, "VeloraPlay")
    case.launch()
    case.expect_failure_message(FOLDER_FAILED, EXIT_FOLDER_FAILED)
    check_player_files(outside)


def case_links_at_removal(case):
    """Folders of an installation replaced by links afterwards: the removal deletes nothing they
    lead to (files, INI values), skips and logs them, and removes the rest."""
    check_equal(run_silent(case, "/S"), 0, "the exit code of the installation")
    installed = case.wine.c_drive("VeloraPlay")
    outside = case.wine.c_drive("Outside")
    for name in ("media", "Config"):
        shutil.copytree(os.path.join(installed, name), os.path.join(outside, name))
        shutil.rmtree(os.path.join(installed, name))
        os.symlink(os.path.join(outside, name), os.path.join(installed, name))
    before = {path: open(os.path.join(outside, path), "rb").read() for path in files_below(outside)}
    check_equal(uninstall(case, "/S", "/LOG=C:\\removal.log"), 0, "the exit code of the removal")
    wait_uninstaller_gone(case)
    check_equal({path: open(os.path.join(outside, path), "rb").read()
                 for path in files_below(outside)}, before, "the files the links lead to")
    check(not os.path.exists(os.path.join(installed, LOBBY_EXE)), "the lobby was not removed")
    log = open(case.wine.c_drive("removal.log"), encoding="utf-8").read()
    for skipped in ("file media\\welcome.txt", "ini Config\\Config.ini UserData InstallSourceID"):
        check("SKIPPED %s: it passes a link" % skipped in log, "the log does not say it skipped "
              + skipped)


# Release 1's files that release 2 no longer has: removed while as the installer wrote them, kept
# when the player changed one, a link is planted in place of one or of its folder, or its record
# has no stamp.
RELEASE_1_ONLY = {"old/gone.txt": b"release 1\r\n", "old/deep/gone.txt": b"release 1, deeper\r\n",
                  "keep/edited.txt": b"release 1's settings\r\n",
                  "mine/dropped.txt": b"release 1\r\n", "linked/victim.txt": b"release 1\r\n",
                  "linked.txt": b"release 1\r\n", "unstamped.txt": b"release 1\r\n"}
EDITED = "keep/edited.txt"
PLAYER_FILE = "mine/player.txt"
# Its stamp is taken out of the manifest, as earlier versions recorded files.
UNSTAMPED = "unstamped.txt"


def case_update_removes_what_the_release_no_longer_has(case):
    """Release 2 drops files of release 1 and changes readme.txt: the update removes the dropped
    files still as installed and the folders they leave empty; the one the player edited, the
    file the player made, and what a link planted in a dropped folder leads to stay byte for
    byte, and so does a file whose record has no stamp (as earlier versions wrote it); the
    installed tree is release 2's."""
    first_lobby = os.path.join(case.folder, "first-lobby")
    shutil.copytree(case.args.lobby, first_lobby)
    for name, data in RELEASE_1_ONLY.items():
        os.makedirs(os.path.dirname(os.path.join(first_lobby, name)), exist_ok=True)
        with open(os.path.join(first_lobby, name), "wb") as f:
            f.write(data)
    publish_release(first_lobby, case.out, case.args.key)
    check_equal(run_silent(case, "/S"), 0, "the exit code of installing release 1")
    installed = case.wine.c_drive("VeloraPlay")
    with open(os.path.join(installed, EDITED), "ab") as f:
        f.write(b"volume=3\r\n")
    with open(os.path.join(installed, PLAYER_FILE), "wb") as f:
        f.write(b"the player's own\r\n")
    # Moved, a folder and a file keep size and time: followed, the links planted in their places
    # would lead to files as the installer wrote them.
    outside = case.wine.c_drive("Outside")
    os.makedirs(outside)
    for name in ("linked", "linked.txt"):
        os.rename(os.path.join(installed, name), os.path.join(outside, name))
        os.symlink(os.path.join(outside, name), os.path.join(installed, name))
    with open(case.wine.c_drive(*MANIFEST), "rb") as f:
        lines = f.read().split(b"\r\n")
    with open(case.wine.c_drive(*MANIFEST), "wb") as f:
        f.write(b"\r\n".join(line for line in lines
                              if not line.startswith(b"file-stamp\t" + UNSTAMPED.encode())))
    kept = {name: open(os.path.join(installed, name), "rb").read()
            for name in (EDITED, PLAYER_FILE, UNSTAMPED)}
    outside_before = folder_contents(outside)

    second = publish_second_release(case)
    check_equal(run_silent(case, "/S"), 0, "the exit code of the update")
    check_same_tree(os.path.join(case.folder, "second-lobby"), installed)
    for name in ("old", "mine/dropped.txt"):
        check(not os.path.lexists(os.path.join(installed, name)), "the update left " + name)
    for name, data in kept.items():
        check_equal(open(os.path.join(installed, name), "rb").read(), data, "the kept " + name)
    check_equal(folder_contents(outside), outside_before, "what the links lead to")
    check_equal(sorted(os.listdir(installed)), sorted(os.listdir(os.path.join(
        case.folder, "second-lobby")) + ["Download", "installed_release.ini", "keep", "linked",
                                         "linked.txt", "mine", UNSTAMPED, "uninstall.exe",
                                         "uninstall.manifest"]),
                "the install folder after the update")
    case.check_log_names("update: removed old\\gone.txt, which the release no longer has",
                         "update: removed old\\deep\\gone.txt, which the release no longer has",
                         "update: folder old\\deep removed, left empty",
                         "update: folder old removed, left empty",
                         "update: kept keep\\edited.txt: changed since it was written",
                         "update: kept linked\\victim.txt: it passes a link",
                         "update: kept linked.txt: it passes a link",
                         "update: kept unstamped.txt: no record of it as written",
                         "update: folder mine kept (not empty)")
    manifest = open(case.wine.c_drive(*MANIFEST), encoding="utf-8", newline="").read()
    check("old\\gone.txt" not in manifest and "file\tkeep\\edited.txt\r\n" in manifest,
          "the manifest after the update:\n" + manifest)
    check_equal(sorted(n for n in os.listdir(os.path.join(installed, "Download"))),
                sorted(second), "the archives in Download after the update")


class UnthrottledCase(Case):
    """A case whose demo server sends as fast as it can, for the benchmark."""

    def make_server(self, log):
        return session.DemoServer(self.out, self.port, log)


class ReleaseDeskCase(Case):
    """A case whose installer is the one its release steps brand, not a copy of the build's."""

    def install_copy(self, setup, **branding):
        pass


class LargeScreenCase(Case):
    """A screen that holds the window at 200 %."""
    screen_size = (1600, 1000)


def make_benchmark_lobby(case):
    """The demo lobby with 200 MiB more in 40 files, half of random bytes and half of text, as a
    lobby's pictures and data would be."""
    lobby = os.path.join(case.folder, "bench-lobby")
    shutil.copytree(case.args.lobby, lobby)
    data = os.path.join(lobby, "data")
    os.makedirs(data)
    line = b"".join(b"level %05d: score table, names, places\r\n" % i for i in range(1000))
    for i in range(40):
        with open(os.path.join(data, "part%02d.bin" % i), "wb") as f:
            f.write(os.urandom(5 << 20) if i % 2 else (line * ((5 << 20) // len(line) + 1))[:5 << 20])
    return lobby


def curl_all(case, archives, target):
    """Downloads the archives from the case's server into target with curl, all at once."""
    downloads = [subprocess.Popen(["curl", "-sf", "-o", os.path.join(target, name),
                                   "http://127.0.0.1:%d/%s" % (case.port, name)])
                 for name in archives]
    check(all(d.wait() == 0 for d in downloads), "curl could not download the archives")


def floor_seconds(case, archives):
    """The same downloads by curl at once, then 7zz x of each archive, on the host."""
    target = os.path.join(case.folder, "floor")
    shutil.rmtree(target, ignore_errors=True)
    os.makedirs(target)
    started = time.monotonic()
    curl_all(case, archives, target)
    for name in archives:
        subprocess.run(["7zz", "x", "-y", "-bd", "-bso0", "-bsp0", "-o" + os.path.join(target, "x"),
                        os.path.join(target, name)], check=True)
    return time.monotonic() - started


def case_whole_install_benchmark(case):
    """A silent installation of a 200 MiB lobby, from the start of setup.exe to its exit, against
    the floor of the same downloads by curl and 7zz x on the host (the best of three each)."""
    publish_release(make_benchmark_lobby(case), case.out, case.args.key)
    archives = case.answer_archives()
    ours, floor = [], []
    for run in range(3):
        started = time.monotonic()
        check_equal(run_silent(case, "/S", "/D=C:\\Bench%d" % run), 0, "the silent install")
        ours.append(time.monotonic() - started)
        floor.append(floor_seconds(case, archives))
    print("BENCH whole silent install of a 200 MiB lobby (Wine) vs curl + 7zz x (host) | "
          "%.2f s | %.2f s | %.2f" % (min(ours), min(floor), min(ours) / min(floor)))


# The many-archives benchmark: files of 100 bytes, each of a folder of its own.
SMALL_FILES = 5000


def make_small_files_lobby(case, name, folder_of):
    """The demo lobby with SMALL_FILES files of 100 bytes, file i in the folder folder_of(i)."""
    lobby = os.path.join(case.folder, name)
    shutil.copytree(case.args.lobby, lobby)
    for i in range(SMALL_FILES):
        folder = os.path.join(lobby, folder_of(i))
        os.makedirs(folder)
        with open(os.path.join(folder, "f.txt"), "wb") as f:
            f.write(b"%099d\n" % i)
    return lobby


def timed_silent_install(case, lobby, folder):
    """Publishes lobby as the next release and installs it silently into C:\\folder; gives the
    seconds and the number of archives; the lobby and the installation are removed again."""
    publish_release(lobby, case.out, case.args.key)
    archives = len(case.answer_archives())
    started = time.monotonic()
    check_equal(run_silent(case, "/S", "/D=C:\\" + folder, timeout=900), 0, "the installation")
    seconds = time.monotonic() - started
    check_same_tree(lobby, case.wine.c_drive(folder))
    shutil.rmtree(lobby)
    shutil.rmtree(case.wine.c_drive(folder))
    return seconds, archives


def case_many_archives_benchmark(case):
    """A silent installation of SMALL_FILES archives of one small file each (a folder each, which
    the publisher packs apart) against the same files in one archive (one folder holding them
    all): what an archive costs beyond its own work."""
    one, one_count = timed_silent_install(
        case, make_small_files_lobby(case, "one", lambda i: os.path.join("all", "d%04d" % i)),
        "One")
    many, many_count = timed_silent_install(
        case, make_small_files_lobby(case, "many", lambda i: "d%04d" % i), "Many")
    check(many_count - one_count >= SMALL_FILES - 1, "%d archives against %d: the files were not "
          "packed one archive each" % (many_count, one_count))
    per_archive_ms = (many - one) * 1000 / (many_count - one_count)
    print("BENCH silent install of %d one-file archives vs the same files in %d (Wine) | %.2f s | "
          "%.2f s | %.2f" % (many_count, one_count, many, one, many / one))
    print("BENCH cost of an archive beyond its own work (at most 5 ms) | %.2f ms | 5 ms | %.2f"
          % (per_archive_ms, per_archive_ms / 5))


# The update benchmark's lobby: per folder, its files of 20 KiB in sets of 100 and its files of
# 1 MiB, one in each set, all of random bytes; 7,000 files and 200 MiB in all.
UPDATE_LOBBY = (("data", 2080, 20), ("maps", 2440, 22), ("media", 2416, 22))
CHANGED_FILE = os.path.join("data", "set07", "big07.bin")


def make_update_lobby(case):
    lobby = os.path.join(case.folder, "update-lobby")
    shutil.copytree(case.args.lobby, lobby)
    for folder, small, big in UPDATE_LOBBY:
        files = [("set%02d" % (i // 100), "f%04d.dat" % i, 20 << 10) for i in range(small)]
        files += [("set%02d" % i, "big%02d.bin" % i, 1 << 20) for i in range(big)]
        for sub, name, size in files:
            os.makedirs(os.path.join(lobby, folder, sub), exist_ok=True)
            with open(os.path.join(lobby, folder, sub, name), "wb") as f:
                f.write(os.urandom(size))
    return lobby


def folder_archive_bytes(case, lobby, folder):
    """The size of folder packed whole, as one archive per folder was packed before groups."""
    archive = os.path.join(case.folder, "whole-%s.7z" % folder)
    subprocess.run(["7zz", "a", "-t7z", "-mx=7", "-bso0", "-bsp0"]
                   + session.publish_tool().REPRODUCIBLE_7Z_OPTIONS + [archive, folder],
                   cwd=lobby, check=True)
    return os.path.getsize(archive)


def archive_downloads(case, since):
    """(name, bytes) of every archive request the server answered after its first since."""
    found = []
    for line in case.server.log_lines()[since:]:
        _, path, _, sent = line.rsplit(" ", 3)
        if path.endswith(".7z"):
            found.append((path.lstrip("/"), int(sent)))
    return found


def case_update_download_benchmark(case):
    """An installation of a 200 MiB, 7,000-file lobby is updated after one 1 MiB file changed: it
    downloads the archive of that file's group only, at most the file and the group bound, and
    the installed files are the new release's; against the archive of the file's whole folder."""
    lobby = make_update_lobby(case)
    publish_release(lobby, case.out, case.args.key)
    first = case.answer_archives()
    started = time.monotonic()
    check_equal(run_silent(case, "/S", "/D=C:\\Update", timeout=600), 0, "the installation")
    installed = time.monotonic() - started
    with open(os.path.join(lobby, CHANGED_FILE), "r+b") as f:
        f.seek(500000)
        f.write(b"changed")
    publish_release(lobby, case.out, case.args.key)
    second = case.answer_archives()
    since = len(case.server.log_lines())
    started = time.monotonic()
    check_equal(run_silent(case, "/S", "/D=C:\\Update", timeout=600), 0, "the update")
    updated = time.monotonic() - started
    print("%d archives; installed in %.1f s, updated in %.1f s" % (len(second), installed,
                                                                   updated))
    downloads = archive_downloads(case, since)
    check_equal(sorted(name for name, _ in downloads), sorted(set(second) - set(first)),
                "the archives the update fetched")
    check_equal(len(downloads), 1, "the number of archives the update fetched")
    bound = (1 << 20) + session.publish_tool().GROUP_MAX_BYTES
    fetched = sum(sent for _, sent in downloads)
    check(fetched <= bound, "the update fetched %d bytes, more than %d" % (fetched, bound))
    check_same_tree(lobby, case.wine.c_drive("Update"))
    whole = folder_archive_bytes(case, lobby, "data")
    print("BENCH update after a 1 MiB file of a 200 MiB / 7,000-file lobby changed: MiB "
          "downloaded vs its folder's archive | %.2f | %.2f | %.3f"
          % (fetched / (1 << 20), whole / (1 << 20), fetched / whole))


def case_cafe_cache_with_a_damaged_copy(case):
    """The cafe's cache holds a copy of an archive with a byte changed (the origin served it so
    for a while): the installation's first attempt gets that copy, its retry asks for a fresh one,
    which the cache fetches from the origin and keeps instead, and the installation completes."""
    cache = resume_servers.CafeCache(case.out, session.free_port(),
                                     os.path.join(case.folder, "cafe.log"))
    try:
        core = os.path.join(case.out, case.archive("core"))
        published = os.path.join(case.folder, "published-core")
        shutil.move(core, published)
        altered_copy(published, core)
        proxy = urllib.request.ProxyHandler({"http": "http://127.0.0.1:%d" % cache.port})
        url = "http://127.0.0.1:%d/%s" % (case.port, os.path.basename(core))
        urllib.request.build_opener(proxy).open(url).read()
        os.replace(published, core)
        machine = CafeMachine(case, 0, setup_for_machines(case))
        check_equal(machine.run(cache.port, case.args.lobby, "/S"), 0,
                    "the exit code of the installation")
        check(os.path.basename(core) + " does not match" in machine.log,
              "the log does not tell the cached copy did not match:\n" + machine.log)
        check_equal([verdict for uri, verdict in cache.verdicts() if uri.endswith(core[-20:])],
                    ["MISS", "HIT", "BYPASS"], "the cache's verdicts on the archive")
    finally:
        cache.stop()


# The load simulation: installations replayed from one real installation's log, so many at once.
LOAD_INSTALLATIONS = 1000
LOAD_CONCURRENCY = 50


class LoadCase(Case):
    """The release served by nginx with the release configuration, as fast as it can."""

    def make_server(self, log):
        return resume_servers.NginxServer(self.out, self.port, log)


def origin_bytes(case, since):
    """The body bytes the origin sent from its log line since on."""
    return sum(resume_servers.sent_bytes(line) for line in case.server.requests()[since:])


def case_load_simulation_benchmark(case):
    """A real silent installation against nginx with the release configuration gives the log
    whose requests 1,000 simulated installations replay, 50 at a time, straight to that nginx and
    then through the cafe's cache: requests per second, the origin's bytes, the answer's p99."""
    check_equal(run_silent(case, "/S"), 0, "the exit code of the installation")
    pattern = load_replay.requests_of_log(case.log_text())
    check(len(pattern) > 1 and "/install.ini?" in pattern[0][0], "the log's requests: %s" % pattern)
    since = len(case.server.requests())
    direct = load_replay.Replay(pattern, LOAD_INSTALLATIONS, LOAD_CONCURRENCY, case.port)
    direct_origin = origin_bytes(case, since)
    cache = resume_servers.CafeCache(case.out, session.free_port(),
                                     os.path.join(case.folder, "cafe.log"))
    try:
        since = len(case.server.requests())
        cafe = load_replay.Replay(pattern, LOAD_INSTALLATIONS, LOAD_CONCURRENCY, cache.port,
                                  proxy=True)
        cafe_origin = origin_bytes(case, since)
        verdicts = cache.verdicts()
    finally:
        cache.stop()
    for replay in (direct, cafe):
        check_equal(replay.failures, [], "the failed requests of the replay")
    hits = sum(1 for _, verdict in verdicts if verdict == "HIT")
    print("each installation: %d requests, %d bytes; %d of %d requests answered by the cache"
          % (len(pattern), direct.body_bytes // LOAD_INSTALLATIONS, hits, len(verdicts)))
    print("BENCH 1,000 installations replayed: requests/s through the cafe cache vs straight "
          "from nginx | %.0f | %.0f | %.2f" % (cafe.requests_per_second(),
                                               direct.requests_per_second(),
                                               cafe.requests_per_second()
                                               / direct.requests_per_second()))
    print("BENCH 1,000 installations replayed: origin MiB through the cafe cache vs straight | "
          "%.2f | %.2f | %.4f" % (cafe_origin / (1 << 20), direct_origin / (1 << 20),
                                  cafe_origin / direct_origin))
    print("BENCH 1,000 installations replayed: p99 of the answer through the cafe cache vs "
          "straight, ms | %.1f | %.1f | %.2f" % (cafe.answer_p99_ms(), direct.answer_p99_ms(),
                                                 cafe.answer_p99_ms() / direct.answer_p99_ms()))
# The line of the overlap benchmark: every answer together at most 20 MB/s.
LINE_RATE = 20 << 20


class LineRateServer(session.DemoServer):
    """The demo server sending LINE_RATE bytes per second in all."""

    def command(self, ready, rate):
        command = super().command(ready, rate)
        return command[:-1] + ["--total-rate", str(LINE_RATE), command[-1]]


class LineRateCase(Case):
    def make_server(self, log):
        return LineRateServer(self.out, self.port, log)


def install_alone_and_whole(case, archives):
    """Seconds of the archives downloaded alone (curl, all at once), of an installation that finds
    them in its download folder (the extraction alone, with the checksums), and of a whole
    installation; each installation is removed again."""
    downloaded = os.path.join(case.folder, "curl")
    os.makedirs(downloaded)
    started = time.monotonic()
    curl_all(case, archives, downloaded)
    download = time.monotonic() - started
    os.makedirs(case.wine.c_drive("Alone"))
    os.rename(downloaded, case.wine.c_drive("Alone", "Download"))
    figures = [download]
    for folder in ("Alone", "Whole"):
        started = time.monotonic()
        check_equal(run_silent(case, "/S", "/D=C:\\" + folder, timeout=600), 0,
                    "the installation into " + folder)
        figures.append(time.monotonic() - started)
        shutil.rmtree(case.wine.c_drive(folder))
    return figures


def case_overlap_install_benchmark(case):
    """A silent installation of the 200 MiB, 7,000-file lobby from a server sending 20 MB/s in all
    takes about the longer of its download alone and its extraction alone, as the archives are
    extracted while the others download; from a server as fast as it can, no longer than the
    two one after the other."""
    lobby = make_update_lobby(case)
    publish_release(lobby, case.out, case.args.key)
    shutil.rmtree(lobby)
    archives = case.answer_archives()
    download, extraction, whole = install_alone_and_whole(case, archives)
    print("BENCH silent install of a 200 MiB / 7,000-file lobby at 20 MB/s vs the longer of "
          "download alone (%.2f s) and extraction alone (%.2f s) (at most 1.1) | %.2f s | %.2f s "
          "| %.2f" % (download, extraction, whole, max(download, extraction),
                      whole / max(download, extraction)))
    case.server.stop()
    case.server = session.DemoServer(case.out, case.port, os.path.join(case.folder, "fast.log"))
    download, extraction, whole = install_alone_and_whole(case, archives)
    print("BENCH the same unthrottled vs download alone (%.2f s) + extraction alone (%.2f s) | "
          "%.2f s | %.2f s | %.2f" % (download, extraction, whole, download + extraction,
                                      whole / (download + extraction)))


CASES = {name[len("case_"):]: function for name, function in globals().items()
         if name.startswith("case_")}


# The cases whose server is never started.
UNSERVED = {"unreachable_server", "retry_after_the_server_is_back",
            "release_steps_of_the_readme"}
# The cases served by another server than the demo server.
CASE_TYPES = {"republish_during_install": GatedCase,
              "release_steps_of_the_readme": ReleaseDeskCase,
              "whole_install_benchmark": UnthrottledCase,
              "update_download_benchmark": UnthrottledCase,
              "load_simulation_benchmark": LoadCase,
              "many_archives_benchmark": UnthrottledCase,
              "overlap_install_benchmark": LineRateCase,
              "start_screen_at_150_and_200_percent": LargeScreenCase,
              "quick_install_at_200_percent": LargeScreenCase}


def parse_arguments(cases):
    """The options shared by the end-to-end drivers; cases are the names CASE may take."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--work", required=True)
    parser.add_argument("--template", required=True)
    parser.add_argument("--published", required=True,
                        help="the published lobby that every case copies")
    parser.add_argument("--make-template", action="store_true")
    parser.add_argument("--publish", action="store_true",
                        help="publish --lobby into --published, for all cases")
    parser.add_argument("--setup")
    parser.add_argument("--probe")
    parser.add_argument("--lobby")
    parser.add_argument("--key", help="the private key file that signs the answers")
    parser.add_argument("--keyless-setup", help="a setup.exe built without a key")
    parser.add_argument("--skintool", help="the skintool.exe that brands the cases' copies")
    parser.add_argument("--signed-with",
                        help="the file naming the certificate and key that sign setup.exe")
    parser.add_argument("--marker-dll", help="the DLL that tells it was loaded, for planting")
    parser.add_argument("--objdump", help="the objdump that reads Windows programs")
    parser.add_argument("--reference-window", help="the minimal window program the start-up is "
                        "measured against")
    parser.add_argument("case", nargs="?", choices=sorted(cases))
    args = parser.parse_args()
    if args.publish and not (args.lobby and args.key):
        parser.error("--publish needs --lobby and --key")
    if not (args.make_template or args.publish) and not (args.case and args.setup and args.probe
                                                           and args.lobby and args.key
                                                           and args.skintool and args.signed_with):
        parser.error("a case needs --setup, --probe, --lobby, --key, --skintool and --signed-with")
    return args


def run_case(args, make_case, run):
    """Runs one case in the scene make_case() sets up; gives the exit code of the driver."""
    if args.make_template:
        session.make_template_prefix(args.template)
        return 0
    if args.publish:
        publish_lobby(args.lobby, args.published, args.key)
        return 0
    # A test stopped by its time limit still ends its Xvfb, server and Wine programs.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped"))
    started = time.monotonic()
    case, passed = None, False
    try:
        case = make_case()
        run(case)
        passed = True
    except (Failure, session.SessionError) as error:
        print("FAILED %s: %s" % (args.case, error))
        if case and case.server:
            print("requests:\n  " + "\n  ".join(case.requests()))
        return 1
    except Exception:
        traceback.print_exc()
        return 1
    finally:
        if case:
            case.close(passed)
    print("passed %s in %.1f s" % (args.case, time.monotonic() - started))
    return 0


def main():
    args = parse_arguments(CASES)
    case_type = CASE_TYPES.get(args.case, Case)
    return run_case(args, lambda: case_type(args, args.case, serve=args.case not in UNSERVED),
                    lambda case: CASES[args.case](case))


if __name__ == "__main__":
    sys.exit(main())
