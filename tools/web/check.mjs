// Runs the toolchain check page (tools/web/proof, staged with the game's page shell) in the system's
// headless Chromium, as a phone would open it, and checks what it reports and what it shows:
//
//   node tools/web/check.mjs SITE
//
// WebGL 2 clears the canvas to the proof's colour (read back in the module and from a screenshot), Bullet,
// Detour, SDL2_mixer and exceptions work, the drawing buffer follows the screen at devicePixelRatio through
// a turn of the phone, the safe-area insets reach the module, audio starts suspended and the first touch
// resumes it, the manifest makes the page installable, and once the service worker holds the build the
// page starts again with the server gone. Prints a line per check and "N passed, N failed"; exits 1 on any
// failure.

import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const here = dirname(fileURLToPath(import.meta.url));
const site = process.argv[2];
if (!site) {
  console.error("usage: node tools/web/check.mjs SITE");
  process.exit(2);
}

// The proof's clear colour (tools/web/proof/proof.cpp).
const clear = [51, 153, 102];
// How long to wait for the page to report, at most: a slow machine compiles the module slowly.
const reportWaitMs = 120_000;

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

// The site's server: tools/web/serve.py on a free port of 127.0.0.1, serving the folder that holds the
// site, so the site is checked in a folder of a host as well as at a host's root would be.
function startServer() {
  return new Promise((resolveServer, reject) => {
    const server = spawn("python3", [join(here, "serve.py"), dirname(resolve(site)), "--quiet"], {
      stdio: ["ignore", "pipe", "inherit"],
    });
    server.on("error", reject);
    server.stdout.setEncoding("utf8");
    server.stdout.once("data", (line) =>
      resolveServer({ server, address: `${line.trim()}${encodeURIComponent(basename(resolve(site)))}/` }));
  });
}

// Console lines of the module that start with `prefix`, parsed, as they come.
class Reports {
  constructor(page) {
    this.lines = [];
    this.waiters = [];
    page.on("console", (message) => {
      const text = message.text();
      this.lines.push(text);
      for (const waiter of [...this.waiters]) waiter(text);
    });
  }

  next(prefix, accept = () => true) {
    return new Promise((resolveReport, reject) => {
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== waiter);
        reject(new Error(`no "${prefix}" line within ${reportWaitMs / 1000} s; console: ${this.lines.slice(-10).join(" | ")}`));
      }, reportWaitMs);
      const waiter = (text) => {
        if (!text.startsWith(`${prefix} `)) return;
        const report = JSON.parse(text.slice(prefix.length + 1));
        if (!accept(report)) return;
        clearTimeout(timer);
        this.waiters = this.waiters.filter((w) => w !== waiter);
        resolveReport(report);
      };
      this.waiters.push(waiter);
    });
  }
}

// The colour of the screenshot's pixel at the middle of the viewport, decoded in a page of its own (what
// runs in the game's page from here counts as a user gesture there, which would unlock its audio).
async function screenshotPixel(browser, page) {
  const png = await page.screenshot({ encoding: "base64" });
  const decoder = await browser.newPage();
  try {
    return await decoder.evaluate(async (data) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      const pixel = context.getImageData(Math.floor(image.width / 2), Math.floor(image.height / 2), 1, 1).data;
      return [pixel[0], pixel[1], pixel[2]];
    }, png);
  } finally {
    await decoder.close();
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

async function main() {
  const { server, address } = await startServer();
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
    const reports = new Reports(page);
    page.on("pageerror", (error) => console.log(`page error: ${error.message}`));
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

    const firstReport = reports.next("proof");
    await page.goto(address, { waitUntil: "load" });
    const proof = await firstReport;

    check("the module reports no error", !proof.error, proof.error);
    check("the context is WebGL 2 (OpenGL ES 3.0)", /^OpenGL ES 3\.0/.test(proof.gl ?? ""), proof.gl);
    check("the module reads back its clear colour", near(proof.readPixels ?? [], clear, 1), JSON.stringify(proof.readPixels));
    const shown = await screenshotPixel(browser, page);
    check("the page shows the clear colour", near(shown, clear, 2), JSON.stringify(shown));
    check("the drawing buffer is the screen at devicePixelRatio (800 x 1600)",
      proof.size?.w === 800 && proof.size?.h === 1600, JSON.stringify(proof.size));
    check("Bullet: the dropped ball rests on the ground", proof.ballY > 0.45 && proof.ballY < 0.55, String(proof.ballY));
    const points = proof.navigation?.points ?? [];
    check("Detour: a straight path across the polygon",
      proof.navigation?.polygons === 1 && points.length === 2 && near(points[1], [4, 0, 4], 0.01),
      JSON.stringify(proof.navigation));
    check("an exception is thrown and caught", proof.exception === true);
    check("SDL2_mixer opens the audio device and plays a WAV",
      proof.audio?.open === true && proof.audio?.wavBytes > 0 && proof.audio?.channel >= 0, JSON.stringify(proof.audio));
    const expectedInsets = insetsSet ? [insets.top * 2, insets.right * 2, insets.bottom * 2, insets.left * 2] : [0, 0, 0, 0];
    check(`the module reads the safe-area insets${insetsSet ? "" : " (no inset emulation here: zero)"}`,
      near(proof.safeArea ?? [], expectedInsets, 0), `${JSON.stringify(proof.safeArea)}, expected ${JSON.stringify(expectedInsets)}`);

    const loaded = await quietly(cdp, `document.getElementById("status").classList.contains("hidden")`);
    check("the loading screen is gone once the module runs", loaded);

    // Audio: the module's context, and one the page makes itself, both wait for the player's first touch.
    const states = `[window.Module?.SDL2?.audioContext?.state ?? "none", window.pageAudio.state]`;
    await quietly(cdp, "window.pageAudio = new AudioContext(); true");
    const before = await quietly(cdp, states);
    await page.touchscreen.tap(200, 400);
    let after = before;
    for (let i = 0; i < 50 && !after.every((state) => state === "running"); ++i) {
      await new Promise((done) => setTimeout(done, 100));
      after = await quietly(cdp, states);
    }
    check("audio waits for a touch, and the first touch starts it",
      before.every((state) => state === "suspended") && after.every((state) => state === "running"),
      `module's and page's contexts: before ${before}, after ${after}`);

    // The phone turns: the drawing buffer follows.
    const turned = reports.next("size", (s) => s.w === 1600 && s.h === 800);
    await page.setViewport({ width: 800, height: 400, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const size = await turned.catch((error) => ({ error: error.message }));
    check("turned sideways, the drawing buffer is 1600 x 800", size.w === 1600 && size.h === 800, JSON.stringify(size));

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

    // Controlled by the worker after a reload, then started again with the server gone.
    const reloaded = reports.next("proof");
    await page.reload({ waitUntil: "load" });
    await reloaded;
    const cached = await page.evaluate(async () => ({
      controlled: navigator.serviceWorker.controller !== null,
      caches: await caches.keys(),
    }));
    check("the reloaded page is served by the service worker", cached.controlled);
    check("one cache, named after the build", cached.caches.length === 1 && /^kestmoor-[0-9a-f]{16}$/.test(cached.caches[0]),
      JSON.stringify(cached.caches));

    server.kill();
    await new Promise((done) => server.once("exit", done));
    const offline = reports.next("proof");
    await page.reload({ waitUntil: "load" });
    const again = await offline.catch((error) => ({ error: error.message }));
    check("with the server gone the page starts again and draws", !again.error && near(again.readPixels ?? [], clear, 1),
      again.error ?? JSON.stringify(again.readPixels));
  } finally {
    await browser.close();
    server.kill();
    rmSync(profile, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.log(`not ok - the check could not run: ${error.stack ?? error}`);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
