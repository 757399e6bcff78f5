// The happenings of a run, read from its trace (one JSON object per frame, the executable's --trace format,
// or the page's "trace {json}" console lines), and the comparison of two runs' happenings.
//
// A happening is what a trace line marks as having happened in its frame, rather than the state it
// describes: the player's events ("OnJump", "state:FallPlayerState"), the clips started, the game's log lines
// and ads asked for, and the changes of the level's flow (the win and game-over panels, the stored level
// number, the scene, the menu panel, pause). Positions and speeds are left out: they may differ in the last
// bits between builds, and the happenings show whether that changed the run.

// The happenings of each frame, in the order the trace lists them: [{frame, name}].
export function happenings(trace) {
  const out = [];
  let previous = null;
  for (const line of trace) {
    const frame = line.frame;
    const add = (name) => out.push({ frame, name });
    for (const event of line.events ?? []) add(`event ${event}`);
    for (const sound of line.sounds ?? []) add(`sound ${sound}`);
    const game = line.game ?? {};
    for (const text of game.log ?? []) add(`log ${text}`);
    for (const ad of game.ads ?? []) add(`ad ${ad}`);
    const was = previous ?? {};
    const wasGame = was.game ?? {};
    if (line.scene !== was.scene) add(`scene ${line.scene}`);
    for (const field of ["levelNo", "win", "gameOver", "panel", "paused"]) {
      if (field in game && game[field] !== wasGame[field]) add(`${field} ${JSON.stringify(game[field])}`);
    }
    previous = line;
  }
  return out;
}

// Compares the happenings of a run with those of the reference run: the same happenings in the same order,
// each within `slack` frames of the reference's. Returns { same, problems, largestFrameDifference, count }:
// `problems` names the first differences (at most `report` of them).
export function compareHappenings(reference, run, { slack = 1, report = 10 } = {}) {
  const problems = [];
  let largest = 0;
  const count = Math.min(reference.length, run.length);
  let i = 0;
  for (; i < count && problems.length < report; ++i) {
    const want = reference[i];
    const got = run[i];
    if (want.name !== got.name) {
      problems.push(`happening ${i}: "${want.name}" at frame ${want.frame} expected, ` +
        `"${got.name}" at frame ${got.frame} happened`);
      // Past a missing or extra happening every later one would differ: one report says it.
      break;
    }
    const difference = Math.abs(want.frame - got.frame);
    largest = Math.max(largest, difference);
    if (difference > slack) {
      problems.push(`happening ${i} "${want.name}": at frame ${got.frame}, expected ${want.frame} ` +
        `(${difference} frames apart, more than ${slack})`);
    }
  }
  if (problems.length === 0 && reference.length !== run.length) {
    const longer = reference.length > run.length ? reference : run;
    const extra = longer[count];
    problems.push(reference.length > run.length
      ? `the run ends after ${run.length} happenings; the next expected is "${extra.name}" at frame ${extra.frame}`
      : `the run has ${run.length - count} more happenings than expected, from "${extra.name}" at frame ${extra.frame}`);
  }
  return { same: problems.length === 0, problems, largestFrameDifference: largest, count: reference.length };
}
