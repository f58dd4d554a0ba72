// Before the game starts: its content is packed under /game/data, the
// working directory; the progress, the high scores, the player's token for the
// online records and the player's own levels (levels/, the editor's) are links
// into /saves, a folder kept in the browser's storage (IndexedDB) and read back
// from it first. The game's saves reach the storage as they are written: every
// fsync of a file or a folder there syncs the folder (emscripten's IDBFS under
// ASYNCIFY), so the rename that replaces a save lands in one transaction with
// the temporary file's removal. Without storage the saves stay in memory until
// the page is closed.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  function say(text) {
    if (typeof zyndraxPage != 'undefined') zyndraxPage.say('storage', text);
  }
  var noStorage = 'This browser gives the page no storage: progress and high scores are kept ' +
                  'only until the page is closed.';
  ['/game', '/game/data', '/saves'].forEach(function (folder) {
    try {
      FS.mkdir(folder);
    } catch (e) {}
  });
  ['progress.dat', 'highscores.dat', 'board-token'].forEach(function (name) {
    FS.symlink('/saves/' + name, '/game/data/' + name);
  });
  // The levels made in the editor are kept in the storage too.
  FS.symlink('/saves/levels', '/game/levels');
  function levelsFolder() {
    try {
      FS.mkdir('/saves/levels');
    } catch (e) {}
  }
  FS.chdir('/game');
  // Mounting without IndexedDB would stop the whole program.
  var storage = null;
  try {
    storage = window.indexedDB;
  } catch (e) {}
  if (!storage) {
    say(noStorage);
    levelsFolder();
    return;
  }
  FS.mount(IDBFS, {}, '/saves');
  addRunDependency('zyndrax-saves');
  FS.syncfs(true, function (error) {
    if (error) say(noStorage);
    levelsFolder();
    removeRunDependency('zyndrax-saves');
  });
});
