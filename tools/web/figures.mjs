// The browser build's figures on this machine, printed as a table:
//
//   node tools/web/figures.mjs SITE NATIVE_EXE SCRIPTS_DIR [--runs N] [--frames N]
//
// - the download: the module's .wasm, .data and .js, each as built and at gzip -9, and their totals;
// - the time to the first frame in headless Chromium (a phone's viewport, a new profile each run, so
//   nothing is cached): from the start of the navigation to the page's "kestmoor: first frame" line, as the
//   page's own clock (performance.now) stamps it;
// - a street frame's CPU cost: the scripted first level (seed, input script) in the page, every frame timed
//   in the page around the browser's animation-frame callback that runs it, beside the native executable
//   with the same options measured in the same run (headless: the game without drawing; and in a window
//   under xvfb-run when there is one, drawing with Mesa's software GL), per frame as the difference of
//   an N-frame run and a 1-frame run, so the load is left out.
//
// Figures, not checks: they depend on the machine, so nothing here fails on a slow one. The targets (wasm
// and data under 10 MB at gzip, the first frame within 3 s) are printed beside them.

import { spawnSync } from "node:child_process";
import { readFileSync, existsSync, mkdtempSync, rmSync, symlinkSync } from "node:fs";
import { gzipSync, constants } from "node:zlib";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { launchBrowser, phonePage, startServer } from "./browser.mjs";

const [siteArg, exeArg, scriptsArg, ...rest] = process.argv.slice(2);
if (!siteArg || !exeArg || !scriptsArg) {
  console.error("usage: node tools/web/figures.mjs SITE NATIVE_EXE SCRIPTS_DIR [--runs N] [--frames N]");
  process.exit(2);
}
const option = (name, fallback) => {
  const i = rest.indexOf(name);
  return i >= 0 ? Number(rest[i + 1]) : fallback;
};
const site = resolve(siteArg);
const exe = resolve(exeArg);
const scripts = resolve(scriptsArg);
const runs = option("--runs", 3);
const frames = option("--frames", 700);
const street = { scene: "street", seed: 972590, input: "street_first_level.json" };
const firstFrameLine = "kestmoor: first frame";

const mb = (bytes) => (bytes / 1e6).toFixed(2);
const ms = (value) => (value >= 1 ? value.toFixed(2) : value.toPrecision(2));
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) / 2)];
};
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
};

function sizes() {
  console.log("download (MB, 1 MB = 10^6 bytes)      as built   gzip -9");
  let built = 0;
  let zipped = 0;
  let wasmAndData = 0;
  for (const name of ["kestmoor.wasm", "kestmoor.data", "kestmoor.js"]) {
    const path = join(site, name);
    if (!existsSync(path)) {
      console.log(`  ${name.padEnd(34)} missing`);
      continue;
    }
    const bytes = readFileSync(path);
    const gz = gzipSync(bytes, { level: constants.Z_BEST_COMPRESSION }).length;
    built += bytes.length;
    zipped += gz;
    if (!name.endsWith(".js")) wasmAndData += gz;
    console.log(`  ${name.padEnd(34)} ${mb(bytes.length).padStart(8)}  ${mb(gz).padStart(8)}`);
  }
  console.log(`  ${"total".padEnd(34)} ${mb(built).padStart(8)}  ${mb(zipped).padStart(8)}`);
  console.log(`  wasm + data at gzip -9: ${mb(wasmAndData)} MB (target: under 10 MB)`);
}

// A folder served as the host's root: the site at /game/, the input scripts at /scripts/.
async function serve() {
  const root = mkdtempSync(join(tmpdir(), "kestmoor-figures-"));
  symlinkSync(site, join(root, "game"));
  symlinkSync(scripts, join(root, "scripts"));
  const server = await startServer(root);
  return {
    game: `${server.address}game/`,
    stop: async () => {
      await server.stop();
      rmSync(root, { recursive: true, force: true });
    },
  };
}

// Stamps, in the page, the time of its first-frame line and of every animation-frame callback.
const instrument = (line) => {
  window.kestmoorFigures = { firstFrame: null, frames: [], starts: [] };
  const log = console.log.bind(console);
  console.log = (...args) => {
    if (window.kestmoorFigures.firstFrame === null && String(args[0]) === line) {
      window.kestmoorFigures.firstFrame = performance.now();
    }
    log(...args);
  };
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    const start = performance.now();
    window.kestmoorFigures.starts.push(start);
    try {
      callback(time);
    } finally {
      window.kestmoorFigures.frames.push(performance.now() - start);
    }
  });
};

// Opens `url` in a new browser, waits for the first frame and for `wait`, and resolves with the page's
// stamps; with `again`, then reloads the page once the service worker holds the build, and adds the
// stamps of that second start as `again`.
async function inPage(url, { wait, again = false } = {}) {
  const browser = await launchBrowser();
  try {
    const { page, console: pageConsole } = await phonePage(browser);
    await page.evaluateOnNewDocument(instrument, firstFrameLine);
    const first = pageConsole.waitForLine(firstFrameLine);
    await page.goto(url, { waitUntil: "load" });
    await first;
    if (wait) await wait(page, pageConsole);
    const figures = await page.evaluate(() => window.kestmoorFigures);
    if (again) {
      await page.evaluate(async () => navigator.serviceWorker.ready);
      const second = pageConsole.waitForLine(firstFrameLine, { from: pageConsole.lines.length });
      await page.reload({ waitUntil: "load" });
      await second;
      figures.again = await page.evaluate(() => window.kestmoorFigures);
    }
    pageConsole.close();
    return figures;
  } finally {
    await browser.close();
  }
}

async function firstFrames(server) {
  const cold = [];
  const warm = [];
  for (let i = 0; i < runs; ++i) {
    const figures = await inPage(server.game, { again: true });
    cold.push(figures.firstFrame);
    warm.push(figures.again.firstFrame);
  }
  const list = (times) => times.map((t) => t.toFixed(0)).join(", ");
  console.log(`first frame, headless Chromium, new profile (ms): ${list(cold)}; median ` +
    `${median(cold).toFixed(0)} (target: under 3000)`);
  console.log(`first frame again, the build kept by the service worker (ms): ${list(warm)}; median ` +
    `${median(warm).toFixed(0)}`);
}

function nativeSeconds(args) {
  const dir = mkdtempSync(join(tmpdir(), "kestmoor-figures-native-"));
  try {
    const full = [...args, "--data-dir", join(dir, "data"), "--size", "390x844", "--mute"];
    const start = process.hrtime.bigint();
    const run = spawnSync(full[0], full.slice(1), { encoding: "utf8", env: { ...process.env, SDL_AUDIODRIVER: "dummy" } });
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    if (run.status !== 0) throw new Error(`${full.join(" ")} exited ${run.status ?? run.signal}: ${run.stderr}`);
    return seconds;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// A native frame's cost: the N-frame run less the 1-frame run (the load and the start-up), over N - 1, each
// the quickest of the runs (what the machine's other work added least to).
function nativeFrameMs(launcher, mode) {
  const base = [...launcher, exe, ...mode, "--scene", street.scene, "--seed", String(street.seed), "--input",
    join(scripts, street.input)];
  const long = [];
  const short = [];
  for (let i = 0; i < Math.max(runs, 5); ++i) {
    short.push(nativeSeconds([...base, "--frames", "1"]));
    long.push(nativeSeconds([...base, "--frames", String(frames)]));
  }
  return (1000 * (Math.min(...long) - Math.min(...short))) / (frames - 1);
}

async function frameCosts(server) {
  const query = new URLSearchParams({ scene: street.scene, seed: String(street.seed), input: `/scripts/${street.input}`,
    frames: String(frames) });
  // Every frame the page ran, once the run's own frames are all in (any animation-frame callbacks after the
  // last are left out by taking the first `frames`).
  const page = await inPage(`${server.game}?${query}`, { wait: async (p) => {
    const deadline = Date.now() + 600_000;
    for (;;) {
      const count = await p.evaluate(() => window.kestmoorFigures.frames.length);
      if (count >= frames || Date.now() > deadline) break;
      await new Promise((done) => setTimeout(done, 500));
    }
  } });
  // The first frames load the level and compile shaders; the figure is for a frame of play.
  const played = page.frames.slice(60, frames);
  console.log(`street frame, CPU in the page (ms): median ${ms(median(played))}, 95th percentile ` +
    `${ms(percentile(played, 0.95))}, over ${played.length} frames of the scripted first level`);
  // The drawing itself runs in the browser's GPU process (here SwiftShader, on the CPU): the time from one
  // frame to the next is what the page waits for it.
  const starts = page.starts.slice(60, frames);
  const intervals = starts.slice(1).map((t, i) => t - starts[i]);
  console.log(`street frame to frame in the page (ms): median ${ms(median(intervals))} (the software GPU's ` +
    "drawing of the canvas at the phone's pixels included)");
  console.log(`street frame, native Release headless (ms): ${ms(nativeFrameMs([], ["--headless"]))} ` +
    `(the game without drawing; the quickest ${frames}-frame run less the quickest 1-frame run)`);
  const xvfb = spawnSync("sh", ["-c", "command -v xvfb-run"], { encoding: "utf8" }).stdout.trim();
  if (xvfb) {
    const drawn = nativeFrameMs([xvfb, "-a", "-s", "-screen 0 1280x1024x24"], []);
    console.log(`street frame, native Release in a window (ms): ${ms(drawn)} (xvfb-run, Mesa's software GL, ` +
      "drawing included)");
  }
}

async function main() {
  sizes();
  const server = await serve();
  try {
    await firstFrames(server);
    await frameCosts(server);
  } finally {
    await server.stop();
  }
}

main().catch((error) => {
  console.error(`figures: ${error.stack ?? error}`);
  process.exit(1);
});
