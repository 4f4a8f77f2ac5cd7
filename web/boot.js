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

  // Chromium answers a WebGL state query such as the blend factors only once its graphics process has caught
  // up with everything drawn so far: the UI's blend and scissor backups would wait for a whole frame's drawing,
  // twice a frame. The page keeps those values itself, read once and then followed through the calls that set
  // them (calls GL refuses change nothing, here as there).
  const gl2 = window.WebGL2RenderingContext && WebGL2RenderingContext.prototype;
  if (gl2) {
    const realGet = gl2.getParameter;
    const shadows = new WeakMap();
    const BLEND_DST_RGB = 0x80c8, BLEND_SRC_RGB = 0x80c9, BLEND_DST_ALPHA = 0x80ca, BLEND_SRC_ALPHA = 0x80cb;
    const BLEND_EQUATION_RGB = 0x8009, BLEND_EQUATION_ALPHA = 0x883d, SCISSOR_BOX = 0x0c10;
    const kept = new Set([BLEND_DST_RGB, BLEND_SRC_RGB, BLEND_DST_ALPHA, BLEND_SRC_ALPHA, BLEND_EQUATION_RGB,
      BLEND_EQUATION_ALPHA, SCISSOR_BOX]);
    const factors = new Set([0, 1, 0x300, 0x301, 0x302, 0x303, 0x304, 0x305, 0x306, 0x307, 0x308, 0x8001, 0x8002,
      0x8003, 0x8004]);
    const equations = new Set([0x8006, 0x8007, 0x8008, 0x800a, 0x800b]);
    const constantColor = (f) => f === 0x8001 || f === 0x8002, constantAlpha = (f) => f === 0x8003 || f === 0x8004;
    const goodFactors = (src, dst) => factors.has(src) && factors.has(dst) &&
      !(constantColor(src) && constantAlpha(dst)) && !(constantAlpha(src) && constantColor(dst));
    const shadowOf = (gl) => {
      let shadow = shadows.get(gl);
      if (!shadow) shadows.set(gl, (shadow = new Map()));
      return shadow;
    };
    // Only values read once already are followed; the others are read from GL when first asked for.
    const follow = (gl, values) => {
      const shadow = shadowOf(gl);
      for (const [name, value] of values) if (shadow.has(name)) shadow.set(name, value);
    };
    gl2.getParameter = function (name) {
      if (!kept.has(name) || this.isContextLost()) return realGet.call(this, name);
      const shadow = shadowOf(this);
      if (!shadow.has(name)) shadow.set(name, realGet.call(this, name));
      const value = shadow.get(name);
      return value instanceof Int32Array ? new Int32Array(value) : value;
    };
    const wrap = (method, update) => {
      const real = gl2[method];
      gl2[method] = function (...args) {
        real.apply(this, args);
        const values = update(...args);
        if (values) follow(this, values);
      };
    };
    wrap("blendFunc", (src, dst) => goodFactors(src, dst) &&
      [[BLEND_SRC_RGB, src], [BLEND_SRC_ALPHA, src], [BLEND_DST_RGB, dst], [BLEND_DST_ALPHA, dst]]);
    wrap("blendFuncSeparate", (srcRgb, dstRgb, srcAlpha, dstAlpha) =>
      goodFactors(srcRgb, dstRgb) && goodFactors(srcAlpha, dstAlpha) &&
      [[BLEND_SRC_RGB, srcRgb], [BLEND_DST_RGB, dstRgb], [BLEND_SRC_ALPHA, srcAlpha], [BLEND_DST_ALPHA, dstAlpha]]);
    wrap("blendEquation", (mode) => equations.has(mode) && [[BLEND_EQUATION_RGB, mode], [BLEND_EQUATION_ALPHA, mode]]);
    wrap("blendEquationSeparate", (rgb, alpha) => equations.has(rgb) && equations.has(alpha) &&
      [[BLEND_EQUATION_RGB, rgb], [BLEND_EQUATION_ALPHA, alpha]]);
    wrap("scissor", (x, y, width, height) => width >= 0 && height >= 0 &&
      [[SCISSOR_BOX, new Int32Array([x, y, width, height])]]);
  }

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

  // The app data folder goes back to IndexedDB after every whole-file write. The file itself is put there at
  // once, in a transaction of its own that is opened and committed before the write returns: it waits behind no
  // sync still running, and a page closed right after keeps it. The full sync that follows brings the rest
  // (removals, folders); one runs at a time, and the requests that come meanwhile fold into one more.
  const appData = "/appdata";
  const syncs = { running: false, again: false };
  const syncAppData = () => {
    if (syncs.running) {
      syncs.again = true;
      return;
    }
    syncs.running = true;
    FS.syncfs(false, (err) => {
      syncs.running = false;
      if (err) console.error("IndexedDB: the app data folder was not saved: " + err);
      if (syncs.again) {
        syncs.again = false;
        syncAppData();
      }
    });
  };
  const saveFile = (path) => {
    const db = IDBFS.dbs[appData];
    // Not open (the folder's load failed): the full sync that follows opens it.
    if (!db) return;
    let transaction;
    try {
      transaction = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
    } catch (err) {
      console.error("IndexedDB: " + path + " was not saved: " + err);
      return;
    }
    transaction.onerror = (e) => {
      console.error("IndexedDB: " + path + " was not saved: " + (e.target.error || transaction.error));
      e.preventDefault();
    };
    const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
    // Its folders too, as the full sync keeps them: a load makes each folder before what it holds.
    const names = path.slice(appData.length + 1).split("/");
    for (let i = 1; i <= names.length; ++i) {
      const entryPath = appData + "/" + names.slice(0, i).join("/");
      IDBFS.loadLocalEntry(entryPath, (err, entry) => {
        if (err) IDBFS.removeRemoteEntry(store, entryPath, () => {});
        else IDBFS.storeRemoteEntry(store, entryPath, entry, () => {});
      });
    }
    if (transaction.commit) transaction.commit();
  };
  window.Module.tiltwiseSaveAppData = (written) => {
    const path = PATH.normalize(written);
    if (path.startsWith(appData + "/")) saveFile(path);
    syncAppData();
  };

  // A hidden page may never draw another frame: the record is saved right away, and a sync of the folder runs.
  const hidden = () => {
    if (!Module.calledRun) return;
    if (Module._tiltwise_page_hidden) Module._tiltwise_page_hidden();
    syncAppData();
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
