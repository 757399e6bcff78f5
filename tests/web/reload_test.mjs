// The stored level survives the page: after the scripted win of level 1 the page is reloaded in the same
// browser profile, and the street opens at level 2 (one level won, six slots, the banner "Level No 2").
import { test } from "node:test";
import assert from "node:assert/strict";
import { withGame, gameUrl, quietly, until, storedSettingsText } from "./support.mjs";
import { firstLevelRun, runInPage, scriptedPhone } from "./street_run.mjs";

test("a win survives a reload of the page", async () => {
  await withGame(async ({ page, console, server }) => {
    const url = gameUrl(server, { ...firstLevelRun, trace: "console" });
    const won = await runInPage(page, console, url);
    assert.equal(won[0].game.levelNo, 0, "a new profile starts with nothing won");
    assert.equal(won[0].game.slots.length, 5, "level 1 has five slots");
    const win = won.find((line) => line.game?.win === true);
    assert.ok(win, "the script wins level 1");
    assert.equal(win.game.levelNo, 1, "the win stores one level won");

    // The page copies the settings into IndexedDB after each write, in the background: the reload comes
    // once the copy holds the win, as a player's would some time after it.
    await until("the win stored in IndexedDB", async () => {
      const text = await quietly(page, storedSettingsText);
      const stored = (() => { try { return JSON.parse(text); } catch { return null; } })();
      return { ok: stored?.ints?.["Level No."] === 1, stored: text };
    });

    const from = console.lines.length;
    const first = console.waitForTrace("the first frame after the reload", (line) => line.frame === 0, { from });
    const banner = console.waitForTrace('the banner "Level No 2"', (line) => line.game?.levelBanner === "Level No 2",
      { from, whileLines: true });
    await page.reload({ waitUntil: "load" });
    const start = (await first).game;
    assert.equal(start.levelNo, 1, "after the reload the stored number is the one won");
    assert.equal(start.slots.length, 6, "level 2 has six slots");
    await banner;
    assert.deepEqual(console.errors, [], "no error in the page");
  }, { viewport: scriptedPhone });
});
