// What the browser tests and figures of the web build share: the system's Chromium, headless, driven through
// puppeteer-core (nothing downloaded: it launches /usr/bin/chromium), the site served on 127.0.0.1, a phone
// held upright, and the page's console read as it comes.
//
// Every wait here is for a condition (a console line, a page state) with a generous limit: the browser runs
// on a software GPU, and on a busy two-core machine the module takes a long time to compile and start.

import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import { decodePng } from "./png.mjs";

export { puppeteer };

const here = dirname(fileURLToPath(import.meta.url));

// How long one wait lasts at most, in seconds (KESTMOOR_WEB_WAIT overrides): minutes, since a slow machine
// compiles the module slowly and draws every frame in software.
export const waitLimitMs = 1000 * Number(process.env.KESTMOOR_WEB_WAIT || 300);

// A phone held upright: 390 x 844 CSS pixels at a device pixel ratio of 3, a touch screen.
export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// Chromium headless on the software GPU (SwiftShader behind ANGLE); as root its sandbox cannot start. Web
// audio plays without a gesture, so a page that is never touched runs its sound as a played one does.
export const chromiumArgs = [
  "--headless=new",
  "--use-angle=swiftshader",
  "--enable-unsafe-swiftshader",
  "--no-sandbox",
  "--autoplay-policy=no-user-gesture-required",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
  "--disable-quic",
  // A page in a tab that is not shown still gets its frames.
  "--disable-background-timer-throttling",
  "--disable-renderer-backgrounding",
  "--disable-backgrounding-occluded-windows",
];

export function findChromium() {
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

// A browser with a profile of its own, made empty for it and removed when it closes: what one page stores
// (IndexedDB, the service worker, its caches) lives as long as this browser and no longer.
export async function launchBrowser({ args = chromiumArgs } = {}) {
  const profile = mkdtempSync(join(tmpdir(), "kestmoor-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: false, // the arguments above carry --headless=new
    userDataDir: profile,
    args,
    protocolTimeout: waitLimitMs,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try {
      await close();
    } finally {
      rmSync(profile, { recursive: true, force: true });
    }
  };
  return browser;
}

// tools/web/serve.py serving `root` on a free port of 127.0.0.1; resolves to { address, stop } once the
// server listens. stop() ends it and resolves once it has exited.
export function startServer(root) {
  return new Promise((resolveServer, reject) => {
    const server = spawn("python3", [join(here, "serve.py"), resolve(root), "--quiet"], {
      stdio: ["ignore", "pipe", "inherit"],
    });
    const exited = new Promise((done) => server.once("exit", done));
    server.on("error", reject);
    server.stdout.setEncoding("utf8");
    server.stdout.once("data", (line) => resolveServer({
      address: line.trim(),
      stop: async () => {
        if (server.exitCode === null && server.signalCode === null) server.kill();
        await exited;
      },
    }));
    server.once("exit", (code) => reject(new Error(`serve.py exited (${code}) before it listened`)));
  });
}

// The page's console lines and errors, kept from the moment the page is made; waits are for a line that
// passes a test, counting lines already seen when `from` says so.
export class Console {
  constructor(page) {
    this.lines = [];
    this.errors = [];
    this.waiters = new Set();
    page.on("console", (message) => this.add(message.text()));
    page.on("pageerror", (error) => {
      const text = error.message ?? String(error);
      this.errors.push(text);
      this.add(`page error: ${text}`);
      // Nothing waited for comes after the page has failed: every wait ends now, saying why.
      for (const waiter of [...this.waiters]) waiter.fail(new Error(`the page failed: ${text}`));
    });
  }

  add(text) {
    this.lines.push(text);
    for (const waiter of [...this.waiters]) {
      waiter(text, this.lines.length - 1);
      if (waiter.whileLines && this.waiters.has(waiter)) waiter.arm();
    }
  }

  // Resolves with the first line at index `from` or later that `accept` takes (it may return a value other
  // than true: that is what resolves); rejects after the wait limit, naming `what` and the last lines.
  // With `whileLines`, the limit counts from the page's last console line instead: for the end of a long
  // run that keeps writing (a trace line per frame), however slowly the machine runs it.
  waitFor(what, accept, { from = this.lines.length, limitMs = waitLimitMs, whileLines = false } = {}) {
    for (let i = from; i < this.lines.length; ++i) {
      const taken = accept(this.lines[i], i);
      if (taken) return Promise.resolve(taken === true ? this.lines[i] : taken);
    }
    return new Promise((resolveLine, reject) => {
      const waiter = (text, index) => {
        if (index < from) return;
        const taken = accept(text, index);
        if (!taken) return;
        clearTimeout(waiter.timer);
        this.waiters.delete(waiter);
        resolveLine(taken === true ? text : taken);
      };
      waiter.fail = (error) => {
        clearTimeout(waiter.timer);
        this.waiters.delete(waiter);
        reject(new Error(`${what}: ${error.message}; the last console lines:\n  ` +
          this.lines.slice(-15).map((line) => (line.length > 200 ? `${line.slice(0, 200)}...` : line)).join("\n  ")));
      };
      waiter.arm = () => {
        clearTimeout(waiter.timer);
        waiter.timer = setTimeout(() => waiter.fail(new Error(whileLines
          ? `not seen, and no console line for ${limitMs / 1000} s`
          : `not seen within ${limitMs / 1000} s`)), limitMs);
      };
      waiter.whileLines = whileLines;
      waiter.arm();
      this.waiters.add(waiter);
    });
  }

  // Gives up every wait still open (their promises stay pending): the page is done with.
  close() {
    for (const waiter of this.waiters) clearTimeout(waiter.timer);
    this.waiters.clear();
  }

  // A line that is exactly `text`.
  waitForLine(text, options) {
    return this.waitFor(`the console line "${text}"`, (line) => line === text, options);
  }

  // The trace lines ("trace {json}") from index `from` on, parsed.
  traces(from = 0) {
    const out = [];
    for (let i = from; i < this.lines.length; ++i) {
      const line = this.lines[i];
      if (line.startsWith("trace ")) out.push(JSON.parse(line.slice("trace ".length)));
    }
    return out;
  }

  // The first trace line at `from` or later whose parsed value `accept` takes.
  waitForTrace(what, accept, options) {
    return this.waitFor(what, (line) => {
      if (!line.startsWith("trace ")) return false;
      const trace = JSON.parse(line.slice("trace ".length));
      return accept(trace) ? trace : false;
    }, options);
  }
}

// An expression that the page evaluates to the settings file's text as the page's IndexedDB holds it, or
// null: the game's settings folder, /kestmoor-data, is mounted there (IDBFS: one database per mounted
// folder, one record per file).
export const storedSettingsText = `new Promise((done) => {
  const open = indexedDB.open("/kestmoor-data");
  open.onerror = () => done(null);
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains("FILE_DATA")) { db.close(); done(null); return; }
    const get = db.transaction("FILE_DATA").objectStore("FILE_DATA").get("/kestmoor-data/settings.json");
    get.onsuccess = () => {
      db.close();
      done(get.result && get.result.contents ? new TextDecoder().decode(get.result.contents) : null);
    };
    get.onerror = () => { db.close(); done(null); };
  };
})`;

// A new page in the phone's shape (or `viewport`) with its console collected.
export async function phonePage(browser, viewport = phone) {
  const page = await browser.newPage();
  const console_ = new Console(page);
  await page.setViewport(viewport);
  return { page, console: console_ };
}

// Evaluates an expression in the page as the page itself would, not as a user gesture (as puppeteer's
// page.evaluate does), and returns its value.
export async function quietly(page, expression) {
  const cdp = await page.createCDPSession();
  try {
    const { result, exceptionDetails } = await cdp.send("Runtime.evaluate", {
      expression, returnByValue: true, awaitPromise: true, userGesture: false,
    });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text}`);
    return result.value;
  } finally {
    await cdp.detach();
  }
}

// What a screenshot of the canvas shows: its size in device pixels, how many distinct colours, the share of
// the most common one, and a coarse fingerprint (the mean colour of each cell of an 8 x 8 grid) for telling
// two pictures apart. With `band` ({colour: [r, g, b], tolerance}) also `band`: the middle, in the page's
// CSS pixels, of the widest block of that colour (the rows whose longest run of it is at least 80% of the
// longest run of all), as a button of that colour is found by eye; null when there is none.
export async function canvasPicture(page, { selector = "#canvas", band = null } = {}) {
  const element = await page.$(selector);
  if (!element) throw new Error(`no ${selector} in the page`);
  const png = Buffer.from(await element.screenshot({ encoding: "binary" }));
  const { width, height, rgba } = decodePng(png);
  const counts = new Map();
  const grid = 8;
  const cells = Array.from({ length: grid * grid }, () => [0, 0, 0, 0]);
  for (let y = 0; y < height; ++y) {
    const row = Math.floor((y * grid) / height) * grid;
    for (let x = 0; x < width; ++x) {
      const i = 4 * (y * width + x);
      const key = (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2];
      counts.set(key, (counts.get(key) ?? 0) + 1);
      const cell = cells[row + Math.floor((x * grid) / width)];
      cell[0] += rgba[i];
      cell[1] += rgba[i + 1];
      cell[2] += rgba[i + 2];
      cell[3] += 1;
    }
  }
  let most = 0;
  for (const n of counts.values()) most = Math.max(most, n);
  let found = null;
  if (band) {
    const near = (i) => band.colour.every((v, c) => Math.abs(rgba[i + c] - v) <= band.tolerance);
    const runs = [];
    for (let y = 0; y < height; ++y) {
      let best = { length: 0, from: 0 };
      for (let x = 0, from = 0; x <= width; ++x) {
        if (x < width && near(4 * (y * width + x))) continue;
        if (x - from > best.length) best = { length: x - from, from };
        from = x + 1;
      }
      runs.push({ ...best, y });
    }
    const longest = Math.max(...runs.map((r) => r.length));
    if (longest > 0) {
      // Device pixels of the screenshot to the page's CSS pixels, from the element's box.
      const box = await element.boundingBox();
      const scale = box.width / width;
      const rows = runs.filter((r) => r.length >= 0.8 * longest);
      const mean = (f) => rows.reduce((sum, r) => sum + f(r), 0) / rows.length;
      found = {
        x: box.x + scale * mean((r) => r.from + r.length / 2),
        y: box.y + scale * mean((r) => r.y + 0.5),
        width: scale * longest,
        height: scale * rows.length,
      };
    }
  }
  return {
    width,
    height,
    colours: counts.size,
    topShare: most / (width * height),
    cells: cells.map(([r, g, b, n]) => [r / n, g / n, b / n]),
    band: found,
    png,
  };
}

// How far apart two pictures' fingerprints are: the mean over the grid's cells of the largest channel
// difference, 0 to 255.
export function pictureDistance(a, b) {
  let sum = 0;
  for (let i = 0; i < a.cells.length; ++i)
    sum += Math.max(...a.cells[i].map((v, c) => Math.abs(v - b.cells[i][c])));
  return sum / a.cells.length;
}

// Asks `probe` again (every `everyMs`) until its answer has `ok` true, and resolves with that answer;
// rejects after the wait limit with `what` and what `describe` makes of the last answer. For page states that
// no console line announces, such as what the screen shows.
export async function until(what, probe, { limitMs = waitLimitMs, everyMs = 250, describe = JSON.stringify } = {}) {
  const end = Date.now() + limitMs;
  for (;;) {
    const answer = await probe();
    if (answer.ok) return answer;
    if (Date.now() >= end) throw new Error(`${what}: not so within ${limitMs / 1000} s; last: ${describe(answer)}`);
    await new Promise((done) => setTimeout(done, everyMs));
  }
}
