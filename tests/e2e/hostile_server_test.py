#!/usr/bin/env python3
"""End-to-end tests of setup.exe against a hostile or broken download server: the real program
under Wine, driven by clicks as in end_to_end_test.py, against hostile_server.py serving the
published lobby and misbehaving where a row of the tables below says.

    hostile_server_test.py --work DIR --template DIR --published DIR --setup EXE --probe EXE
                           --lobby DIR ROW

Every row that ends in a message also checks that the box is titled "VeloraPlay", that the window
closes, that nothing was written outside the install folder, that no archive of the failed run is
left in the download folder for a later run to take, and that the installer's memory stayed
bounded while it read the answer.
"""
import os
import subprocess
import sys
import threading
import time

import end_to_end_test as e2e
from end_to_end_test import Failure, check, check_equal, session

HERE = os.path.dirname(os.path.abspath(__file__))
HOSTILE_SERVER = os.path.join(HERE, "hostile_server.py")
EDIT_7Z_HEADER = os.path.join(e2e.ROOT, "tests", "install", "edit_7z_header.py")

ANSWER = "/install.ini"
INSTALL_FOLDER = "VeloraPlay"
BOM = "\ufeff"
# Peak resident memory of the process running setup.exe; a normal installation needs far less.
MEMORY_LIMIT_KB = 200 * 1024
# A program that writes more than this into the install folder is stopped before the disk fills.
WRITE_LIMIT = 512 << 20
# How many times the answer may be asked for while redirects are followed.
ANSWER_REQUEST_LIMIT = 12
# What the endless archive sends past its end at most, so that a reader that never stops cannot
# fill the disk.
ENDLESS_EXTRA = 128 << 20
ARCHIVE_ATTEMPTS = 6
MESSAGE_TIMEOUT = 90
CLOSE_TIMEOUT = 15


class HostileServer(session.DemoServer):
    def __init__(self, root, port, log, behaviours):
        self.behaviours = behaviours
        super().__init__(root, port, log)

    def command(self, ready, rate):
        behave = []
        for path, answer in sorted(self.behaviours.items()):
            behave += ["--behave", "%s=%s" % (path, answer)]
        return [sys.executable, HOSTILE_SERVER, "--port", str(self.port), "--log", self.log,
                "--ready-file", ready] + behave + [self.root]

    def requests(self):
        """The lines of hostile_server.py's own log: "METHOD PATH" and "SENT PATH BYTES"."""
        return self.log_lines()


class HostileCase(e2e.Case):
    def __init__(self, args, name, behaviours):
        # A path "/{media}" is the published archive of that name.
        self.behaviours = {path.format(media=e2e.published_archive(args.published, "media")):
                           answer for path, answer in behaviours.items()}
        super().__init__(args, name)
        self.devices = self.capture_devices()
        if name in KEYLESS_ROWS:
            self.install_copy(args.keyless_setup)

    def capture_devices(self):
        """Points the prefix's serial ports (COM1 is /dev/ttyS0) at empty files of the case, so
        that whatever reaches a device is seen, and never reaches or waits for the machine's own
        port. Wine makes the links again at every start from its "Ports" key, so that is set too.
        Gives {device name: capture file}."""
        dosdevices = os.path.join(self.wine.prefix, "dosdevices")
        captures = {}
        for name in os.listdir(dosdevices):
            link = os.path.join(dosdevices, name)
            if os.path.islink(link) and os.readlink(link).startswith("/dev/tty"):
                capture = os.path.join(os.path.abspath(self.folder), "device-" + name)
                open(capture, "w").close()
                code, _ = self.wine.run("reg", "add", "HKLM\\Software\\Wine\\Ports", "/v",
                                        name.upper(), "/d", capture, "/f")
                check_equal(code, 0, "setting the port " + name.upper())
                self.wine.wait_for_programs()
                os.unlink(link)
                os.symlink(capture, link)
                captures[name.upper()] = capture
        return captures

    def make_server(self, log):
        return HostileServer(self.out, self.port, log, self.behaviours)

    def get_requests(self):
        return [r for r in self.requests() if r.startswith("GET ")]

    def answer_requests(self):
        return [r for r in self.get_requests() if r.split("?")[0] == "GET " + ANSWER]

    def archive_requests(self):
        return [r for r in self.get_requests() if ".7z" in r]

    def sent(self, path):
        """How many body bytes each misbehaving answer of path sent."""
        return [int(r.split()[2]) for r in self.requests() if r.startswith("SENT %s " % path)]

    def install_folder(self, *parts):
        return self.wine.c_drive(INSTALL_FOLDER, *parts)

    def answer_from_config(self):
        """The published answer from its "[CONFIG]" line on, without the comment before it."""
        text = self.answer_text()
        return text[text.index("[CONFIG]"):]

    def add_answer_line(self, section, line):
        self.rewrite_answer(lambda text: text.replace("[%s]\r\n" % section,
                                                      "[%s]\r\n%s\r\n" % (section, line)))

    def set_config_value(self, key, value):
        self.rewrite_answer(lambda text: "\r\n".join(
            "%s=%s" % (key, value) if line.startswith(key + "=") else line
            for line in text.split("\r\n")))

    def make_archive(self, name, files, *edits):
        """Publishes name.7z holding files ({entry: text}, in that order), its header changed by
        each edit (the arguments of edit_7z_header.py), and lists it first in the answer."""
        tree = os.path.join(self.folder, "tree-" + name)
        for entry, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(tree, entry)), exist_ok=True)
            with open(os.path.join(tree, entry), "w") as f:
                f.write(text)
        archive = os.path.abspath(os.path.join(self.out, name + ".7z"))
        subprocess.run(["7zz", "a", "-mhc=off", "-bso0", "-bsp0", archive] + list(files),
                       cwd=tree, check=True)
        for edit in edits:
            subprocess.run([sys.executable, EDIT_7Z_HEADER, archive] + list(edit), check=True)
        self.list_archive(name + ".7z")


class Monitor:
    """Watches the installer while it runs: the peak resident memory (VmHWM) of the Linux process
    running setup.exe, the devices it opened (a DOS device name that reached the file system) and
    how much the install folder holds; a folder past WRITE_LIMIT ends the prefix's programs before
    the disk fills."""

    def __init__(self, case):
        self.case = case
        self.peak_kb = 0
        self.devices = set()
        self.overflow = None
        self.pid = None
        self.running = True
        self.thread = threading.Thread(target=self.watch, daemon=True)
        self.thread.start()

    def stop(self):
        self.running = False
        self.thread.join()

    def watch(self):
        while self.running:
            self.peak_kb = max(self.peak_kb, self.read_peak_kb())
            self.devices.update(self.open_devices())
            size = folder_size(self.case.install_folder())
            if size > WRITE_LIMIT and not self.overflow:
                self.overflow = "the installer wrote %d MB into the install folder" % (size >> 20)
                self.case.wine.stop()
            time.sleep(0.2)

    def read_peak_kb(self):
        if self.pid is None:
            self.pid = self.find_setup_process()
        try:
            with open("/proc/%d/status" % self.pid) as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        return int(line.split()[1])
        except (OSError, TypeError):
            self.pid = None
        return 0

    def open_devices(self):
        """The devices of the prefix the installer has open."""
        try:
            fds = "/proc/%d/fd" % self.pid
            targets = {os.readlink(os.path.join(fds, fd)) for fd in os.listdir(fds)}
        except (OSError, TypeError):
            return []
        return [name for name, capture in self.case.devices.items() if capture in targets] + [
            target for target in targets if target.startswith("/dev/tty")]

    def find_setup_process(self):
        for pid, command in e2e.prefix_programs(self.case):
            if e2e.SETUP_NAME in command:
                return pid
        return None


def crashed(case):
    """Wine starts its debugger when a program crashes (and shows 程序错误)."""
    return any("winedbg" in command for _, command in e2e.prefix_programs(case))


def folder_size(folder):
    total = 0
    for base, _, names in os.walk(folder):
        for name in names:
            try:
                total += os.lstat(os.path.join(base, name)).st_size
            except OSError:
                pass
    return total


# Folders of Windows' own that any program's downloads may fill: the Temp folders and the cache
# and cookies of the system's URL downloads.
SYSTEM_SCRATCH_FOLDERS = {"temp", "inetcache", "inetcookies"}


def drive_c_listing(case):
    """Every file and folder of C:\\ that the installer may not touch: not the install folder,
    the install INI's folder or the system's scratch folders."""
    drive = case.wine.c_drive()
    ignored = {INSTALL_FOLDER.lower(), os.path.join(*e2e.INSTALL_INI[:2]).lower()}
    found = set()
    for base, folders, names in os.walk(drive):
        relative = os.path.relpath(base, drive)
        folders[:] = [f for f in folders if f.lower() not in SYSTEM_SCRATCH_FOLDERS and
                      os.path.normpath(os.path.join(relative, f)).lower() not in ignored]
        found.update(os.path.normpath(os.path.join(relative, n)) for n in folders + names)
    return found


def check_nothing_written_outside(case, before, allowed=()):
    added = drive_c_listing(case) - before - set(allowed)
    check(not added, "written outside the install folder: %s" % ", ".join(sorted(added)))


def desktops(case):
    users = case.wine.c_drive("users")
    return {os.path.join("users", user, "Desktop") for user in os.listdir(users)}


def expected_links(case, names):
    """The shortcuts (and their folders) a finished installation may leave on the desktops."""
    paths = set()
    for desktop in desktops(case):
        paths.add(desktop)
        paths.update(os.path.join(desktop, name + ".lnk") for name in names)
    return paths


def check_no_leftover(case, archive=None):
    """Nothing in the download folder that a later run could take for a finished download: no
    partial download at all, and not the archive that failed."""
    folder = case.install_folder("Download")
    names = os.listdir(folder) if os.path.isdir(folder) else []
    partial = [n for n in names if n.endswith(".downloading")]
    check(not partial, "partial downloads left: %s" % ", ".join(partial))
    check(archive not in names, "%s of the failed run is left in the download folder" % archive)


def message_boxes(case):
    """The visible windows titled like the installer but not of its size."""
    window = case.window
    found = window.xdotool("search", "--onlyvisible", "--name", "^%s$" % session.CAPTION)
    boxes = []
    for handle in found.stdout.split():
        geometry = window.xdotool("getwindowgeometry", "--shell", handle.decode()).stdout
        if b"WIDTH=%d\n" % session.WINDOW_SIZE[0] not in geometry:
            boxes.append(handle)
    return boxes


def wait_for_message_box(case, monitor, watch):
    """Waits for the installer's message box; fails at once with what happened instead: the
    installer ended, finished the installation, wrote too much, or watch() found a reason."""
    deadline = time.monotonic() + MESSAGE_TIMEOUT
    while not message_boxes(case):
        code = case.process.poll()
        if code is not None:
            raise Failure("the installer ended (exit code %d) without a message" % code)
        if os.path.exists(case.install_ini()):
            raise Failure("the installation finished (install INI written) instead of a message")
        if crashed(case):
            raise Failure("the installer crashed (Wine's debugger started)")
        if monitor.devices:
            raise Failure("the installer opened the device %s" % ", ".join(sorted(monitor.devices)))
        reason = monitor.overflow or (watch and watch(case))
        if reason:
            raise Failure(reason)
        if time.monotonic() > deadline:
            raise Failure("no message box within %d s" % MESSAGE_TIMEOUT)
        time.sleep(0.2)


def check_devices_untouched(case, monitor):
    check(not monitor.devices, "the installer opened the device %s"
          % ", ".join(sorted(monitor.devices)))
    for name, capture in case.devices.items():
        check(os.path.isfile(capture), "the device %s was deleted or replaced" % name)
        size = os.path.getsize(capture)
        check(size == 0, "%d bytes were written to the device %s" % (size, name))


def check_memory(monitor):
    check(monitor.peak_kb > 0, "the installer's memory could not be read")
    check(monitor.peak_kb < MEMORY_LIMIT_KB, "the installer's peak memory was %d MB"
          % (monitor.peak_kb >> 10))


def run_to_message(case, expected, failed_archive=None, watch=None, answer="ok"):
    """Quick install up to the message box: its text, the window closing, nothing written outside
    the install folder, nothing left to download, memory bounded. A box that offers Retry is
    answered with Cancel."""
    before = drive_c_listing(case)
    case.launch()
    monitor = Monitor(case)
    try:
        case.window.click("quick_install")
        wait_for_message_box(case, monitor, watch)
        # The peak while the box is shown covers everything read before it.
        time.sleep(0.3)
        print("peak memory of the installer: %d MB" % (monitor.peak_kb >> 10))
        check_memory(monitor)
        check_equal(case.answer_message_box(answer, timeout=10), expected, "the message box text")
        case.wait_closed(CLOSE_TIMEOUT)
    finally:
        monitor.stop()
    check_devices_untouched(case, monitor)
    check_nothing_written_outside(case, before)
    check_no_leftover(case, failed_archive)


def run_to_final_screen(case, close_with="close", links=("VeloraPlay",)):
    """Quick install up to the final screen, closed with the close or start button; nothing but
    the shortcuts written outside the install folder, no device touched."""
    before = drive_c_listing(case)
    case.launch()
    monitor = Monitor(case)
    try:
        case.window.click("quick_install")
        case.wait_final_screen()
        case.window.click(close_with)
        case.wait_closed(CLOSE_TIMEOUT)
    finally:
        monitor.stop()
    check_devices_untouched(case, monitor)
    check_nothing_written_outside(case, before, expected_links(case, links))
    check_no_leftover(case)


# Bad answers to the configuration request: the installer must give up before it downloads.
BAD_ANSWERS = {
    "empty_answer": "empty",
    "html_answer": "html",
    "cut_answer": "cut:4251:155",
    "junk_answer": "junk:%d" % (60 << 20),
    "huge_answer": "junk:%d" % (300 << 20),
    "endless_redirects": "redirect",
}
# Complete answers without an install section: an installer with a key refuses them as unsigned
# before it reads them, so these rows run the installer built without one, which relies on the
# rule that such an answer is no answer.
KEYLESS_ROWS = {"empty_answer", "html_answer"}


def too_many_answer_requests(case):
    count = len(case.answer_requests())
    if count > ANSWER_REQUEST_LIMIT:
        return "the answer was asked for %d times (redirects followed without end)" % count
    return None


def run_bad_answer(case):
    run_to_message(case, e2e.CONNECT_FAILED, watch=too_many_answer_requests, answer="cancel")
    check(not os.path.exists(case.install_ini()), "the install INI was written")
    check_equal(case.archive_requests(), [], "archive requests")
    check(too_many_answer_requests(case) is None, too_many_answer_requests(case))


# Answers starting with a UTF-8 byte order mark, as Windows editors save them.
ERROR_TEXT = "服务器正在维护，请稍后再试"


def bom_error_text(case):
    rest = case.answer_from_config()[len("[CONFIG]\r\n"):]
    case.write_answer(BOM + "[CONFIG]\r\nerror=%s\r\n" % ERROR_TEXT + rest)
    run_to_message(case, ERROR_TEXT)
    check_equal(case.archive_requests(), [], "archive requests")


def bom_valid_answer(case):
    case.write_answer(BOM + case.answer_from_config())
    run_to_final_screen(case)
    e2e.check_installed(case, [INSTALL_FOLDER], "C:\\" + INSTALL_FOLDER)
    check_equal(case.wine.registry_value(e2e.START_PAGE_KEY, "Start Page"), e2e.HOMEPAGE,
                "the browser start page")


# Archives the installer must refuse; each row's archive is listed first in the answer.
def taken_past_declared(case):
    """The archive's download in the install folder never holds more than the half of media.7z
    that the server declares. (Under Wine the HTTP layer itself may read on past the declared
    length before the transfer stops; what counts is that the installer takes none of it.)"""
    media = case.archive("media")
    declared = os.path.getsize(os.path.join(case.out, media)) // 2
    for name in (media, media + ".downloading"):
        try:
            size = os.path.getsize(case.install_folder("Download", name))
        except OSError:
            continue
        if size > declared:
            return "%s holds %d bytes, more than the %d declared" % (name, size, declared)
    return None


def endless_archive(case):
    """An archive whose body goes on past its declared length: every attempt fails at once, so
    that it is fetched exactly six times, and none of the surplus is kept."""
    media = case.archive("media")
    run_to_message(case, e2e.DOWNLOAD_FAILED + media, media, watch=taken_past_declared,
                   answer="cancel")
    check_equal(case.get_requests().count("GET /" + media), ARCHIVE_ATTEMPTS,
                "requests for " + media)


ARCHIVE_FILES = {"extra/first.txt": "written first\n", "extra/second.txt": "written second\n"}


def check_archive_not_written(case):
    for entry in ARCHIVE_FILES:
        check(not os.path.exists(case.install_folder(entry)), "%s was written" % entry)
    check(not os.path.exists(case.install_folder("extra")), "the archive's folder was created")


def huge_declared_size(case):
    case.make_archive("huge", ARCHIVE_FILES, ["set-size", str(8 << 30)])
    run_to_message(case, e2e.EXTRACT_FAILED % ("huge.7z", 21), "huge.7z")
    check_archive_not_written(case)


def nameless_archive(case):
    case.make_archive("nameless", ARCHIVE_FILES, ["drop-names"])
    run_to_message(case, e2e.EXTRACT_FAILED % ("nameless.7z", 1), "nameless.7z")
    check_archive_not_written(case)


def device_entry(device):
    """An archive whose second entry is named after a DOS device."""
    def run(case):
        case.make_archive("device", ARCHIVE_FILES, ["rename", "extra/second.txt", device])
        run_to_message(case, e2e.EXTRACT_FAILED % ("device.7z", 20), "device.7z")
        check_archive_not_written(case)
        check(not os.path.exists(case.install_folder(device)), "%s was written" % device)
    return run


# Names and targets from the answer that must never reach the file system or the shell.
def files_key(key):
    def run(case):
        # With both checksums, as a signed answer lists every archive: the name is what fails.
        case.add_answer_line("FILES", "%s=%s" % (key, "0" * 32))
        case.add_answer_line("FILES_SHA256", "%s=%s" % (key, "0" * 64))
        run_to_message(case, e2e.DOWNLOAD_FAILED + key)
        check_equal([r for r in case.get_requests() if r.split("?")[0] == "GET /" + key], [],
                    "requests for %s" % key)
    return run


def files_named(case, *wanted):
    """Files and folders anywhere on C:\\ with one of the names wanted (any case)."""
    drive = case.wine.c_drive()
    wanted = {name.lower() for name in wanted}
    return sorted(os.path.relpath(os.path.join(base, name), drive)
                  for base, folders, names in os.walk(drive) for name in folders + names
                  if name.lower() in wanted)


def link_name_com1(case):
    case.add_answer_line("LINKS", "link00=16,COM1,VeloraPlay.exe")
    run_to_final_screen(case)
    check_equal(files_named(case, "COM1", "COM1.lnk"), [], "files named COM1")
    e2e.check_installed(case, [INSTALL_FOLDER], "C:\\" + INSTALL_FOLDER)


def link_target_absolute(case):
    """An absolute target is the program as written, started with no working folder."""
    case.add_answer_line("LINKS", "link00=16,Notepad,C:\\windows\\notepad.exe")
    run_to_final_screen(case, links=("VeloraPlay", "Notepad"))
    links = [os.path.join(case.wine.c_drive(), desktop, "Notepad.lnk")
             for desktop in desktops(case)]
    link = next((path for path in links if os.path.isfile(path)), None)
    check(link is not None, "no Notepad.lnk on the desktop")
    code, output = case.wine.run(case.args.probe, "shortcut", link)
    check_equal(code, 0, "reading the shortcut")
    check_equal(output.splitlines(), ["C:\\windows\\notepad.exe", ""],
                "the shortcut's target and working folder")
    case.check_log_names("shortcut created: ")
    e2e.check_installed(case, [INSTALL_FOLDER], "C:\\" + INSTALL_FOLDER)


def skipped_link_target(target, reason):
    """A target that names a device, climbs out of the install folder or holds a control
    character makes no shortcut, and the log says which link and why."""
    def run(case):
        case.add_answer_line("LINKS", "link00=16,Evil," + target)
        run_to_final_screen(case)
        check_equal(files_named(case, "Evil.lnk"), [], "the shortcut to %r" % target)
        case.check_log_names("shortcut link00 skipped: " + reason)
        e2e.check_installed(case, [INSTALL_FOLDER], "C:\\" + INSTALL_FOLDER)
    return run


def homepage(address, taken=None):
    """The answer's start page is address: closing the final screen with the box ticked sets what
    the installer takes of it, or, when it takes nothing, leaves the start page as it was."""
    def run(case):
        before = case.wine.registry_value(e2e.START_PAGE_KEY, "Start Page")
        case.set_config_value("homepage", address)
        run_to_final_screen(case)
        check_equal(case.wine.registry_value(e2e.START_PAGE_KEY, "Start Page"), taken or before,
                    "the start page after closing with the box ticked")
        case.check_log_names("start page " + (address + " taken as " + taken if taken else
                                              "refused"))
    return run


def explorer_windows(case):
    """Explorer started for a folder, as the shell does for an empty program name; the desktop's
    own explorer (/desktop) does not count."""
    return [c for _, c in e2e.prefix_programs(case)
            if "explorer" in c.lower() and "/desktop" not in c]


def start_list_trailing_delimiter(case):
    case.set_config_value("start_processes", e2e.LOBBY_EXE + ";")
    run_to_final_screen(case, close_with="start_lobby")
    marker = case.install_folder("started.txt")
    session.wait_until(lambda: os.path.isfile(marker) and os.path.getsize(marker), 20,
                       "the lobby's start marker")
    # The shell opens a folder within a second or two.
    time.sleep(2)
    check_equal(explorer_windows(case), [], "explorer started beside the lobby")


ROWS = {name: run_bad_answer for name in BAD_ANSWERS}
ROWS.update({
    "bom_error_text": bom_error_text,
    "bom_valid_answer": bom_valid_answer,
    "endless_archive": endless_archive,
    "huge_declared_size": huge_declared_size,
    "nameless_archive": nameless_archive,
    "entry_named_nul": device_entry("NUL"),
    "entry_named_aux_txt": device_entry("aux.txt"),
    "entry_named_com1": device_entry("COM1"),
    "files_key_com1": files_key("COM1"),
    "files_key_aux_txt": files_key("aux.txt"),
    "link_name_com1": link_name_com1,
    "link_target_absolute": link_target_absolute,
    "link_target_device": skipped_link_target("C:\\Games\\CON", "it names a device"),
    "link_target_climbing_out": skipped_link_target("..\\..\\evil.exe",
                                                    "it leads out of the install folder"),
    "link_target_control_character": skipped_link_target("lobby\x01.exe",
                                                         "it holds a control character"),
    "homepage_javascript": homepage("javascript:alert(1)"),
    "homepage_file_url": homepage("file:///C:/windows/win.ini"),
    "homepage_without_scheme": homepage("www.example.com/start", "http://www.example.com/start"),
    "start_list_trailing_delimiter": start_list_trailing_delimiter,
})
# What the server does on which path in each row; the published folder is served as it is
# everywhere else.
BEHAVIOURS = {name: {ANSWER: answer} for name, answer in BAD_ANSWERS.items()}
BEHAVIOURS["endless_archive"] = {"/{media}": "overlong:%d" % ENDLESS_EXTRA}


def main():
    args = e2e.parse_arguments(ROWS)
    return e2e.run_case(args, lambda: HostileCase(args, args.case,
                                                  BEHAVIOURS.get(args.case, {})),
                        ROWS[args.case])


if __name__ == "__main__":
    sys.exit(main())
