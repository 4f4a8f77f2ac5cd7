#!/usr/bin/env python3
"""Start of the browser build beside the desktop build's, in one run: navigation to the home screen in a running
headless Chromium (static loopback server, fresh profile) over the desktop game's windowed start (whole process,
wall clock, until the same home-screen line), and the bytes the page downloads. Each is the median of three starts.
A phone's browser is already up when the player opens the page: the browser starts, and its graphics process
makes (and drops) one WebGL context on about:blank, before the timed navigation. Chromium's own start and its
first WebGL context (half a second and more in a browser just started) are not in the figure.

usage: web_start.py SITE_DIR DESKTOP_GAME   (the desktop game needs a display: run under xvfb-run)
prints: home_ms desktop_ms bytes"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser_e2e  # noqa: E402


def desktop_start(game, app_data):
    start = time.monotonic()
    proc = subprocess.Popen([game, "--app-data", app_data], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            env=dict(os.environ, ALSOFT_DRIVERS="null"))
    try:
        deadline = start + 120
        for raw in proc.stderr:
            if browser_e2e.HOME_LINE.encode() in raw:
                return (time.monotonic() - start) * 1000
            if time.monotonic() > deadline:
                break
        raise RuntimeError("the desktop game never reached its home screen")
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def browser_start(site, profile):
    server = browser_e2e.serve(site)
    browser = browser_e2e.Browser(profile)
    try:
        browser.evaluate("(() => { const gl = document.createElement('canvas').getContext('webgl2');"
                         " gl.clear(gl.COLOR_BUFFER_BIT); gl.finish();"
                         " gl.getExtension('WEBGL_lose_context').loseContext(); return 1; })()")
        time.sleep(1)
        start = time.monotonic()
        browser.navigate(f"http://127.0.0.1:{server.server_address[1]}/")
        if not browser.wait_console(browser_e2e.HOME_LINE, 180):
            raise RuntimeError("the page never reached its home screen")
        elapsed = (time.monotonic() - start) * 1000
        time.sleep(0.5)
        return elapsed, browser.bytes
    finally:
        browser.close()
        server.shutdown()
        server.server_close()


def main():
    site, game = sys.argv[1:3]
    web, desktop, sizes = [], [], []
    with tempfile.TemporaryDirectory() as tmp:
        for i in range(3):
            ms, size = browser_start(site, os.path.join(tmp, f"profile{i}"))
            web.append(ms)
            sizes.append(size)
            desktop.append(desktop_start(game, os.path.join(tmp, f"appdata{i}")))
    print(f"{statistics.median(web):.0f} {statistics.median(desktop):.0f} {max(sizes)}")


if __name__ == "__main__":
    main()
