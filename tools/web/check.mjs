// Opens the game's site (scripts/web) in the system's headless Chromium, as a phone would, and checks what
// it reports and what it shows:
//
//   node tools/web/check.mjs SITE
//
// The game starts on WebGL 2 and draws its first frame with the loading screen gone, the drawing buffer is
// the screen at devicePixelRatio and follows a turn of the phone, the title screen is up (the trace on the
// console, trace=console), a tap on Play starts the street, the back gesture and a hidden page pause it,
// audio starts suspended and the first touch resumes it, a settings change is stored in IndexedDB and read
// back after a reload, the manifest makes the page installable, and once the service worker holds the build
// the game starts again with the server gone. Prints a line per check and "N passed, N failed"; exits 1 on
// any failure.

import { spawn, execFileSync } from "node:child_process";
import { copyFileSync, cpSync, mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import { canvasPicture, storedSettingsText } from "./browser.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const site = process.argv[2];
if (!site) {
  console.error("usage: node tools/web/check.mjs SITE");
  process.exit(2);
}

// How long to wait for the page to report, at most: a slow machine compiles the module slowly, and a
// software renderer draws the game slowly.
const reportWaitMs = 120_000;
// Play is found on the title screen as a player finds it: the focused button, lit in this gold.
const focusGold = { colour: [255, 219, 92], tolerance: 12 };

let passed = 0;
let failed = 0;
function check(name, ok, detail = "") {
  if (ok) {
    passed += 1;
    console.log(`ok - ${name}`);
  } else {
    failed += 1;
    console.log(`not ok - ${name}${detail ? `: ${detail}` : ""}`);
  }
}
const near = (a, b, tolerance) => a.length === b.length && a.every((v, i) => Math.abs(v - b[i]) <= tolerance);

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error("no Chromium found on PATH (scripts/setup web installs it; CHROMIUM names another)");
}

// The site's server: tools/web/serve.py on a free port of 127.0.0.1, serving a folder that holds a copy of
// the site and, beside it, the input scripts the checks play (a site's own files, as an address's input=
// must name), so the site is checked in a folder of a host as well as at a host's root would be.
function startServer(root) {
  return new Promise((resolveServer, reject) => {
    const server = spawn("python3", [join(here, "serve.py"), root, "--quiet"], {
      stdio: ["ignore", "pipe", "inherit"],
    });
    server.on("error", reject);
    server.stdout.setEncoding("utf8");
    server.stdout.once("data", (line) =>
      resolveServer({ server, address: `${line.trim()}${encodeURIComponent(basename(resolve(site)))}/` }));
  });
}

// The game's console lines as they come: its own lines ("kestmoor: first frame", its log) and the trace's
// "trace {...}" lines, parsed.
class Console {
  constructor(page) {
    this.lines = [];
    this.waiters = [];
    page.on("console", (message) => {
      const text = message.text();
      this.lines.push(text);
      for (const waiter of [...this.waiters]) waiter(text);
    });
  }

  // The next line that `accept` takes (given the text, and the trace's object for a trace line), or an
  // error after reportWaitMs.
  next(what, accept) {
    return new Promise((resolveLine, reject) => {
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== waiter);
        reject(new Error(`no ${what} within ${reportWaitMs / 1000} s; console: ${this.lines.slice(-5).join(" | ").slice(0, 600)}`));
      }, reportWaitMs);
      const waiter = (text) => {
        let trace = null;
        if (text.startsWith("trace ")) {
          try {
            trace = JSON.parse(text.slice("trace ".length));
          } catch {
            return;
          }
        }
        if (!accept(text, trace)) return;
        clearTimeout(timer);
        this.waiters = this.waiters.filter((w) => w !== waiter);
        resolveLine(trace ?? text);
      };
      this.waiters.push(waiter);
    });
  }

  line(pattern) {
    return this.next(`a line like ${pattern}`, (text) => pattern.test(text));
  }

  trace(what, accept) {
    return this.next(`a trace line of ${what}`, (text, trace) => trace !== null && accept(trace));
  }

  seen(pattern) {
    return this.lines.some((text) => pattern.test(text));
  }
}

// Evaluates an expression in the page as the page itself would, not as a user gesture (as puppeteer's
// page.evaluate does), and returns its value.
async function quietly(cdp, expression) {
  const { result, exceptionDetails } = await cdp.send("Runtime.evaluate", {
    expression, returnByValue: true, awaitPromise: true, userGesture: false,
  });
  if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text}`);
  return result.value;
}


const canvasSize = `[document.getElementById("canvas").width, document.getElementById("canvas").height]`;

async function main() {
  // The site beside the scripts the checks play.
  const root = mkdtempSync(join(tmpdir(), "kestmoor-site-"));
  cpSync(resolve(site), join(root, basename(resolve(site))), { recursive: true });
  mkdirSync(join(root, "check-scripts"));
  copyFileSync(join(here, "../../tests/data/scripts/shell_volume_down.json"), join(root, "check-scripts/volume_down.json"));
  const { server, address } = await startServer(root);
  const profile = mkdtempSync(join(tmpdir(), "kestmoor-chromium-"));
  const args = [
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
    "--disable-quic",
  ];
  // Chromium refuses to start as root with its sandbox on; a user's run keeps it.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    userDataDir: profile,
    args,
  });
  try {
    const page = await browser.newPage();
    const log = new Console(page);
    const pageErrors = [];
    page.on("pageerror", (error) => pageErrors.push(error.message));
    // A phone held upright: 400 x 800 CSS pixels at a device pixel ratio of 2, touch, and a notch.
    await page.setViewport({ width: 400, height: 800, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const cdp = await page.createCDPSession();
    const insets = { top: 24, right: 0, bottom: 16, left: 0 };
    let insetsSet = true;
    try {
      await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets });
    } catch {
      insetsSet = false;
    }

    // The title screen.
    const renderer = log.line(/^kestmoor: .*OpenGL ES 3\.0/);
    const firstFrame = log.line(/^kestmoor: first frame$/);
    const title = log.trace("the title screen", (t) => t.scene === 0 && t.game?.panel === "title");
    await page.goto(`${address}?trace=console`, { waitUntil: "load" });
    const started = await firstFrame.then(() => true, (error) => error.message);
    check("the game draws its first frame", started === true, started);
    check("the context is WebGL 2 (OpenGL ES 3.0)", await renderer.then(() => true, () => false));
    const titleLine = await title.catch((error) => ({ error: error.message }));
    check("the title screen is up, traced on the console", !titleLine.error, titleLine.error);
    check("the trace's first line names the seed", log.lines.some((l) => /^trace \{"frame":0,.*"seed":\d+/.test(l)));
    const loaded = await quietly(cdp, `document.getElementById("status").classList.contains("hidden")`);
    check("the loading screen is gone once the game runs", loaded);
    const size = await quietly(cdp, canvasSize);
    check("the drawing buffer is the screen at devicePixelRatio (800 x 1600)", size[0] === 800 && size[1] === 1600,
      JSON.stringify(size));
    const expectedInsets = insetsSet ? [insets.top * 2, insets.right * 2, insets.bottom * 2, insets.left * 2] : [0, 0, 0, 0];
    const pageInsets = await quietly(cdp, "kestmoorSafeArea()");
    check(`the page hands the safe-area insets over${insetsSet ? "" : " (no inset emulation here: zero)"}`,
      near(pageInsets, expectedInsets, 0), `${JSON.stringify(pageInsets)}, expected ${JSON.stringify(expectedInsets)}`);

    // Audio: the game's context, and one the page makes itself, both wait for the player's first touch,
    // here on the title's name, away from its buttons.
    const states = `[window.Module?.SDL2?.audioContext?.state ?? "none", window.pageAudio.state]`;
    await quietly(cdp, "window.pageAudio = new AudioContext(); true");
    const before = await quietly(cdp, states);
    await page.touchscreen.tap(200, 120);
    let after = before;
    for (let i = 0; i < 50 && !after.every((state) => state === "running"); ++i) {
      await new Promise((done) => setTimeout(done, 100));
      after = await quietly(cdp, states);
    }
    check("audio waits for a touch, and the first touch starts it",
      before.every((state) => state === "suspended") && after.every((state) => state === "running"),
      `game's and page's contexts: before ${before}, after ${after}`);

    // A tap on Play: the street.
    const street = log.trace("the street", (t) => t.scene === 1 && t.player && t.game?.levelNo === 0 && t.game?.panel === "");
    const { band: play } = await canvasPicture(page, { band: focusGold });
    await page.touchscreen.tap(Math.round(play?.x ?? 0), Math.round(play?.y ?? 0));
    const streetLine = await street.catch((error) => ({ error: error.message }));
    check("a tap on Play starts the street at the first level", !streetLine.error, streetLine.error);

    // The back gesture pauses the level and stays on the page; Escape (Start) resumes it; a hidden page
    // pauses it again.
    const pausedByBack = log.trace("the pause after the back gesture", (t) => t.game?.panel === "pause" && t.game?.paused);
    await quietly(cdp, "history.back(); true");
    const back = await pausedByBack.catch((error) => ({ error: error.message }));
    check("the back gesture pauses the level", !back.error, back.error);
    check("the back gesture stays on the game's page", (await quietly(cdp, "location.pathname")).endsWith("/"));
    const resumed = log.trace("the level running again", (t) => t.game?.panel === "" && !t.game?.paused);
    await page.keyboard.press("Escape");
    const running = await resumed.catch((error) => ({ error: error.message }));
    check("Escape resumes it", !running.error, running.error);
    const pausedByHiding = log.trace("the pause after the page was hidden", (t) => t.game?.panel === "pause");
    await quietly(cdp, `Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
      delete document.visibilityState; true`);
    const hidden = await pausedByHiding.catch((error) => ({ error: error.message }));
    check("hiding the page pauses the level", !hidden.error, hidden.error);

    // The phone turns: the drawing buffer follows, and the screens are laid out for it.
    await page.setViewport({ width: 800, height: 400, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    let turned = await quietly(cdp, canvasSize);
    for (let i = 0; i < 50 && !(turned[0] === 1600 && turned[1] === 800); ++i) {
      await new Promise((done) => setTimeout(done, 100));
      turned = await quietly(cdp, canvasSize);
    }
    check("turned sideways, the drawing buffer is 1600 x 800", turned[0] === 1600 && turned[1] === 800, JSON.stringify(turned));
    await page.setViewport({ width: 400, height: 800, deviceScaleFactor: 2, isMobile: true, hasTouch: true });

    const manifest = await cdp.send("Page.getAppManifest");
    const parsed = manifest.data ? JSON.parse(manifest.data) : {};
    check("the manifest parses without errors", manifest.errors.length === 0, JSON.stringify(manifest.errors));
    check("the manifest: Kestmoor, full screen, any orientation",
      parsed.name === "Kestmoor" && parsed.display === "fullscreen" && parsed.orientation === "any", manifest.data);
    const icons = await page.evaluate(async (list) => Promise.all(list.map(async (icon) => {
      const bitmap = await createImageBitmap(await (await fetch(icon.src)).blob());
      return `${bitmap.width}x${bitmap.height}` === icon.sizes;
    })), parsed.icons ?? []);
    check("every icon of the manifest is a PNG of its stated size", icons.length >= 2 && icons.every(Boolean));

    const worker = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      return registration.active?.state ?? "none";
    });
    check("the service worker is active", worker === "activated", worker);
    const installability = await cdp.send("Page.getInstallabilityErrors");
    check("Chromium finds the page installable", installability.installabilityErrors.length === 0,
      JSON.stringify(installability.installabilityErrors));

    // A settings change (the volume, down a step, by a script of controller presses on the title) is
    // stored in IndexedDB, and after a reload the game reads it back.
    const ended = log.line(/^kestmoor: the run ended after 40 frames$/);
    await page.goto(`${address}?input=../check-scripts/volume_down.json&frames=40&seed=1`, { waitUntil: "load" });
    const done = await ended.then(() => true, (error) => error.message);
    check("a scripted run of 40 frames ends", done === true, done);
    let stored = null;
    for (let i = 0; i < 50 && !stored; ++i) {
      stored = await quietly(cdp, storedSettingsText);
      if (!stored) await new Promise((wait) => setTimeout(wait, 100));
    }
    const storedJson = (() => { try { return JSON.parse(stored); } catch { return null; } })();
    const volume = storedJson?.ints ? Object.entries(storedJson.ints).find(([key]) => /volume/i.test(key)) : undefined;
    check("the settings file is stored whole in IndexedDB with the lowered volume",
      storedJson?.version === 1 && volume !== undefined && volume[1] < 100, stored);
    const reread = log.line(/^kestmoor: first frame$/);
    await page.goto(address, { waitUntil: "load" });
    await reread.catch(() => {});
    const inMemory = await quietly(cdp,
      `(() => { try { return Module.FS.readFile("/kestmoor-data/settings.json", { encoding: "utf8" }); } catch { return null; } })()`);
    check("after a reload the game's settings folder holds the stored file", inMemory !== null && inMemory === stored,
      `${inMemory} / ${stored}`);

    // Controlled by the worker after a reload, then started again with the server gone.
    const cached = await page.evaluate(async () => ({
      controlled: navigator.serviceWorker.controller !== null,
      caches: await caches.keys(),
    }));
    check("the reloaded page is served by the service worker", cached.controlled);
    check("one cache, named after the build", cached.caches.length === 1 && /^kestmoor-[0-9a-f]{16}$/.test(cached.caches[0]),
      JSON.stringify(cached.caches));

    server.kill();
    await new Promise((done) => server.once("exit", done));
    const offline = log.line(/^kestmoor: first frame$/);
    await page.reload({ waitUntil: "load" });
    const again = await offline.then(() => true, (error) => error.message);
    check("with the server gone the game starts again and draws", again === true, again);
    check("no page errors", pageErrors.length === 0, pageErrors.join(" | "));
  } finally {
    await browser.close();
    server.kill();
    rmSync(profile, { recursive: true, force: true });
    rmSync(root, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.log(`not ok - the check could not run: ${error.stack ?? error}`);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
