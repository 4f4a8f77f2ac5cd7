// The page's side of the game: the game's code compiled as it downloads, the command line from the query string,
// the app data folder on IndexedDB loaded before the game starts, the loading bar, the canvas at the device's
// pixel ratio, the safe area, and the device's tilt.
"use strict";

(function () {
  // A software renderer cannot fill a phone's full pixel count at a steady rate.
  const kMaxPixelRatio = 2;
  const realRatio = window.devicePixelRatio || 1;
  Object.defineProperty(window, "devicePixelRatio", { get: () => Math.min(realRatio, kMaxPixelRatio) });

  // "?autoplay&scene=GyroscopeTest&content-server=http://host" -> --autoplay --scene GyroscopeTest ...
  // A link anyone can send must not steer the game's folders, nor, on a public site, pull its content from
  // another server: folder options are refused, and another content server only on a page served from loopback.
  const pathOptions = new Set(["app-data", "packaged-data", "editor-content", "screenshot", "tilt-script"]);
  const local = ["127.0.0.1", "localhost", "[::1]"].includes(window.location.hostname);
  const args = [];
  const query = new URLSearchParams(window.location.search);
  let server = window.location.origin;
  for (const [key, value] of query) {
    if (!/^[a-z][a-z0-9-]*$/.test(key) || pathOptions.has(key)) {
      console.warn("Option ignored in the address: " + key);
      continue;
    }
    if (key === "content-server") {
      let origin = "";
      try {
        origin = new URL(value).origin;
      } catch (e) {
        origin = "";
      }
      if (origin && (origin === window.location.origin || local)) server = origin;
      else console.warn("Content server ignored (another site): " + value);
      continue;
    }
    args.push("--" + key);
    if (value !== "") args.push(...value.split(","));
  }
  // The content server is the site itself unless a local page names another.
  args.push("--content-server", server);

  const status = document.getElementById("status");
  const fill = document.getElementById("fill");
  const loading = document.getElementById("loading");
  const canvas = document.getElementById("canvas");
  canvas.addEventListener("webglcontextlost", (e) => {
    console.error("WebGL context lost: reload the page");
    e.preventDefault();
  });
  for (const type of ["touchmove", "gesturestart", "dblclick"])
    document.addEventListener(type, (e) => e.preventDefault(), { passive: false });

  // The game's code downloads and compiles while tiltwise.js itself still loads. A server that sends it under
  // another type than application/wasm gets it compiled from its bytes instead.
  const fetchCode = () => fetch("tiltwise.wasm", { credentials: "same-origin" });
  const fromBytes = () => fetchCode().then((response) => {
    if (!response.ok) throw new Error("HTTP " + response.status);
    return response.arrayBuffer();
  }).then((bytes) => WebAssembly.compile(bytes));
  const code = WebAssembly.compileStreaming ? WebAssembly.compileStreaming(fetchCode()).catch(fromBytes) : fromBytes();

  window.Module = {
    arguments: args,
    canvas: canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    instantiateWasm: (imports, receive) => {
      code.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
        .catch((err) => {
          console.error("The game's code could not be loaded: " + err);
          status.textContent = "Tiltwise could not be loaded: reload the page";
        });
      return {};
    },
    // The app data folder loads from IndexedDB while the code compiles, not after it.
    preInit: [
      () => {
        FS.mkdir("/appdata");
        FS.mount(IDBFS, {}, "/appdata");
        Module.addRunDependency("appdata");
        FS.syncfs(true, (err) => {
          if (err) console.error("IndexedDB: the app data folder could not be loaded: " + err);
          Module.removeRunDependency("appdata");
        });
      },
    ],
    // Emscripten reports the data download as "Downloading data... (loaded/total)".
    setStatus: (text) => {
      const m = text.match(/\((\d+(?:\.\d+)?)\/(\d+)\)/);
      if (m) fill.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + "%";
      if (text === "") {
        fill.style.width = "100%";
        loading.style.display = "none";
      }
    },
    onRuntimeInitialized: () => {
      loading.style.display = "none";
      // The canvas follows the page's size from the first frame on.
      setTimeout(() => window.dispatchEvent(new Event("resize")), 0);
    },
  };
  // The covered edges (notch, rounded corners, the browser's bars) exist only as CSS values: a hidden probe
  // padded by them turns them into pixels, read again whenever the page changes size or turns.
  const probe = document.createElement("div");
  probe.id = "safe-area";
  probe.style.cssText = "position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;" +
    "padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) env(safe-area-inset-bottom,0px) " +
    "env(safe-area-inset-left,0px)";
  document.body.appendChild(probe);
  const measureSafeArea = () => {
    const css = getComputedStyle(probe);
    const px = (v) => parseFloat(v) || 0;
    window.Module.tiltwiseSafeArea = { left: px(css.paddingLeft), top: px(css.paddingTop),
      right: px(css.paddingRight), bottom: px(css.paddingBottom) };
  };
  measureSafeArea();
  window.addEventListener("resize", measureSafeArea);
  window.addEventListener("orientationchange", measureSafeArea);
  if (window.visualViewport) window.visualViewport.addEventListener("resize", measureSafeArea);
  window.Module.tiltwiseMeasureSafeArea = measureSafeArea;

  // A hidden page may never draw another frame: the record is saved right away.
  const hidden = () => {
    if (Module.calledRun && Module._tiltwise_page_hidden) Module._tiltwise_page_hidden();
  };
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") hidden();
  });
  window.addEventListener("pagehide", hidden);

  // The tilt: the latest real reading of each kind (desktop browsers send empty events or none).
  const motion = { orientation: null, gravity: null };
  window.Module.tiltwiseMotion = motion;
  window.addEventListener("deviceorientation", (e) => {
    if (e.beta !== null && e.gamma !== null) motion.orientation = { beta: e.beta, gamma: e.gamma };
  });
  window.addEventListener("devicemotion", (e) => {
    const g = e.accelerationIncludingGravity;
    if (g && g.x !== null && g.y !== null && g.z !== null) motion.gravity = { x: g.x, y: g.y, z: g.z };
  });
  // iOS asks the player before a page may read the sensors, and only from a tap.
  const askForMotion = () => {
    document.removeEventListener("touchend", askForMotion, true);
    document.removeEventListener("click", askForMotion, true);
    for (const Kind of [window.DeviceOrientationEvent, window.DeviceMotionEvent]) {
      if (Kind && typeof Kind.requestPermission === "function")
        Kind.requestPermission()
          .then((answer) => {
            if (answer !== "granted") console.warn("Motion sensors: " + answer + "; drag on the maze to tilt it");
          })
          .catch((err) => console.warn("Motion sensors: " + err));
    }
  };
  document.addEventListener("touchend", askForMotion, true);
  document.addEventListener("click", askForMotion, true);
  status.textContent = "Tiltwise";
})();
