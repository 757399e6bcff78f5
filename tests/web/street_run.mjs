// The scripted street run the browser tests play: the first level, won with the keyboard and controller
// script (over the barrier, a pepper eaten, under the roadworks board, to the goal) from a fixed seed whose
// first draw is the level the script knows. The goal is reached at frame 673; the run ends half a second
// later (the script goes on past the goal, but every frame costs the browser's software GPU dearly).
import { firstFrameLine, phone } from "./support.mjs";

export const firstLevelRun = { scene: "street", seed: 972590, input: "street_first_level.json", frames: 700 };

// The phone of these runs: the same screen in CSS pixels (the layout, and so the run, is the same), at one
// device pixel per CSS pixel. The browser draws with a software GPU, and at three device pixels per CSS
// pixel (nine times the pixels) each frame took about four times as long; these runs are about the trace
// and the storage, not the picture.
export const scriptedPhone = { ...phone, deviceScaleFactor: 1 };

// Opens `url` (a scripted run with trace=console) in the page and resolves with its trace lines, once the
// last frame's line is in: however long the run takes, as long as its lines keep coming.
export async function runInPage(page, console, url, { frames = firstLevelRun.frames } = {}) {
  const from = console.lines.length;
  const first = console.waitForLine(firstFrameLine, { from });
  await page.goto(url, { waitUntil: "load" });
  await first;
  await console.waitForTrace(`the trace of frame ${frames - 1}`, (line) => line.frame === frames - 1,
    { from, whileLines: true });
  return console.traces(from);
}
