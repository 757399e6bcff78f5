// The page's side of the browser build, run inside the game's module (kestmoor.js) before its main
// (app/Browser.h holds the game's side). Before main: the settings folder is mounted on the browser's
// IndexedDB and read in; a script the address names (input=) is fetched from this site into the one file
// the game reads; the console device that the trace (trace=console) writes to is made. While the game
// runs: hiding the page or the back gesture asks the game to pause.
"use strict";

Module.preRun = [].concat(Module.preRun || [], () => {
  // The same folders as app/Browser.h and app/WebQuery.h.
  const dataDir = "/kestmoor-data";
  const inputDir = "/kestmoor-input";
  const inputFile = `${inputDir}/script.json`;

  FS.mkdir(dataDir);
  FS.mount(IDBFS, {}, dataDir);
  addRunDependency("kestmoor-settings");
  FS.syncfs(true, (error) => {
    // Without IndexedDB (a private window of some browsers) the game runs on defaults, kept in memory.
    if (error) console.warn(`kestmoor: the stored settings could not be read: ${error}`);
    removeRunDependency("kestmoor-settings");
  });

  // Each line the trace writes goes to the console as "trace {...}".
  let line = [];
  FS.createDevice("/dev", "trace", null, (byte) => {
    if (byte === 10) {
      console.log(`trace ${UTF8ArrayToString(line, 0)}`);
      line = [];
    } else if (byte !== null && byte !== undefined) {
      line.push(byte);
    }
  });

  const script = new URLSearchParams(location.search).get("input");
  if (script) {
    // Only a file of this site: the address cannot make the game fetch from anywhere else.
    let url;
    try {
      url = new URL(script, location.href);
    } catch {
      url = null;
    }
    if (!url || url.origin !== location.origin) {
      abort(`input=${script}: not a file of this site`);
      return;
    }
    addRunDependency("kestmoor-input");
    fetch(url, { credentials: "same-origin", cache: "no-store" })
      .then((response) => {
        if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
        return response.arrayBuffer();
      })
      .then((bytes) => {
        FS.mkdir(inputDir);
        FS.writeFile(inputFile, new Uint8Array(bytes));
        removeRunDependency("kestmoor-input");
      })
      .catch((error) => abort(`input=${script} could not be fetched: ${error.message ?? error}`));
  }

  // Hiding the page (another app, the tab switched away) pauses the level; so does the phone's back
  // gesture or the browser's back button, which leaves the page no more: it pops the entry the page pushes
  // at the start, and the page pushes another for the next time.
  Module.kestmoorPauseRequested = false;
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") Module.kestmoorPauseRequested = true;
  });
  history.pushState({ kestmoor: true }, "");
  window.addEventListener("popstate", () => {
    Module.kestmoorPauseRequested = true;
    history.pushState({ kestmoor: true }, "");
  });
});
