// What every browser test of the web build does: finds the site and the executable CTest names, serves the
// site beside the tests' input scripts, opens the game's page in a fresh browser on a phone, and runs the
// executable with the same options to compare with.
//
// Environment (set by tests/web/CMakeLists.txt):
//   KESTMOOR_WEB_SITE   the built site (build/web)
//   KESTMOOR_EXE        the test build's executable
//   KESTMOOR_TEST_DATA  tests/data (its scripts/ are served at /scripts/)
//   KESTMOOR_WEB_WAIT   the longest wait for one thing, in seconds (default 300)

import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, symlinkSync, readFileSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { launchBrowser, phonePage, startServer } from "../../tools/web/browser.mjs";

export * from "../../tools/web/browser.mjs";

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (CTest sets it; see tests/web/CMakeLists.txt)`);
  return value;
}

export const site = () => resolve(required("KESTMOOR_WEB_SITE"));
export const testData = () => resolve(required("KESTMOOR_TEST_DATA"));

// The console line the page writes once the game has drawn its first frame.
export const firstFrameLine = "kestmoor: first frame";

// A folder served as the host's root: the site at /game/ (a folder of the host, as on a static host) and
// the tests' input scripts at /scripts/, so a script's address is on the page's own origin.
export async function serveGame() {
  const root = mkdtempSync(join(tmpdir(), "kestmoor-web-root-"));
  symlinkSync(site(), join(root, "game"));
  symlinkSync(join(testData(), "scripts"), join(root, "scripts"));
  const server = await startServer(root);
  const stop = server.stop;
  return {
    ...server,
    game: `${server.address}game/`,
    stop: async () => {
      await stop();
      rmSync(root, { recursive: true, force: true });
    },
  };
}

// The page's address with the game's options (scene, seed, input, frames, trace): an input script is named
// by its file under tests/data/scripts.
export function gameUrl(server, options = {}) {
  const query = new URLSearchParams();
  for (const [key, value] of Object.entries(options)) {
    if (value === undefined) continue;
    query.set(key, key === "input" ? `/scripts/${value}` : String(value));
  }
  const text = query.toString();
  return text ? `${server.game}?${text}` : server.game;
}

// Runs `body({ browser, page, console, server })` with the game served and a fresh browser on a phone (or
// `viewport`), and always cleans up; the page's errors are kept on `console.errors`.
export async function withGame(body, { viewport } = {}) {
  const server = await serveGame();
  let browser;
  let pageConsole;
  try {
    browser = await launchBrowser();
    const { page, console } = await phonePage(browser, viewport);
    pageConsole = console;
    return await body({ browser, page, console, server });
  } finally {
    pageConsole?.close();
    if (browser) await browser.close();
    await server.stop();
  }
}

// The executable headless with the page's options (scene, seed, input script, frames) and the phone's size,
// from an empty settings folder; its trace, parsed.
export function runExecutable({ scene, seed, input, frames, size = "390x844" }) {
  const exe = required("KESTMOOR_EXE");
  const dir = mkdtempSync(join(tmpdir(), "kestmoor-web-native-"));
  try {
    const trace = join(dir, "trace.jsonl");
    const args = ["--headless", "--mute", "--scene", scene, "--frames", String(frames), "--trace", trace,
      "--data-dir", join(dir, "data"), "--size", size];
    if (seed !== undefined) args.push("--seed", String(seed));
    if (input) args.push("--input", join(testData(), "scripts", input));
    const run = spawnSync(exe, args, { encoding: "utf8", maxBuffer: 64 << 20 });
    if (run.status !== 0 || !existsSync(trace)) {
      throw new Error(`${exe} ${args.join(" ")} exited ${run.status ?? run.signal}: ${run.stderr}`);
    }
    return readFileSync(trace, "utf8").split("\n").filter(Boolean).map((line) => JSON.parse(line));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
