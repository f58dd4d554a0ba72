// Before the game starts: its content is packed under /game/data, the
// working directory; the progress and the high scores are links into /saves,
// a folder kept in the browser's storage (IndexedDB) and read back from it
// first. Without storage the saves stay in memory until the page is closed.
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
  ['progress.dat', 'highscores.dat'].forEach(function (name) {
    FS.symlink('/saves/' + name, '/game/data/' + name);
  });
  FS.chdir('/game');
  Module.zyndraxStorage = false;
  // Mounting without IndexedDB would stop the whole program.
  var storage = null;
  try {
    storage = window.indexedDB;
  } catch (e) {}
  if (!storage) {
    say(noStorage);
    return;
  }
  FS.mount(IDBFS, {}, '/saves');
  addRunDependency('zyndrax-saves');
  FS.syncfs(true, function (error) {
    if (error) say(noStorage);
    Module.zyndraxStorage = !error;
    removeRunDependency('zyndrax-saves');
  });
});
