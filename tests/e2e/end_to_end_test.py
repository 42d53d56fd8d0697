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
import shutil
import signal
import subprocess
import sys
import time
import traceback

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "demo"))
import installer_session as session  # noqa: E402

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

LOBBY_RUNNING = "游戏正在运行，是否关闭游戏大厅？\n\n点击 是 关闭游戏大厅，或点击 否 退出安装"
CONNECT_FAILED = "安装失败：连接更新服务器失败，请稍后再试"
DOWNLOAD_FAILED = "安装失败：无法下载更新文件："
EXTRACT_FAILED = "安装失败：无法解压文件 %s，错误%d"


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


def files_below(folder):
    found = []
    for base, _, names in os.walk(folder):
        found += [os.path.relpath(os.path.join(base, n), folder) for n in names]
    return sorted(found)


class Case:
    """One installation scene: display, prefix, published lobby and (unless serve is false) the
    demo server on a four-digit port of its own."""

    def __init__(self, args, name, serve=True):
        self.args = args
        self.folder = os.path.join(args.work, name)
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)
        self.screens = os.path.join(args.work, "screens")
        self.server = self.xvfb = self.wine = self.process = None
        self.port = session.free_port()
        # The cases change their copy of the lobby published once for all of them.
        self.out = os.path.join(self.folder, "www")
        shutil.copytree(args.published, self.out)
        if serve:
            self.server = self.start_server()
        self.xvfb = session.Xvfb()
        self.wine = session.WineSession(self.folder, args.template, self.xvfb.display)
        session.copy_installer(args.setup, self.wine.c_drive("dist", SETUP_NAME), self.port)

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
        return session.DemoServer(self.out, self.port, log, rate=TEST_RATE)

    def close(self, passed):
        if self.wine:
            self.wine.stop()
            # A passed case's prefix is of no further use; a failed one stays to be looked at.
            if passed:
                shutil.rmtree(self.wine.prefix, ignore_errors=True)
        if self.server:
            self.server.stop()
        if self.xvfb:
            self.xvfb.stop()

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

    def list_archive(self, archive):
        """Lists the archive in OUT with its checksums as they are now, first in its sections
        when it was not listed yet."""
        data = open(os.path.join(self.out, archive), "rb").read()
        for section, digest in (("FILES", hashlib.md5), ("FILES_SHA256", hashlib.sha256)):
            self.rewrite_answer(lambda text: set_answer_key(text, section, archive,
                                                            digest(data).hexdigest()))

    # The installer.
    def launch(self):
        self.process = self.wine.start(SETUP_WINDOWS_PATH)
        self.window = session.InstallerWindow(self.xvfb.display)
        # Let the first frames draw the start screen.
        time.sleep(1.0)
        return self.window

    def wait_closed(self, timeout=30):
        try:
            self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the installer window did not close within %d s" % timeout)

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
        x, y = self.window.origin
        return (x + PANEL[0], y + PANEL[1], PANEL[2], PANEL[3])

    def expect_running(self, function, *args):
        """Calls function; when it fails, the installer's own end is the better explanation."""
        try:
            return function(*args)
        except session.SessionError:
            if self.process.poll() is not None:
                raise Failure("the installer ended early (exit code %s)" % self.process.poll())
            raise

    def answer_message_box(self, answer="ok", title=session.CAPTION, timeout=60):
        code, output = self.wine.run(self.args.probe, "msgbox", title, answer,
                                     str(timeout * 1000), timeout=timeout + 30)
        check(code == 0, "no message box titled %s appeared" % title)
        return output.rstrip("\n")

    def lobby_windows(self):
        """The lobby's own windows: titled like the installer, but not of its size."""
        found = self.window.xdotool("search", "--onlyvisible", "--name", "^%s$" % session.CAPTION)
        sizes = [self.window.xdotool("getwindowgeometry", "--shell", w.decode()).stdout
                 for w in found.stdout.split()]
        return [size for size in sizes if b"WIDTH=%d\n" % session.WINDOW_SIZE[0] not in size]

    def expect_failure_message(self, expected):
        self.window.click("quick_install")
        check_equal(self.answer_message_box(), expected, "the message box text")
        self.wait_closed()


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
    session.publish(lobby, out, "--start", LOBBY_EXE, "--link", "16,VeloraPlay," + LOBBY_EXE,
                    "--homepage", HOMEPAGE, "--key", key)


def check_window_shape(screen, window):
    """The corners outside the window's region show the black root window, not the skin's
    magenta key colour; inside, the skin is drawn."""
    x, y = window.origin
    width, height = session.WINDOW_SIZE
    for cx, cy in ((0, 0), (width - 1, 0), (0, height - 1), (width - 1, height - 1)):
        check_equal(screen.pixel(x + cx, y + cy), (0, 0, 0),
                    "the pixel at the window corner (%d, %d)" % (cx, cy))
    inside = [screen.pixel(x + px, y + py) for px in range(40, width - 40, 37)
              for py in range(40, height - 40, 29)]
    check(any(p != (0, 0, 0) for p in inside), "nothing of the skin is drawn inside the window")


def check_installed(case, folder_parts, windows_folder):
    """Every archive in "Download", every lobby file extracted byte for byte, the tags of the file
    name in the lobby configuration, the install INI and the shortcut."""
    folder = case.wine.c_drive(*folder_parts)
    archives = sorted(n for n in os.listdir(case.out) if n.endswith(".7z"))
    for name in archives:
        downloaded = os.path.join(folder, "Download", name)
        check(os.path.isfile(downloaded), "%s is not in the download folder" % name)
        check(open(downloaded, "rb").read() == open(os.path.join(case.out, name), "rb").read(),
              "the downloaded %s differs from the published one" % name)
    config = os.path.join("Config", "Config.ini")
    for name in files_below(case.args.lobby):
        installed = os.path.join(folder, name)
        check(os.path.isfile(installed), "%s was not installed" % name)
        if name != config:
            check(open(installed, "rb").read() == open(os.path.join(case.args.lobby, name),
                                                       "rb").read(),
                  "the installed %s differs from the lobby's" % name)
    user_data = read_ini(os.path.join(folder, config)).get("userdata", {})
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
    case.wait_final_screen()
    window.move_mouse_away()
    case.screenshot("04-end")
    check_installed(case, ["VeloraPlay"], "C:\\VeloraPlay")

    window.click("start_lobby")
    case.wait_closed()
    marker = case.wine.c_drive("VeloraPlay", "started.txt")
    session.wait_until(lambda: os.path.isfile(marker) and os.path.getsize(marker), 30,
                       "the lobby's start marker")
    check_equal(open(marker, encoding="gbk").read().splitlines()[0], "C:\\VeloraPlay",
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
            case.wait_closed()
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
    case.expect_failure_message(text)
    check_equal([r for r in case.requests() if ".7z" in r], [], "archive requests")


def case_unreachable_server(case):
    case.launch()
    case.expect_failure_message(CONNECT_FAILED)


def case_wrong_checksum(case):
    """An archive that never matches its checksum is fetched exactly six times."""
    case.set_checksum("media.7z", "0" * 32)
    case.launch()
    case.expect_failure_message(DOWNLOAD_FAILED + "media.7z")
    check_equal(case.requests().count("GET /media.7z"), 6, "requests for media.7z")


def case_corrupt_archive(case):
    """An archive with the right checksum but cut short is refused with the reader's code."""
    path = os.path.join(case.out, "core.7z")
    data = open(path, "rb").read()
    open(path, "wb").write(data[:len(data) // 2])
    case.list_archive("core.7z")
    case.launch()
    case.expect_failure_message(EXTRACT_FAILED % ("core.7z", 6))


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
    case.expect_failure_message(EXTRACT_FAILED % ("evil.7z", 20))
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
    case.expect_failure_message(NOT_VERIFIED)
    check_equal([r for r in case.requests() if ".7z" in r], [], "archive requests")
    folder = case.wine.c_drive("VeloraPlay")
    check_equal(files_below(folder) if os.path.isdir(folder) else [], [],
                "files in the install folder")
    check(not os.path.exists(case.install_ini()), "the install INI was written")


def case_unsigned_answer(case):
    """An answer as an old publisher writes it: no signature, no SHA-256s."""
    write_answer_bytes(case, without_section(case.answer_text(), "FILES_SHA256").encode("utf-8"))
    expect_answer_refused(case)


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
    write_answer_bytes(case, session.signed_answer(case.answer_text(), other_key(case)))
    expect_answer_refused(case)


def case_sha256_mismatch(case):
    """A signed answer whose SHA-256 for media.7z is not the served archive's, while its MD5 is:
    what an archive forged to the MD5 presents. Refused after each download, six times."""
    other = open(os.path.join(case.out, "core.7z"), "rb").read()
    case.rewrite_answer(lambda text: set_answer_key(text, "FILES_SHA256", "media.7z",
                                                    hashlib.sha256(other).hexdigest()))
    case.launch()
    case.expect_failure_message(DOWNLOAD_FAILED + "media.7z")
    check_equal(case.requests().count("GET /media.7z"), 6, "requests for media.7z")
    check(not os.path.exists(case.wine.c_drive("VeloraPlay", "Download", "media.7z")),
          "the mismatching media.7z was kept")


def case_keyless_installer(case):
    """An installer built without a key installs an unsigned answer, as before signing."""
    session.copy_installer(case.args.keyless_setup, case.wine.c_drive("dist", SETUP_NAME),
                           case.port)
    write_answer_bytes(case, without_section(case.answer_text(), "FILES_SHA256").encode("utf-8"))
    window = case.launch()
    window.click("quick_install")
    case.wait_final_screen()
    check_installed(case, ["VeloraPlay"], "C:\\VeloraPlay")
    window.click("close")
    case.wait_closed()


CASES = {name[len("case_"):]: function for name, function in globals().items()
         if name.startswith("case_")}
# The cases whose server is never started.
UNSERVED = {"unreachable_server"}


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
    parser.add_argument("case", nargs="?", choices=sorted(cases))
    args = parser.parse_args()
    if args.publish and not (args.lobby and args.key):
        parser.error("--publish needs --lobby and --key")
    if not (args.make_template or args.publish) and not (args.case and args.setup and args.probe
                                                           and args.lobby and args.key):
        parser.error("a case needs --setup, --probe, --lobby and --key")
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
    return run_case(args, lambda: Case(args, args.case, serve=args.case not in UNSERVED),
                    lambda case: CASES[args.case](case))


if __name__ == "__main__":
    sys.exit(main())
