// The reading of happenings from trace lines and their comparison, on small hand-made traces: what the
// browser's scripted run is held to against the executable's.
import { test } from "node:test";
import assert from "node:assert/strict";
import { happenings, compareHappenings } from "./happenings.mjs";

// Three frames of a street level: a jump with its clip, then the goal (the panel, the stored number, the ad).
const street = [
  { frame: 0, scene: 1, sounds: [], events: [], game: { levelNo: 0, win: false, gameOver: false, ads: ["banner"], log: [] } },
  { frame: 1, scene: 1, sounds: ["jump"], events: ["OnJump", "OnGroundExit"], game: { levelNo: 0, win: false, gameOver: false, ads: [], log: [] } },
  { frame: 2, scene: 1, sounds: [], events: [], game: { levelNo: 1, win: true, gameOver: false, ads: ["interstitial"], log: ["Size Increas"] } },
];

test("a trace's happenings, frame by frame, in the order of the line", () => {
  assert.deepEqual(happenings(street), [
    { frame: 0, name: "ad banner" },
    { frame: 0, name: "scene 1" },
    { frame: 0, name: "levelNo 0" },
    { frame: 0, name: "win false" },
    { frame: 0, name: "gameOver false" },
    { frame: 1, name: "event OnJump" },
    { frame: 1, name: "event OnGroundExit" },
    { frame: 1, name: "sound jump" },
    { frame: 2, name: "log Size Increas" },
    { frame: 2, name: "ad interstitial" },
    { frame: 2, name: "levelNo 1" },
    { frame: 2, name: "win true" },
  ]);
});

test("a state that stays is no happening; a line without a game part has none of its fields", () => {
  const still = [
    { frame: 0, scene: 2, game: { panel: "title", paused: false } },
    { frame: 1, scene: 2, game: { panel: "title", paused: false } },
    { frame: 2, scene: 2 },
  ];
  assert.deepEqual(happenings(still).map((h) => h.name), ["scene 2", "panel \"title\"", "paused false"]);
});

const h = (frame, name) => ({ frame, name });
const reference = [h(10, "event OnJump"), h(10, "sound jump"), h(40, "event OnGroundEnter"), h(90, "win true")];

const cases = [
  { name: "the same run", run: reference, same: true, largest: 0 },
  {
    name: "every happening a frame late",
    run: reference.map((x) => h(x.frame + 1, x.name)),
    same: true,
    largest: 1,
  },
  {
    name: "one happening two frames late",
    run: [reference[0], reference[1], h(42, "event OnGroundEnter"), reference[3]],
    same: false,
    problem: /"event OnGroundEnter": at frame 42, expected 40/,
  },
  {
    name: "a happening missing in the middle",
    run: [reference[0], reference[1], reference[3]],
    same: false,
    problem: /happening 2: "event OnGroundEnter" at frame 40 expected, "win true" at frame 90 happened/,
  },
  {
    name: "the last happening missing",
    run: reference.slice(0, 3),
    same: false,
    problem: /ends after 3 happenings; the next expected is "win true"/,
  },
  {
    name: "one more happening at the end",
    run: [...reference, h(95, "ad interstitial")],
    same: false,
    problem: /1 more happenings than expected, from "ad interstitial"/,
  },
  {
    name: "two happenings of a frame swapped",
    run: [reference[1], reference[0], reference[2], reference[3]],
    same: false,
    problem: /happening 0: "event OnJump"/,
  },
];

for (const c of cases) {
  test(`compare: ${c.name}`, () => {
    const result = compareHappenings(reference, c.run);
    assert.equal(result.same, c.same, result.problems.join("; "));
    if ("largest" in c) assert.equal(result.largestFrameDifference, c.largest);
    if (c.problem) assert.match(result.problems.join("\n"), c.problem);
  });
}
