// A scripted run of the street's first level, in the page and in the executable, with the same scene, seed
// and input script: both win, and with the same happenings (the player's events, the clips, the log lines,
// the ads and the level's flow) in the same order, each within a frame of the executable's.
import { test } from "node:test";
import assert from "node:assert/strict";
import { withGame, gameUrl, runExecutable } from "./support.mjs";
import { happenings, compareHappenings } from "./happenings.mjs";
import { firstLevelRun, runInPage, scriptedPhone } from "./street_run.mjs";

test("a scripted win of level 1 in the page happens as in the executable", async (t) => {
  const native = runExecutable(firstLevelRun);
  const expected = happenings(native);
  assert.ok(expected.some((h) => h.name === "win true"), "the executable wins with this script");

  await withGame(async ({ page, console, server }) => {
    const web = await runInPage(page, console, gameUrl(server, { ...firstLevelRun, trace: "console" }));
    assert.equal(web.length, firstLevelRun.frames, "a trace line per frame");
    const result = compareHappenings(expected, happenings(web));
    const summary = `${result.count} happenings; the largest frame difference ${result.largestFrameDifference}`;
    t.diagnostic(summary);
    assert.ok(result.same, `${summary}\n${result.problems.join("\n")}`);
    assert.deepEqual(console.errors, [], "no error in the page");
  }, { viewport: scriptedPhone });
});
