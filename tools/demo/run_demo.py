#!/usr/bin/env python3
"""The demo: publishes the demo lobby, serves it on 127.0.0.1:8765 and runs setup.exe under Wine.

    run_demo.py --build BUILD_DIR [--headless] [--port PORT]

With a display (DISPLAY set) the installer window opens there for the user; the demo ends when the
installer and the lobby it started have been closed. Without one, or with --headless, it runs on a
private Xvfb display and drives the installation itself: start screen, custom-install screen,
installation into the proposed folder, final screen, start of the lobby, with a screenshot of
every screen. Everything lives in BUILD_DIR/demo; each run starts from a fresh Wine prefix.
With --port the server listens there instead, and the demo's copy of setup.exe asks it there.
"""
import argparse
import os
import shutil
import sys
import time

import installer_session as session

# About two seconds for the demo lobby's archives: long enough to watch the progress screen.
DEMO_RATE = 120000
SETUP_FOLDER, SETUP_NAME = "VeloraPlaySetup", "setup.exe"
SETUP_WINDOWS_PATH = "C:\\%s\\%s" % (SETUP_FOLDER, SETUP_NAME)


def find_demo_installer(build):
    """(setup.exe, private key): the demo's installer, which carries the public key of the demo
    key pair that the build makes, and that key pair's private key."""
    folder = os.path.join(build, "win", "demo_key")
    paths = (os.path.join(folder, "setup.exe"), os.path.join(folder, "demo.pem"))
    missing = [p for p in paths if not os.path.isfile(p)]
    if missing:
        raise session.SessionError("no %s; run scripts/build win first" % " or ".join(missing))
    return paths


def demo_branding(build):
    """The build's skintool.exe, which brands the demo's copy of setup.exe with the server's
    port, and the certificate the build signs setup.exe with, which signs the copy again."""
    win = os.path.join(build, "win")
    return session.Branding(os.path.join(win, "tools", "skintool", "skintool.exe"),
                            session.signing_of(os.path.join(win, "signing",
                                                            "setup-signed-with.txt")))


def publish_demo(lobby, www, port, key):
    shutil.rmtree(www, ignore_errors=True)
    print(session.publish(lobby, www, *session.demo_publish_options(port, key)), end="")
    for page in os.listdir(session.DEMO_SITE):
        shutil.copy(os.path.join(session.DEMO_SITE, page), www)


def run_on_user_display(wine, setup):
    print("demo: the installer opens on %s; install, then start the lobby or close the window"
          % wine.display)
    wine.start(setup).wait()
    print("demo: the installer has closed; the demo ends when the lobby's window is closed")
    wine.wait_for_programs()


def drive_installation(wine, display, screens, folder):
    """Start screen, custom screen, installation into the proposed folder, final screen, lobby."""
    installer = wine.start(SETUP_WINDOWS_PATH)
    window = session.InstallerWindow(display)
    time.sleep(1.0)
    shots = []

    def shot(name):
        window.move_mouse_away()
        time.sleep(0.3)
        path = os.path.join(screens, name + ".png")
        window.screenshot(path)
        shots.append(path)

    shot("01-start")
    window.click("custom_install")
    shot("02-custom")
    window.click("next")
    time.sleep(0.8)
    shot("03-progress")
    install_ini = wine.c_drive("windows", "Velora", "Velora_Install.ini")
    session.wait_until(lambda: os.path.exists(install_ini) or installer.poll() is not None, 120,
                       "the final screen")
    if installer.poll() is not None:
        raise session.SessionError("the installer closed before the final screen")
    time.sleep(0.8)
    shot("04-end")
    window.click("start_lobby")
    installer.wait(30)
    marker = os.path.join(folder, "started.txt")
    session.wait_until(lambda: os.path.exists(marker), 30, "the lobby to start")
    time.sleep(1.5)
    path = os.path.join(screens, "05-lobby.png")
    session.Screen(display).save(path, (0, 0) + session.SCREEN_SIZE)
    shots.append(path)
    return shots


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the build folder (build/)")
    parser.add_argument("--headless", action="store_true",
                        help="run on a private Xvfb display even when DISPLAY is set")
    parser.add_argument("--port", type=int, default=session.DEMO_PORT,
                        help="serve on this port instead of %d (the copy of "
                        "setup.exe the demo runs is changed to ask there)" % session.DEMO_PORT)
    args = parser.parse_args()
    if not 1024 <= args.port <= 65535:
        parser.error("--port must be a port from 1024 to 65535")
    build = os.path.abspath(args.build)
    demo = os.path.join(build, "demo")
    lobby = os.path.join(build, "win", "tools", "demo_lobby", "VeloraPlay")
    www, screens = os.path.join(demo, "www"), os.path.join(demo, "screens")
    headless = args.headless or not os.environ.get("DISPLAY")

    server = xvfb = wine = None
    try:
        setup, key = find_demo_installer(build)
        print("demo: publishing the demo lobby into %s, signed with %s" % (www, key))
        publish_demo(lobby, www, args.port, key)
        server = session.DemoServer(www, args.port, os.path.join(demo, "requests.log"),
                                    rate=DEMO_RATE)
        print("demo: serving %s at http://127.0.0.1:%d/ (requests in %s)"
              % (www, args.port, server.log))
        print("demo: preparing a fresh Wine prefix (the first time takes about half a minute)")
        template = os.path.join(demo, "prefix-template")
        session.make_template_prefix(template)
        display = None
        if headless:
            xvfb = session.Xvfb()
            display = xvfb.display
        else:
            display = os.environ["DISPLAY"]
        wine = session.WineSession(os.path.join(demo, "session"), template, display)
        demo_branding(build).brand(wine.env, setup, wine.c_drive(SETUP_FOLDER, SETUP_NAME),
                                   args.port)
        if not headless:
            run_on_user_display(wine, SETUP_WINDOWS_PATH)
            return 0
        shutil.rmtree(screens, ignore_errors=True)
        print("demo: no display in use; installing on Xvfb %s by clicks" % display)
        shots = drive_installation(wine, display, screens, wine.c_drive("VeloraPlay"))
        print("demo: the installation reached the final screen and started the lobby")
        print("demo: screenshots:")
        for path in shots:
            print("  " + path)
        print("demo: installed into %s" % wine.c_drive("VeloraPlay"))
        return 0
    except session.SessionError as error:
        print("demo: %s" % error, file=sys.stderr)
        return 1
    finally:
        if wine:
            wine.stop()
        if server:
            server.stop()
        if xvfb:
            xvfb.stop()


if __name__ == "__main__":
    sys.exit(main())
