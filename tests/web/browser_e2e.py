#!/usr/bin/env python3
"""The browser build end to end: Debian's Chromium, headless, driven over the DevTools protocol on a pipe
(fds 3 and 4, NUL-separated JSON), on a static server of this test's own on loopback.

usage: browser_e2e.py SITE_DIR CONTENT_TOOL PACKAGED_DIR CONTENT_SRC
Checks: the home screen, with no audio context until the player's first tap; GL errors logged, though not
read every frame; a tap on Play starts level 1 and
the audio; an orientation rolling right moves the ball screen-right
and rolling left moves it back; so does devicemotion gravity alone, and the iOS motion permission is asked on
the first tap, from the gesture; the page's safe area reaches the game's screen insets; ?autoplay wins level 1 and
a reload starts at level 2 (IndexedDB kept the record) with an unfinished write swept away, also when every
sync of the whole folder stalls and the page is left right after the win; a newer text
published on the same origin is downloaded and shown after a reload; on phone, tablet and landscape shapes (a
device-metrics override) ?check-view finds every level's stars, goal and ball start inside the view and clear of
the HUD.
Every wait is bounded; the server and Chromium are stopped by this script."""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from web_serve import serve  # noqa: E402

HOME_LINE = "GameMain 加载完毕。"
# Drawing-buffer sizes: tall phones, an older phone, a tablet, a landscape desktop window. The page caps the pixel
# ratio at 2, so each is half of it in CSS pixels at a ratio of 2.
SHAPES = [(1080, 2400), (720, 1280), (1536, 2048), (1920, 1080)]
VIEW_TOTAL = re.compile(r"View check: (\d+) of (\d+) levels clear")


class Browser:
    def __init__(self, profile):
        to_chrome_r, to_chrome_w = os.pipe()
        from_chrome_r, from_chrome_w = os.pipe()
        os.set_inheritable(to_chrome_r, True)
        os.set_inheritable(from_chrome_w, True)

        def fds():
            os.dup2(to_chrome_r, 3)
            os.dup2(from_chrome_w, 4)

        self.proc = subprocess.Popen(
            ["chromium", "--headless=new", "--remote-debugging-pipe", "--no-sandbox", "--no-first-run",
             "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
             "--autoplay-policy=no-user-gesture-required", "--window-size=540,960",
             "--user-data-dir=" + profile, "about:blank"],
            preexec_fn=fds, pass_fds=(3, 4, to_chrome_r, from_chrome_w), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(to_chrome_r)
        os.close(from_chrome_w)
        self.out = os.fdopen(to_chrome_w, "wb")
        self.inp = os.fdopen(from_chrome_r, "rb")
        self.next_id = 0
        self.events = []
        self.console = []
        self.lock = threading.Lock()
        self.replies = {}
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        for domain in ("Runtime.enable", "Page.enable", "Network.enable"):
            self.call(domain, session=True)
        self.metrics(540, 960, 1)
        self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1}, session=True)
        self.bytes = 0

    def _read(self):
        buf = b""
        while True:
            chunk = self.inp.read1(65536)
            if not chunk:
                return
            buf += chunk
            while b"\0" in buf:
                raw, buf = buf.split(b"\0", 1)
                msg = json.loads(raw)
                with self.lock:
                    if "id" in msg:
                        self.replies[msg["id"]] = msg
                    elif msg.get("method") == "Runtime.consoleAPICalled":
                        text = " ".join(str(a.get("value", "")) for a in msg["params"]["args"])
                        self.console.append(text)
                    elif msg.get("method") == "Runtime.exceptionThrown":
                        details = msg["params"]["exceptionDetails"]
                        self.console.append("exception: " + details.get("exception", {}).get("description", details.get("text", "")))
                    elif msg.get("method") == "Network.loadingFinished":
                        self.bytes += msg["params"].get("encodedDataLength", 0)

    def call(self, method, params=None, session=False, timeout=60):
        self.next_id += 1
        mid = self.next_id
        msg = {"id": mid, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = self.session
        self.out.write(json.dumps(msg).encode() + b"\0")
        self.out.flush()
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self.lock:
                if mid in self.replies:
                    reply = self.replies.pop(mid)
                    if "error" in reply:
                        raise RuntimeError(f"{method}: {reply['error']}")
                    return reply.get("result", {})
            time.sleep(0.01)
        raise TimeoutError(method)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True}, session=True)
        return result.get("result", {}).get("value")

    def audio_contexts(self):
        """The states of the page's OpenAL audio contexts ("running", "suspended")."""
        return self.evaluate("typeof AL !== 'undefined' && AL.contexts ? Object.values(AL.contexts)"
                             ".filter(Boolean).map((c) => c.audioCtx.state) : []")

    def state(self):
        text = self.evaluate("typeof Module !== 'undefined' && Module.calledRun ? "
                             "Module.ccall('tiltwise_state', 'string', [], []) : ''")
        return json.loads(text) if text else None

    def navigate(self, url):
        with self.lock:
            self.console.clear()
            self.bytes = 0
        self.call("Page.navigate", {"url": url}, session=True)

    def wait_console(self, needle, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            with self.lock:
                if any(needle in line for line in self.console):
                    return True
            # Fine enough for the start benchmark, which times the wait.
            time.sleep(0.01)
        return False

    def wait_state(self, test, seconds):
        deadline = time.monotonic() + seconds
        last = None
        while time.monotonic() < deadline:
            last = self.state()
            if last and test(last):
                return last
            time.sleep(0.1)
        raise AssertionError(f"state not reached in {seconds} s; last {last}")

    def wait_true(self, expression, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.evaluate(expression) is True:
                return
            time.sleep(0.05)
        raise AssertionError(f"not true in {seconds} s: {expression}")

    def metrics(self, width, height, ratio):
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": ratio, "mobile": True}, session=True)

    def console_lines(self, needle):
        with self.lock:
            return [line for line in self.console if needle in line]

    def tap(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1},
                      session=True)

    def orientation(self, beta, gamma):
        self.call("DeviceOrientation.setDeviceOrientationOverride", {"alpha": 0, "beta": beta, "gamma": gamma},
                  session=True)

    def no_orientation(self):
        self.call("DeviceOrientation.clearDeviceOrientationOverride", session=True)

    def motion(self, x, y, z):
        """A devicemotion event whose accelerationIncludingGravity is (x, y, z) m/s², as a phone sends it."""
        self.evaluate("window.dispatchEvent(new DeviceMotionEvent('devicemotion', {accelerationIncludingGravity: "
                      f"{{x: {x}, y: {y}, z: {z}}}, interval: 16}})); 1")

    def on_every_page(self, source):
        """Runs the script in each page loaded from now on, before the page's own; returns what removes it."""
        ident = self.call("Page.addScriptToEvaluateOnNewDocument", {"source": source}, session=True)["identifier"]
        return lambda: self.call("Page.removeScriptToEvaluateOnNewDocument", {"identifier": ident}, session=True)

    def screenshot(self, path):
        import base64
        data = self.call("Page.captureScreenshot", {"format": "png"}, session=True)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.call("Browser.close", timeout=5)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def main():
    site, tool, packaged, content = sys.argv[1:5]
    shots = os.environ.get("TILTWISE_WEB_SCREENSHOTS")
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        www = os.path.join(tmp, "www")
        shutil.copytree(site, www)
        server = serve(www)
        origin = f"http://127.0.0.1:{server.server_address[1]}"
        browser = Browser(os.path.join(tmp, "profile"))
        try:
            def check(name, fn):
                try:
                    fn()
                    print(f"ok: {name}", flush=True)
                except Exception as e:  # noqa: BLE001 - every check reports, the run goes on
                    failures.append(f"{name}: {e}")
                    print(f"FAILED: {name}: {e}", flush=True)

            def home():
                browser.orientation(0, 0)
                browser.navigate(origin + "/")
                assert browser.wait_console(HOME_LINE, 180), "no home screen; console: " + " | ".join(browser.console[-15:])
                browser.wait_state(lambda s: s["phase"] == 1 and s["ball"] is not None, 60)
                print(f"page bytes: {browser.bytes}", flush=True)
                # The audio waits for the player: no audio context is made before a tap or key.
                assert browser.state()["audio"] is False and browser.audio_contexts() == [], \
                    f"audio before any tap: {browser.state()['audio']}, {browser.audio_contexts()}"
                if shots:
                    time.sleep(1)
                    browser.screenshot(os.path.join(shots, "web-home.png"))

            def gl_errors():
                # Each read of WebGL's errors waits for the graphics process: not one a frame, yet an error made
                # now still reaches the log.
                browser.evaluate("(() => { const gl = document.getElementById('canvas').getContext('webgl2');"
                                 " const read = gl.getError; window.errorReads = 0; window.frames = 0;"
                                 " gl.getError = function () { window.errorReads += 1; return read.call(this); };"
                                 " const count = () => { window.frames += 1; requestAnimationFrame(count); };"
                                 " requestAnimationFrame(count); return 1; })()")
                browser.wait_true("window.frames >= 90", 60)
                reads, frames = browser.evaluate("[window.errorReads, window.frames]")
                assert reads <= 1 + frames // 60, f"{reads} error reads in {frames} frames"
                browser.evaluate("document.getElementById('canvas').getContext('webgl2').bindTexture(0x1234, null); 1")
                assert browser.wait_console("GL error 0x0500 in frame", 60), "the GL error was not logged"

            def play():
                s = browser.state()
                w, h = s["screen"]
                # Play sits low in the middle of the home screen.
                browser.tap(270, 960 * 0.78)
                browser.wait_state(lambda st: st["phase"] == 2 and st["level"] == 1 and st["audio"], 20)
                assert browser.audio_contexts() == ["running"], browser.audio_contexts()
                if shots:
                    time.sleep(2)
                    browser.screenshot(os.path.join(shots, "web-level1.png"))

            def roll():
                start = browser.wait_state(lambda st: st["phase"] == 2, 5)["ball"][0]
                browser.orientation(0, 25)
                right = browser.wait_state(lambda st: st["ball"][0] > start + 15, 20)["ball"][0]
                browser.orientation(0, -25)
                browser.wait_state(lambda st: st["ball"][0] < right - 15, 20)
                browser.orientation(0, 0)

            def motion_sensor():
                # As on iOS: the sensors answer only once the player allowed them, asked from a tap. The stub
                # records each ask and whether a user gesture was under way.
                forget = browser.on_every_page(
                    "window.motionAsks = [];"
                    "for (const kind of ['DeviceOrientationEvent', 'DeviceMotionEvent'])"
                    "  window[kind].requestPermission = () => {"
                    "    window.motionAsks.push([kind, navigator.userActivation.isActive]);"
                    "    return Promise.resolve('granted');"
                    "  };")
                try:
                    # A phone with an accelerometer but no orientation sensor: devicemotion alone.
                    browser.no_orientation()
                    browser.navigate(origin + "/")
                    assert browser.wait_console(HOME_LINE, 180), "no home screen"
                    browser.wait_state(lambda st: st["phase"] == 1, 30)
                    assert browser.evaluate("window.motionAsks") == [], "asked before any tap"
                    assert browser.state()["tilt"] == "virtual"
                    # Flat on the table, screen up, when the level starts.
                    browser.motion(0, 0, 9.81)
                    browser.wait_state(lambda st: st["tilt"] == "browser sensor", 10)
                    browser.tap(270, 960 * 0.78)
                    start = browser.wait_state(lambda st: st["phase"] == 2 and st["level"] == 1, 20)["ball"][0]
                    asks = browser.evaluate("window.motionAsks")
                    assert asks == [["DeviceOrientationEvent", True], ["DeviceMotionEvent", True]], asks
                    # Right edge 25 degrees down: gravity leans to +x, the ball rolls screen-right, then back.
                    browser.motion(-4.15, 0, 8.89)
                    # The filtered gravity may still be on its way when the ball has moved: both are waited for.
                    rolled = browser.wait_state(lambda st: st["ball"][0] > start + 15 and st["gravity"][0] > 0.3, 20)
                    assert rolled["tilt"] == "browser sensor", rolled
                    browser.motion(4.15, 0, 8.89)
                    browser.wait_state(lambda st: st["ball"][0] < rolled["ball"][0] - 15 and st["gravity"][0] < -0.3,
                                       20)
                finally:
                    forget()
                    browser.orientation(0, 0)

            def safe_area():
                # Headless Chromium has no notch: the page's probe is padded as a phone's browser would.
                browser.evaluate("document.getElementById('safe-area').style.padding = '30px 0px 20px 4px';"
                                 "window.dispatchEvent(new Event('resize')); 1")
                browser.wait_state(lambda st: st["insets"] == [4, 30, 0, 20], 10)
                browser.evaluate("document.getElementById('safe-area').style.padding = '';"
                                 "window.dispatchEvent(new Event('resize')); 1")
                browser.wait_state(lambda st: st["insets"] == [0, 0, 0, 0], 10)

            def autoplay():
                browser.navigate(origin + "/?autoplay")
                browser.wait_state(lambda st: st["level"] >= 2, 240)
                # A write that a closed tab cut short leaves its temporary behind in IndexedDB.
                browser.evaluate("FS.writeFile('/appdata/user/userdata.d.tmp-4242-1', 'half');"
                                 "FS.syncfs(false, () => { window.leftover = true; }); 1")
                deadline = time.monotonic() + 10
                while not browser.evaluate("window.leftover === true") and time.monotonic() < deadline:
                    time.sleep(0.1)
                # Leaving the page hides it: the game saves, and the browser keeps what it writes.
                browser.navigate("about:blank")
                time.sleep(2)
                browser.navigate(origin + "/")
                assert browser.wait_console(HOME_LINE, 180), "no home screen after the reload"
                browser.wait_state(lambda st: st["level"] == 2, 30)
                assert not browser.evaluate("FS.analyzePath('/appdata/user/userdata.d.tmp-4242-1').exists"), \
                    "the unfinished write was not swept"

            def record_behind_stalled_sync():
                # A fresh record: the folder's database goes while no page of the game holds it.
                browser.navigate(origin + "/manifest.webmanifest")
                browser.wait_true("location.pathname === '/manifest.webmanifest' && document.readyState === "
                                  "'complete'", 10)
                browser.evaluate("indexedDB.deleteDatabase('/appdata').onsuccess = () => { window.gone = true; }; 1")
                browser.wait_true("window.gone === true", 10)
                browser.navigate(origin + "/?autoplay")
                assert browser.wait_console(HOME_LINE, 180), "no home screen"
                # From here on every sync of the whole folder stalls, as one on a busy disk that the page
                # outlives: the won level must reach IndexedDB without waiting for one.
                browser.evaluate("window.syncsAsked = 0; FS.syncfs = () => { window.syncsAsked += 1; }; 1")
                assert browser.wait_console("结束:False", 240), "level 1 was not won"
                asked = browser.evaluate("window.syncsAsked")
                # Leaving right after the win line: only what is in IndexedDB by now is kept.
                browser.navigate("about:blank")
                browser.navigate(origin + "/")
                assert browser.wait_console(HOME_LINE, 180), "no home screen after the reload"
                browser.wait_state(lambda st: st["level"] == 2, 30)
                assert asked > 0, "the win asked for no sync of the folder"

            def release():
                changed = os.path.join(tmp, "content")
                shutil.copytree(content, changed)
                texts = os.path.join(changed, "texts", "en.json")
                with open(texts, encoding="utf-8") as f:
                    table = f.read()
                assert '"name": "Play" }' in table
                with open(texts, "w", encoding="utf-8") as f:
                    f.write(table.replace('"name": "Play" }', '"name": "Roll on" }'))
                subprocess.run([tool, "publish", "--previous", packaged, "--content", changed, "--out", www,
                                "--force"], check=True, stdout=subprocess.DEVNULL)
                browser.navigate(origin + "/")
                assert browser.wait_console(HOME_LINE, 180), "no home screen with the release"
                browser.wait_state(lambda st: st.get("play") == "Roll on", 30)

            def shapes():
                for width, height in SHAPES:
                    browser.metrics(width // 2, height // 2, 2)
                    browser.navigate(origin + "/?check-view")
                    assert browser.wait_console("levels clear", 180), \
                        f"no view check at {width}x{height}; console: " + " | ".join(browser.console[-15:])
                    total = VIEW_TOTAL.search(browser.console_lines("levels clear")[0])
                    levels = set(browser.console_lines("View check: level "))
                    faults = [line for line in levels if f" at {width}x{height}: clear" not in line]
                    assert total and total.group(1) == total.group(2) and int(total.group(2)) == len(levels) > 0, \
                        f"{width}x{height}: " + (total.group(0) if total else "no total") + f", {len(levels)} level lines"
                    assert not faults, f"{width}x{height}: " + " | ".join(faults)
                    print(f"{width}x{height}: {total.group(0)}", flush=True)
                browser.metrics(540, 960, 1)

            check("home screen", home)
            check("GL errors are read at a low rate and still logged", gl_errors)
            check("Play starts level 1", play)
            check("the tilt rolls the ball right and back", roll)
            check("devicemotion gravity rolls the ball; the motion permission is asked on the first tap",
                  motion_sensor)
            check("the page's safe area reaches the game", safe_area)
            check("autoplay wins level 1 and the record survives a reload", autoplay)
            check("a won level reaches IndexedDB while a sync stalls and the page goes at once",
                  record_behind_stalled_sync)
            check("a published text arrives after a reload", release)
            check("every level in view on phone, tablet and landscape shapes", shapes)
        finally:
            browser.close()
            server.shutdown()
            server.server_close()
    if failures:
        print("\n".join(failures), file=sys.stderr)
        return 1
    print("browser end-to-end: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
