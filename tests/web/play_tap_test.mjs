// A finger on the title's Play button starts the street at the first level (nothing stored yet in a new
// browser): the trace says the street is laid out for level 1, and the screen shows something else than
// the title.
import { test } from "node:test";
import assert from "node:assert/strict";
import { withGame, gameUrl, firstFrameLine, canvasPicture, pictureDistance, until } from "./support.mjs";
import { titlePicture, drawn } from "./screens.mjs";

// The street's first level lays out five trap slots.
const firstLevelSlots = 5;

test("a tap on Play starts the street at level 1", async (t) => {
  await withGame(async ({ browser, page, console, server }) => {
    const first = console.waitForLine(firstFrameLine);
    await page.goto(gameUrl(server, { trace: "console" }), { waitUntil: "load" });
    await first;
    const title = await console.waitForTrace("the title's menu on screen", (line) => line.game?.panel === "title");
    const before = await until("a drawn title screen", () => titlePicture(page),
      { describe: (p) => `${p.colours} colours, Play at ${JSON.stringify(p.band)}` });

    const tapped = console.lines.length;
    await page.touchscreen.tap(Math.round(before.band.x), Math.round(before.band.y));
    t.diagnostic(`Play found at ${Math.round(before.band.x)}, ${Math.round(before.band.y)} (CSS pixels)`);

    // The frame of the load has the new scene's objects but neither the player nor the trap row yet: the
    // level's builder lays it out in the next frame.
    const street = await console.waitForTrace("the street laid out after the tap",
      (line) => line.scene !== title.scene && line.player && line.game?.slots?.length > 0, { from: tapped });
    assert.equal(street.game.levelNo, 0, "nothing won yet: the first level");
    assert.equal(street.game.slots.length, firstLevelSlots, "the first level's slots");
    assert.equal(street.game.panel, "", "no menu over the level");
    // The banner types out the level's number as the level opens.
    await console.waitForTrace('the banner "Level No 1"', (line) => line.game?.levelBanner === "Level No 1",
      { from: tapped });

    const after = await until("the street on screen instead of the title", async () => {
      const picture = await canvasPicture(page);
      const distance = pictureDistance(before, picture);
      return { ok: drawn(picture) && distance >= 20, distance, colours: picture.colours };
    });
    t.diagnostic(`the screen changed by ${after.distance.toFixed(1)} of 255 on average`);
    assert.deepEqual(console.errors, [], "no error in the page");
  });
});
