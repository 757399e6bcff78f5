// The browser build's pictures for docs/: the site served on 127.0.0.1 and opened in the system's headless
// Chromium as a phone held upright (390 x 844 CSS pixels at a device pixel ratio of 2, touch), the title,
// a finger on Play, the street running, then the phone turned on its side.
//
//   node tools/web/gallery.mjs SITE DOCS     (scripts/web gallery)
//
// Writes web_390x844_title.png, web_390x844_street.png and web_844x390_street.png into DOCS. The street is
// taken a second of frames after it is laid out, and again a second after the turn, as the trace says.

import { join } from "node:path";
import { launchBrowser, startServer, phonePage, canvasPicture, until } from "./browser.mjs";

const [site, docs] = process.argv.slice(2);
if (!site || !docs) {
  console.error("usage: node tools/web/gallery.mjs SITE DOCS");
  process.exit(2);
}

const upright = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const onItsSide = { ...upright, width: 844, height: 390 };
// A focused menu button's gold: Play, focused when the title opens.
const gold = { colour: [255, 219, 92], tolerance: 12 };
const second = 60; // frames

// Resolves once `frames` more trace lines (one a frame) have come after line `from`.
function framesAfter(pageConsole, from, frames) {
  let seen = 0;
  return pageConsole.waitFor(`${frames} frames`, (line, index) => index >= from && line.startsWith("trace ") &&
    ++seen >= frames, { from });
}

async function shoot(page, name) {
  const path = join(docs, name);
  await page.screenshot({ path });
  console.log(`gallery: ${path}`);
}

const server = await startServer(site);
const browser = await launchBrowser();
try {
  const { page, console: pageConsole } = await phonePage(browser, upright);
  await page.goto(`${server.address}?trace=console`, { waitUntil: "load" });
  await pageConsole.waitForTrace("the title's menu", (line) => line.game?.panel === "title");
  const title = await until("the title drawn with Play lit", async () => {
    const picture = await canvasPicture(page, { band: gold });
    return { ...picture, ok: picture.band !== null && picture.band.width >= upright.width / 3 };
  });
  await shoot(page, "web_390x844_title.png");

  const tapped = pageConsole.lines.length;
  await page.touchscreen.tap(Math.round(title.band.x), Math.round(title.band.y));
  await pageConsole.waitForTrace("the street laid out", (line) => line.player && line.game?.slots?.length > 0,
    { from: tapped });
  await framesAfter(pageConsole, pageConsole.lines.length, second);
  await shoot(page, "web_390x844_street.png");

  await page.setViewport(onItsSide);
  await framesAfter(pageConsole, pageConsole.lines.length, second);
  await shoot(page, "web_844x390_street.png");
  if (pageConsole.errors.length) throw new Error(`the page failed: ${pageConsole.errors.join("; ")}`);
  pageConsole.close();
} finally {
  await browser.close();
  await server.stop();
}
