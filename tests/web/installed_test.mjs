// The game as an installed app: the page's manifest parses and names the game, full screen in any
// orientation, with icons that load at their stated sizes; Chromium finds the page installable; the service
// worker registers and controls the reloaded page; and with the server stopped the page starts again from
// the worker's copy and draws the title.
import { test } from "node:test";
import assert from "node:assert/strict";
import { withGame, gameUrl, firstFrameLine, until } from "./support.mjs";
import { titlePicture } from "./screens.mjs";

async function started(page, console, load) {
  const from = console.lines.length;
  const first = console.waitForLine(firstFrameLine, { from });
  const title = console.waitForTrace("the title's menu", (line) => line.game?.panel === "title", { from });
  await load();
  await first;
  await title;
}

test("the page installs, and starts again with the server stopped", async (t) => {
  await withGame(async ({ browser, page, console, server }) => {
    const url = gameUrl(server, { trace: "console" });
    await started(page, console, () => page.goto(url, { waitUntil: "load" }));

    const cdp = await page.createCDPSession();
    const manifest = await cdp.send("Page.getAppManifest");
    assert.deepEqual(manifest.errors, [], "the manifest parses without errors");
    const parsed = JSON.parse(manifest.data);
    assert.equal(parsed.name, "Kestmoor");
    assert.equal(parsed.display, "fullscreen");
    assert.equal(parsed.orientation, "any");
    assert.ok((parsed.icons ?? []).length >= 2, "icons for the home screen");
    const base = new URL(manifest.url);
    const icons = await page.evaluate(async (list) => Promise.all(list.map(async (icon) => {
      const response = await fetch(icon.src);
      if (!response.ok) return { src: icon.src, loaded: `HTTP ${response.status}` };
      const bitmap = await createImageBitmap(await response.blob());
      return { src: icon.src, loaded: `${bitmap.width}x${bitmap.height}`, stated: icon.sizes };
    })), (parsed.icons ?? []).map((icon) => ({ ...icon, src: new URL(icon.src, base).href })));
    for (const icon of icons) assert.equal(icon.loaded, icon.stated, `the icon ${icon.src} at its stated size`);
    const installability = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installability.installabilityErrors, [], "Chromium finds the page installable");

    const worker = await page.evaluate(async () => (await navigator.serviceWorker.ready).active?.state ?? "none");
    assert.equal(worker, "activated", "the service worker is active");
    await started(page, console, () => page.reload({ waitUntil: "load" }));
    const controlled = await page.evaluate(() => navigator.serviceWorker.controller !== null);
    assert.ok(controlled, "the reloaded page is served by the service worker");

    await server.stop();
    const unreachable = await page.evaluate(async (address) => {
      try {
        await fetch(address, { cache: "no-store", mode: "no-cors" });
        return false;
      } catch {
        return true;
      }
    }, `${server.address}scripts/`);
    assert.ok(unreachable, "the server is gone");
    await started(page, console, () => page.reload({ waitUntil: "load" }));
    const picture = await until("the title drawn offline", () => titlePicture(page),
      { describe: (p) => `${p.colours} colours` });
    t.diagnostic(`offline, the title: ${picture.colours} colours`);
    assert.deepEqual(console.errors, [], "no error in the page");
  });
});
