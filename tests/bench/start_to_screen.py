#!/usr/bin/env python3
"""Start to the usable start screen, whole process, on an X server of its own.

Starts the program (its folder holds the staged data) again and again with private home
folders and measures the wall time from starting the process until it writes its start-screen
mark (VELMET_START_SCREEN_MARK: written once the kind chooser's first paint is on the screen).
The first start of a home folder copies the program's files and is reported apart (after one
start in another home folder, so that it reads the program's files from the page cache too). With
--extra-fonts N, a fontconfig configuration adds a folder of N links to the machine's font files
(each linked under several names, its cache made as a font package's installation makes it).

    tests/bench/start_to_screen.py build-release/src/velmet --runs 10 --extra-fonts 500
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time


def start_display(root):
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            sys.exit("Xvfb gave no display number")
        number += chunk
    os.close(read)
    display = ":" + number.decode().strip()
    wm = None
    if shutil.which("openbox"):
        env = dict(os.environ, DISPLAY=display)
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                 capture_output=True, text=True).stdout
            if "window id" in out:
                break
            time.sleep(0.1)
    return xvfb, wm, display


def font_files(env):
    out = subprocess.run(["fc-list", "--format", "%{file}\n"], env=env, capture_output=True,
                         text=True, check=True).stdout
    return sorted(set(line for line in out.splitlines() if line))


def install_fonts(root, count):
    """A fonts.conf adding count links to the machine's font files; its path."""
    stock = font_files(os.environ)
    folder = os.path.join(root, "many-fonts")
    os.makedirs(folder)
    made = 0
    rnd = 0
    while made < count:
        for path in stock:
            if made >= count:
                break
            base, ext = os.path.splitext(os.path.basename(path))
            os.symlink(path, os.path.join(folder, "%s-%d%s" % (base, rnd, ext)))
            made += 1
        rnd += 1
    conf = os.path.join(root, "fonts.conf")
    with open(conf, "w") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                "<fontconfig>\n  <cachedir>%s</cachedir>\n  <dir>%s</dir>\n"
                '  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>\n</fontconfig>\n'
                % (os.path.join(root, "font-cache"), folder))
    subprocess.run(["fc-cache", folder], env=dict(os.environ, FONTCONFIG_FILE=conf), check=True)
    return conf


def window_shown(env, name):
    """Whether a visible window whose title matches the regular expression name is mapped."""
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=env,
                         capture_output=True, text=True)
    return out.returncode == 0 and out.stdout.strip() != ""


def one_start(program, env, mark, timeout, window=None):
    if os.path.exists(mark):
        os.remove(mark)
    start = time.perf_counter()
    proc = subprocess.Popen([program], env=env, cwd=os.path.dirname(program),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = None
    while time.perf_counter() - start < timeout:
        if window is None and os.path.exists(mark) and os.path.getsize(mark) > 0:
            elapsed = time.perf_counter() - start
            break
        if window is not None and window_shown(env, window):
            elapsed = time.perf_counter() - start
            break
        if proc.poll() is not None:
            break
        time.sleep(0.002)
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    return elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="the program in its staged folder (build-release/src/velmet)")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--extra-fonts", type=int, default=0)
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--window", help="for another program (an anchor): time until a visible "
                        "window whose title matches this regular expression is mapped")
    args = parser.parse_args()
    program = os.path.abspath(args.program)

    with tempfile.TemporaryDirectory(prefix="start_to_screen-") as root:
        xvfb, wm, display = start_display(root)
        try:
            def home_env(name):
                home = os.path.join(root, name)
                env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", HOME=home,
                           XDG_CONFIG_HOME=os.path.join(home, ".config"),
                           XDG_DATA_HOME=os.path.join(home, ".local/share"),
                           XDG_CACHE_HOME=os.path.join(home, ".cache"),
                           XDG_RUNTIME_DIR=os.path.join(root, "run"))
                env.pop("XAUTHORITY", None)
                os.makedirs(home)
                return env
            env = home_env("home")
            os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
            if args.extra_fonts:
                env["FONTCONFIG_FILE"] = install_fonts(root, args.extra_fonts)
            fonts = len(font_files(env))
            mark = os.path.join(root, "start-screen.mark")
            env["VELMET_START_SCREEN_MARK"] = mark
            # One start in a home folder of its own first, so that the program's and the
            # libraries' files are read from the page cache in the measured first start as in
            # the later ones.
            warm = home_env("warm-up-home")
            warm.update({k: env[k] for k in ("VELMET_START_SCREEN_MARK", "FONTCONFIG_FILE") if k in env})
            one_start(program, warm, mark, args.timeout, args.window)
            first = one_start(program, env, mark, args.timeout, args.window)
            times = [one_start(program, env, mark, args.timeout, args.window) for _ in range(args.runs)]
        finally:
            for p in (wm, xvfb):
                if p:
                    p.terminate()
                    p.wait()
    done = [t for t in times if t is not None]
    if not done or first is None:
        sys.exit("the start screen did not show")
    load = os.getloadavg()[0]
    print("fonts listed by fontconfig: %d (%d added)" % (fonts, args.extra_fonts))
    print("first start (user folder made): %.3f s" % first)
    print("later starts: median %.3f s, min %.3f s, max %.3f s over %d runs (load average %.1f)"
          % (statistics.median(done), min(done), max(done), len(done), load))


if __name__ == "__main__":
    main()
