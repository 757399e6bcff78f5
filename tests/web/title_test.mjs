// The game's page on a phone: it loads, the loading screen goes, and the title screen is drawn: the street
// behind the name and the menu, a picture of many colours rather than a blank or flat canvas, with no error
// in the page.
import { test } from "node:test";
import assert from "node:assert/strict";
import { withGame, gameUrl, firstFrameLine, quietly, until } from "./support.mjs";
import { titlePicture } from "./screens.mjs";

test("the page loads and draws the title screen", async (t) => {
  await withGame(async ({ browser, page, console, server }) => {
    const first = console.waitForLine(firstFrameLine);
    await page.goto(gameUrl(server, { trace: "console" }), { waitUntil: "load" });
    await first;
    await console.waitForTrace("the title's menu on screen", (line) => line.game?.panel === "title");

    const picture = await until("a drawn title screen", () => titlePicture(page),
      { describe: (p) => `${p.colours} colours, the commonest ${(100 * p.topShare).toFixed(1)}%` });
    t.diagnostic(`the title: ${picture.width}x${picture.height} pixels, ${picture.colours} colours, ` +
      `the commonest ${(100 * picture.topShare).toFixed(1)}%`);
    assert.deepEqual([picture.width, picture.height], [390 * 3, 844 * 3], "the canvas at the phone's pixels");
    assert.ok(picture.band, "the focused (gold) Play button is on screen");

    const loading = await quietly(page, `document.getElementById("status").classList.contains("hidden")`);
    assert.ok(loading, "the loading screen is gone");
    assert.deepEqual(console.errors, [], "no error in the page");
  });
});
