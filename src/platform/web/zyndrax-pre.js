// Before the game starts: its content is packed under /game/data, and /game is
// the working directory. The game keeps its saves in /saves (the page starts
// it with --save-dir /saves): progress, high scores, settings.ini, replays,
// the player's own levels (levels/, the editor's) and token for the online records,
// a folder kept in the browser's storage (IndexedDB, per site) and read back
// from it once this tab holds the game (see the page's start).
//
// The saves reach the storage as the game writes them: every fsync of a file
// or a folder there stores the folder (emscripten's IDBFS under ASYNCIFY), so
// the rename that replaces a save lands in one transaction with the temporary
// file's removal, and the write returns once it is stored. Those stores run one
// at a time; once the page has stopped saving (another tab took the game over,
// or a save is being imported), the game's writes stay in memory and nothing of
// this tab reaches the storage again. Without storage the saves stay in memory
// until the page is closed.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var page = Module.zyndraxPage;
  var mount = '/saves';
  var saves = {stored: false, stopped: false, busy: false, queue: [], idle: []};
  Module.zyndraxSaves = saves;

  ['/game', '/game/data', mount, '/watch'].forEach(function (folder) {
    try {
      FS.mkdir(folder);
    } catch (e) {}
  });
  FS.chdir('/game');
  if (page.watch) FS.writeFile('/watch/' + page.watch.name, page.watch.bytes);

  function next() {
    saves.busy = false;
    var job = saves.queue.shift();
    if (job) {
      saves.busy = true;
      job();
      return;
    }
    var waiting = saves.idle;
    saves.idle = [];
    waiting.forEach(function (done) { done(); });
  }
  function oneAtATime(job) {
    saves.queue.push(job);
    if (!saves.busy) next();
  }
  var idbSync = IDBFS.syncfs;
  IDBFS.syncfs = function (where, populate, callback) {
    if (!populate && saves.stopped) return callback(null);
    oneAtATime(function () {
      idbSync(where, populate, function (error) {
        if (!populate && !error) page.savesChanged();
        callback(error);
        next();
      });
    });
  };

  // Whatever the game wrote and no fsync stored yet (a replay pruned), now.
  saves.store = function () {
    if (!saves.stored || saves.stopped) return;
    IDBFS.syncfs(FS.lookupPath(mount).node.mount, false, function () {});
  };
  // No more stores from this tab; done once the last one has finished.
  saves.stop = function (done) {
    saves.stopped = true;
    if (!saves.busy) done();
    else saves.idle.push(done);
  };
  // The stored saves replaced by files (name and bytes, below /saves), in one
  // transaction, this tab's own saving stopped first; done(error) after.
  saves.replaceStored = function (files, done) {
    saves.stop(function () {
      IDBFS.getDB(mount, function (error, db) {
        if (error) return done(error);
        writeStore(db, files, done);
      });
    });
  };
  function writeStore(db, files, done) {
    var folders = {}, when = new Date();
    files.forEach(function (f) {
      for (var at = f.name.indexOf('/'); at > 0; at = f.name.indexOf('/', at + 1)) {
        folders[f.name.slice(0, at)] = true;
      }
    });
    try {
      var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      store.clear();
      Object.keys(folders).forEach(function (folder) {
        store.put({timestamp: when, mode: 16877}, mount + '/' + folder);
      });
      files.forEach(function (f) {
        store.put({timestamp: when, mode: 33206, contents: f.bytes}, mount + '/' + f.name);
      });
      transaction.oncomplete = function () { done(null); };
      transaction.onerror = function () { done(transaction.error); };
    } catch (e) {
      done(e);
    }
  }

  // The temporary files of a tab closed in the middle of a save: this tab
  // holds the game, so no other writes them any more.
  function removeTemporaries(folder) {
    FS.readdir(folder).forEach(function (name) {
      if (name == '.' || name == '..') return;
      var path = folder + '/' + name;
      if (FS.isDir(FS.stat(path).mode)) removeTemporaries(path);
      else if (/^\..*\.tmp$/.test(name)) FS.unlink(path);
    });
  }

  // Mounting without IndexedDB would stop the whole program.
  var storage = null;
  try {
    storage = window.indexedDB;
  } catch (e) {}
  if (!storage) {
    page.noStorage();
    return;
  }
  FS.mount(IDBFS, {}, mount);
  addRunDependency('zyndrax-saves');
  page.holdSaves(function (held) {
    saves.stopped = !held;
    IDBFS.syncfs(FS.lookupPath(mount).node.mount, true, function (error) {
      if (error) {
        page.noStorage();
        saves.stopped = true;
      } else {
        saves.stored = true;
        if (held) removeTemporaries(mount);
        page.savesChanged();
      }
      removeRunDependency('zyndrax-saves');
    });
  });
});
