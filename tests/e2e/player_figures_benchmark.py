#!/usr/bin/env python3
"""Benchmarks of what a player meets of setup.exe, under Wine on a private Xvfb display, in the
scene of the end-to-end cases:

    player_figures_benchmark.py --work DIR ... --reference-window EXE window_figures
    player_figures_benchmark.py --work DIR ... big_block_memory

window_figures reads the windows back from the X server (tests/e2e/x_display.py).

setup.exe and a minimal window program loading the same DLLs (the reference) are started in
turn, nine times each, by `e2e_probe starter` inside the prefix (so that Wine's own start-up is
not counted). Each start is timed until its window is shown and until its pixels are those of
its settled first screen; the resident memory is read once the screen is steady. setup.exe's start
screen is then closed with a click on its close button and timed until the window is gone. Five
installations are stopped during a 100 MiB download with Alt+F4 and Enter on the question, and
timed from the key until the window is gone. Prints BENCH lines (medians).

big_block_memory installs an archive of one 2 GiB file in one solid LZMA2 block with a 64-MiB
dictionary (made at the start, of zeros, so that it is small) through the window, and takes the
peak resident memory (VmHWM) of the process running setup.exe, against `7zz x -mmt1` extracting the
same archive on the host and against the resident memory of the minimal window, the part of any
program under Wine that 7zz, a Linux program, does not carry. The 2 GiB written each way are
removed at once.
"""
import os
import shutil
import statistics
import subprocess
import sys
import threading
import time

import end_to_end_test as e2e
import x_display
from end_to_end_test import Failure, check, check_equal, session

ROUNDS = int(os.environ.get('ROUNDS', 9))
STOP_ROUNDS = int(os.environ.get('STOP_ROUNDS', 5))
TIMEOUT = 20
# The steady screen: the frame timer has slowed down and nothing more is drawn.
STEADY_SECONDS = 2.0
POLL_SECONDS = 0.002
STOP_QUESTION_TITLE = "提示"
REFERENCE_SIZE = session.WINDOW_SIZE


class Starter:
    """`e2e_probe starter PROGRAM ARGUMENTS` in the case's prefix: starts the program when
    asked."""

    def __init__(self, case, program, arguments):
        self.process = subprocess.Popen(["wine", case.args.probe, "starter", program, arguments],
                                        env=case.wine.env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE)

    def ask(self, request, answer):
        self.process.stdin.write(request.encode() + b"\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline().decode().strip()
        check_equal(line, answer, "the starter's answer to %s" % request)

    def stop(self):
        self.process.stdin.close()
        self.process.wait(30)


def wait_for(condition, what):
    started = time.monotonic()
    while time.monotonic() - started < TIMEOUT:
        found = condition()
        if found:
            return found
        time.sleep(POLL_SECONDS)
    raise Failure("no %s within %d s" % (what, TIMEOUT))


def timed_start(starter, screen, size, settled):
    """Starts the program; gives the seconds to its window shown, the seconds to its settled
    pixels (to its first frame when settled is None) and the window's origin."""
    started = time.monotonic()
    starter.ask("start", "started")
    origin = wait_for(lambda: screen.window_of_size(size), "window")
    mapped = time.monotonic() - started
    box = origin + tuple(size)
    wait_for(lambda: settled is None or screen.pixels(box) == settled, "first frame")
    return mapped, time.monotonic() - started, origin


def settled_screen(starter, screen, size):
    """The pixels of the program's first screen once steady (from a start that is not counted)."""
    _, _, origin = timed_start(starter, screen, size, None)
    time.sleep(STEADY_SECONDS)
    pixels = screen.pixels(origin + tuple(size))
    starter.ask("close", "ended")
    return pixels


def resident_kib(case, name, field="VmRSS:"):
    """VmRSS (or another field of its status) of the Linux process running the Windows program
    name in the case's prefix."""
    for pid, command in e2e.prefix_programs(case):
        if name not in command.split(" ")[0]:
            continue
        try:
            with open("/proc/%d/status" % pid) as f:
                return next(int(line.split()[1]) for line in f if line.startswith(field))
        except (OSError, StopIteration):
            continue
    raise Failure("no process of %s in the prefix" % name)


def press_button(window, widget):
    """Presses and releases the widget as a person would; gives the time of the release."""
    x, y, width, height = window.screen_box(session.LAYOUT[widget])
    window.xdotool("mousemove", x + width // 2, y + height // 2)
    time.sleep(0.3)
    window.xdotool("mousedown", 1)
    time.sleep(0.1)
    released = time.monotonic()
    window.xdotool("mouseup", 1)
    return released


def gone_after(screen, size, since):
    wait_for(lambda: screen.window_of_size(size) is None, "end of the window")
    return time.monotonic() - since


def start_up_round(case, screen, program, settled, figures, close):
    mapped, frame, origin = timed_start(program["starter"], screen, program["size"], settled)
    figures["mapped"].append(mapped)
    figures["frame"].append(frame)
    time.sleep(STEADY_SECONDS)
    figures["resident"].append(resident_kib(case, program["name"]))
    if close:
        window = session.InstallerWindow(case.xvfb.display)
        figures["close"].append(gone_after(screen, program["size"],
                                           press_button(window, "close")))
        window.move_mouse_away()
    program["starter"].ask("close", "ended")


def stop_round(case, screen, window_size):
    """A quick install stopped with Alt+F4 and Enter during the big download; gives the seconds
    from the key to the window gone."""
    shutil.rmtree(case.wine.c_drive("VeloraPlay"), ignore_errors=True)
    window = case.launch()
    window.click("quick_install")
    part = case.wine.c_drive("VeloraPlay", "Download", e2e.BIG_ARCHIVE + ".downloading")
    case.expect_running(session.wait_until,
                        lambda: os.path.exists(part) and os.path.getsize(part) >= 10 << 20, 60,
                        "a download")
    window.xdotool("mousemove", window.origin[0] + 300, window.origin[1] + 100)
    window.xdotool("key", "alt+F4")
    box = session.wait_until(lambda: window.xdotool("search", "--onlyvisible", "--name",
                                                    "^%s$" % STOP_QUESTION_TITLE).stdout.split(),
                             30, "the question")[0]
    geometry = dict(line.split("=", 1) for line in window.xdotool(
        "getwindowgeometry", "--shell", box.decode()).stdout.decode().split() if "=" in line)
    window.xdotool("mousemove", int(geometry["X"]) + int(geometry["WIDTH"]) // 2,
                   int(geometry["Y"]) + int(geometry["HEIGHT"]) // 2)
    time.sleep(0.3)
    pressed = time.monotonic()
    window.xdotool("key", "Return")  # Yes, the box's default button
    seconds = gone_after(screen, window_size, pressed)
    check_equal(case.wait_closed(), e2e.EXIT_CANCELLED, "the exit code of a stopped install")
    return seconds


def case_window_figures(case):
    check(case.args.reference_window, "--reference-window is needed")
    imports = " ".join(sorted(e2e.imported_dlls(case, case.args.setup)))
    screen = x_display.XDisplay(case.xvfb.display)
    programs = [{"name": e2e.SETUP_NAME, "size": session.WINDOW_SIZE,
                 "starter": Starter(case, e2e.SETUP_WINDOWS_PATH, "")},
                {"name": "startup_reference_window.exe", "size": REFERENCE_SIZE,
                 "starter": Starter(case, "Z:" + case.args.reference_window, imports)}]
    # The pointer rests outside the windows, so that no widget is shown under it.
    subprocess.run(["xdotool", "mousemove", "5", "5"],
                   env=dict(os.environ, DISPLAY=case.xvfb.display))
    settled = [settled_screen(p["starter"], screen, p["size"]) for p in programs]
    ours = {"mapped": [], "frame": [], "resident": [], "close": []}
    reference = {"mapped": [], "frame": [], "resident": []}
    for run in range(ROUNDS):
        start_up_round(case, screen, programs[0], settled[0], ours, close=True)
        start_up_round(case, screen, programs[1], settled[1], reference, close=False)
        print("round %d: frame %.3f s (reference %.3f s), shown %.3f s (%.3f s), closed in "
              "%.3f s" % (run + 1, ours["frame"][-1], reference["frame"][-1], ours["mapped"][-1],
                          reference["mapped"][-1], ours["close"][-1]), flush=True)
    for program in programs:
        program["starter"].stop()

    shutil.move(e2e.make_big_archive(case, "big"), os.path.join(case.out, e2e.BIG_ARCHIVE))
    case.list_archive(e2e.BIG_ARCHIVE)
    stops = []
    for run in range(STOP_ROUNDS):
        stops.append(stop_round(case, screen, session.WINDOW_SIZE))
        print("stop %d: window gone %.3f s after the key" % (run + 1, stops[-1]), flush=True)
    shutil.rmtree(case.wine.c_drive("VeloraPlay"), ignore_errors=True)
    os.remove(os.path.join(case.out, e2e.BIG_ARCHIVE))
    screen.close()

    median = statistics.median
    for figure, what, goal in (("frame", "start-up to the first painted frame", "1.2"),
                               ("mapped", "start-up to the window shown", "1.1")):
        print("BENCH %s (Wine, pixels read from the X server) | %.3f s | %.3f s (minimal window "
              "with the same imports) | %.2f | at most %s"
              % (what, median(ours[figure]), median(reference[figure]),
                 median(ours[figure]) / median(reference[figure]), goal))
    print("BENCH closing the start screen (click on close to window gone) | %.3f s | 0.3 s | "
          "%.2f | at most 0.3 s" % (median(ours["close"]), median(ours["close"]) / 0.3))
    print("BENCH stopping during a download (Alt+F4, Enter on Yes to window gone) | %.3f s | 1 s "
          "| %.2f | at most 1 s" % (median(stops), median(stops)))
    print("BENCH resident memory on the start screen | %.1f MiB | %.1f MiB (minimal window) | "
          "%.2f | at most 1.25" % (median(ours["resident"]) / 1024,
                                  median(reference["resident"]) / 1024,
                                  median(ours["resident"]) / median(reference["resident"])))


HUGE_ARCHIVE = "huge.7z"


def make_huge_archive(case):
    archive = os.path.join(case.out, HUGE_ARCHIVE)
    zeros = subprocess.Popen(["head", "-c", str(2 << 30), "/dev/zero"], stdout=subprocess.PIPE)
    subprocess.run(["7zz", "a", "-bd", "-bso0", "-bsp0", "-ms=on", "-m0=LZMA2:d=64m", "-mmt=2",
                    "-sihuge.bin", archive], stdin=zeros.stdout, check=True)
    zeros.wait()
    case.list_archive(HUGE_ARCHIVE)
    return archive


def peak_of_7zz(case, archive):
    """The peak resident memory of 7zz x -mmt1 extracting archive, in KiB."""
    target = os.path.join(case.folder, "7zz-x")
    try:
        timed = subprocess.run(["/usr/bin/time", "-f", "%M", "7zz", "x", "-mmt1", "-bd", "-bso0",
                                "-bsp0", "-o" + target, archive], stderr=subprocess.PIPE,
                               check=True)
        return int(timed.stderr.decode().split()[-1])
    finally:
        shutil.rmtree(target, ignore_errors=True)


def peak_of_installation(case):
    """The peak resident memory of setup.exe through a quick install of the answer, in KiB."""
    window = case.launch()
    peak = [0]
    running = [True]

    def watch():
        while running[0]:
            try:
                peak[0] = max(peak[0], resident_kib(case, e2e.SETUP_NAME, "VmHWM:"))
            except Failure:
                pass
            time.sleep(0.1)
    watcher = threading.Thread(target=watch, daemon=True)
    watcher.start()
    try:
        window.click("quick_install")
        case.wait_final_screen(timeout=600)
    finally:
        running[0] = False
        watcher.join()
    window.click("close")
    case.wait_closed()
    shutil.rmtree(case.wine.c_drive("VeloraPlay"), ignore_errors=True)
    return peak[0]


def resident_of_steady_window(case, program, arguments, name, size):
    """The resident memory of a program's steady first screen, in KiB."""
    starter = Starter(case, program, arguments)
    screen = x_display.XDisplay(case.xvfb.display)
    try:
        timed_start(starter, screen, size, None)
        time.sleep(STEADY_SECONDS)
        return resident_kib(case, name)
    finally:
        starter.ask("close", "ended")
        starter.stop()
        screen.close()


def case_big_block_memory(case):
    check(case.args.reference_window, "--reference-window is needed")
    archive = make_huge_archive(case)
    try:
        ours = peak_of_installation(case)
        reference = peak_of_7zz(case, archive)
    finally:
        os.remove(archive)
    # What the installation adds to the start screen, and what any program under Wine holds.
    start_screen = resident_of_steady_window(case, e2e.SETUP_WINDOWS_PATH, "", e2e.SETUP_NAME,
                                             session.WINDOW_SIZE)
    floor = resident_of_steady_window(
        case, "Z:" + case.args.reference_window,
        " ".join(sorted(e2e.imported_dlls(case, case.args.setup))),
        "startup_reference_window.exe", REFERENCE_SIZE)
    print("start screen %.1f MiB, minimal window under Wine %.1f MiB" % (start_screen / 1024,
                                                                         floor / 1024))
    print("BENCH peak memory of setup.exe installing a 2 GiB solid LZMA2 block (64 MiB "
          "dictionary) | %.0f MiB | %.0f MiB (7zz x -mmt1) | %.2f | at most 1.15"
          % (ours / 1024, reference / 1024, ours / reference))
    print("BENCH the same less the minimal window under Wine (%.0f MiB), which 7zz does not "
          "carry | %.0f MiB | %.0f MiB | %.2f" % (floor / 1024, (ours - floor) / 1024,
                                                  reference / 1024, (ours - floor) / reference))


CASES = {"window_figures": case_window_figures, "big_block_memory": case_big_block_memory}


class BenchmarkCase(e2e.Case):
    def make_server(self, log):
        if self.name == "window_figures":
            return e2e.resume_servers.RangeServer(self.out, self.port, log, rate=e2e.RESUME_RATE)
        return session.DemoServer(self.out, self.port, log)


def main():
    args = e2e.parse_arguments(CASES)
    return e2e.run_case(args, lambda: BenchmarkCase(args, args.case), CASES[args.case])


if __name__ == "__main__":
    sys.exit(main())
