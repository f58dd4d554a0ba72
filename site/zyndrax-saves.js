// The saves in the page: one tab of the site holds the game (a Web Lock, or
// where the browser gives none, as over plain HTTP from another machine, the
// tabs' word over a BroadcastChannel), the others say so and offer to take it
// over or to play without saving; the replays kept in the browser,
// listed to watch, download or share as a link; a replay watched from a file
// or a link; the whole save exported to one file and imported from one.
window.zyndraxSavesPanel = function (page) {
  'use strict';
  var lockName = 'zyndrax-saves';
  var takeOverKey = 'zyndrax-take-over';
  var channel = typeof BroadcastChannel == 'function' ? new BroadcastChannel('zyndrax') : null;
  var held = {now: false, release: null};
  // This tab among the others when they ask each other who holds the game.
  var tabId = Math.random();
  // How long a tab without Web Locks waits for an answer, or for the tab it
  // takes the game over from to let go.
  var answerMs = 500, letGoMs = 5000;
  var mount = '/saves';
  // A replay in a link or picked to watch: the game reads a level's attempt in
  // some kilobytes; this is far beyond any.
  var linkLimit = 1024 * 1024;
  // An imported save, and a replay at an address, are refused beyond this.
  var fileLimit = 64 * 1024 * 1024;

  function $(id) {
    return document.getElementById(id);
  }
  function game() {
    return window.Module || {};
  }
  function fs() {
    return game().FS;
  }

  // The tab that holds the saves: the game plays and stores them here only.
  function holdOn(start) {
    held.now = true;
    page.clear('tab');
    start(true);
    return new Promise(function (resolve) { held.release = resolve; });
  }
  function takeOver(start) {
    page.say('tab', 'Waiting for the other tab to let go of the game\u2026');
    if (channel) channel.postMessage({kind: 'take-over'});
    if (navigator.locks) {
      navigator.locks.request(lockName, function () { return holdOn(start); });
    } else {
      hear('let-go', letGoMs, function () { holdOn(start); });
    }
  }
  // Calls then(true) once another tab sends the kind of message (to all, or to
  // this one), then(false) when none has within the time.
  function hear(kind, ms, then) {
    var timer = setTimeout(function () { done(false); }, ms);
    function listen(e) {
      var d = e.data;
      if (d && d.kind == kind && (d.to === undefined || d.to == tabId)) done(true);
    }
    function done(heard) {
      clearTimeout(timer);
      channel.removeEventListener('message', listen);
      then(heard);
    }
    channel.addEventListener('message', listen);
  }
  // Without Web Locks: the tab that holds the game answers; of tabs asking at
  // once, the one with the smallest number holds it, and tells the others so.
  function askOthers(start) {
    var yielded = false;
    function rival(e) {
      if (!e.data || e.data.kind != 'who-holds') return;
      if (e.data.id < tabId) yielded = true;
      else channel.postMessage({kind: 'held', to: e.data.id});
    }
    channel.addEventListener('message', rival);
    channel.postMessage({kind: 'who-holds', id: tabId});
    hear('held', answerMs, function (heard) {
      channel.removeEventListener('message', rival);
      if (heard || yielded) elsewhere(start);
      else holdOn(start);
    });
  }
  // Another tab holds the game. A replay is watched all the same, keeping nothing.
  function elsewhere(start) {
    if (page.watch) {
      page.say('tab', 'Zyndrax is open in another tab: this one shows the replay, but keeps ' +
               'nothing it changes.');
      start(false);
    } else if (sessionStorage.getItem(takeOverKey)) {
      sessionStorage.removeItem(takeOverKey);
      takeOver(start);
    } else {
      page.loaded();
      page.say('tab', 'Zyndrax is open in another tab of this browser, which keeps its saves.',
               false, [['Play here instead', function () { takeOver(start); }],
                       ['Play without saving', function () {
                         page.say('tab', 'This tab plays without saving: another one keeps ' +
                                  'the saves.');
                         start(false);
                       }]]);
    }
  }
  // No more stores from this tab; the lock goes once the last one is done.
  function release() {
    held.now = false;
    game().zyndraxSaves.stop(function () {
      held.release();
      if (channel) channel.postMessage({kind: 'let-go'});
    });
  }
  // Another tab takes the game over: this one lets go and stops.
  function letGo() {
    if (!held.now) return;
    release();
    var m = game();
    m.zyndraxStopped = true;
    if (m.zyndraxMute) m.zyndraxMute();
    page.touch.hide();
    $('game').classList.add('away');
    page.say('tab', 'Zyndrax now plays in another tab.', false, [['Play here instead', function () {
      sessionStorage.setItem(takeOverKey, '1');
      location.reload();
    }]]);
  }
  // The game has ended: nothing more to keep, and another tab may have it.
  function ended() {
    if (held.now) release();
  }
  if (channel) {
    channel.addEventListener('message', function (e) {
      var kind = e.data && e.data.kind;
      if (kind == 'take-over') letGo();
      if (kind == 'who-holds' && held.now) channel.postMessage({kind: 'held', to: e.data.id});
    });
  }

  // Called by the game's start (zyndrax-pre.js): start(true) once this tab
  // holds the saves, start(false) to play without keeping anything.
  function holdSaves(start) {
    if (!navigator.locks) return channel ? askOthers(start) : start(true);
    navigator.locks.request(lockName, {ifAvailable: true}, function (lock) {
      if (lock) return holdOn(start);
      elsewhere(start);
    });
  }

  function store() {
    var saves = game().zyndraxSaves;
    if (held.now && saves) saves.store();
  }
  window.addEventListener('pagehide', store);
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) store();
  });

  // Base64 in the URL's own alphabet.
  function toBase64(bytes) {
    var s = '';
    for (var i = 0; i < bytes.length; i += 32768) {
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
    }
    return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function fromBase64(text) {
    var s = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    var bytes = new Uint8Array(s.length);
    for (var i = 0; i < s.length; i++) bytes[i] = s.charCodeAt(i);
    return bytes;
  }
  // A file name the game can be given: letters, digits, dots, dashes, ending .zyr.
  function safeName(name) {
    name = (name || '').replace(/^.*\//, '').replace(/[^A-Za-z0-9._-]/g, '_').replace(/^\.+/, '');
    name = name.slice(0, 80) || 'replay';
    return /\.zyr$/i.test(name) ? name : name + '.zyr';
  }
  function linkTo(name, bytes) {
    return page.gameAddress() + '#replay=' + toBase64(bytes) + '&name=' + encodeURIComponent(name);
  }
  // Watched through a link to itself: the page starts again, watching it.
  function watch(name, bytes) {
    if (bytes.length > linkLimit) return tooLarge(name, bytes.length);
    location.href = linkTo(name, bytes);
    location.reload();
  }
  function tooLarge(name, size) {
    page.say('saves', name + ' holds ' + size + ' bytes, more than a replay here may (1 MB).',
             true);
  }

  // What the page's address asks to watch: #replay=BYTES&name=NAME, the
  // replay's bytes in base64, or #replay-url=ADDRESS of a .zyr; null for none.
  function watchRequest() {
    var fields = {};
    try {
      location.hash.slice(1).split('&').forEach(function (part) {
        var at = part.indexOf('=');
        if (at > 0) fields[part.slice(0, at)] = decodeURIComponent(part.slice(at + 1));
      });
    } catch (e) {
      return Promise.reject(new Error('This link is damaged: its % escapes are not whole.'));
    }
    if (fields.replay !== undefined) {
      var name = safeName(fields.name || 'shared.zyr');
      try {
        return Promise.resolve({name: name, bytes: fromBase64(fields.replay)});
      } catch (e) {
        return Promise.reject(new Error('This link\'s replay is damaged: its text is not base64.'));
      }
    }
    if (fields['replay-url'] === undefined) return Promise.resolve(null);
    var address = fields['replay-url'];
    var shown = address.length > 120 ? address.slice(0, 120) + '\u2026' : address;
    var failed = function (why) {
      return new Error('The replay at ' + shown + ' could not be downloaded (' + why + ').');
    };
    return fetch(address).then(function (response) {
      if (!response.ok) throw failed('the server answered ' + response.status);
      return boundedBytes(response, fileLimit).then(function (bytes) {
        if (!bytes) throw failed('it holds more than 64 MB');
        return {name: safeName(new URL(address, location.href).pathname), bytes: bytes};
      });
    }, function () { throw failed('no answer; another site must allow it'); });
  }
  // The body's bytes, or null as soon as there are more than limit.
  function boundedBytes(response, limit) {
    var parts = [], size = 0, reader = response.body.getReader();
    function more() {
      return reader.read().then(function (r) {
        if (r.done) return joined(parts, size);
        size += r.value.length;
        if (size > limit) {
          reader.cancel();
          return null;
        }
        parts.push(r.value);
        return more();
      });
    }
    return more();
  }
  function joined(parts, size) {
    var bytes = new Uint8Array(size), at = 0;
    parts.forEach(function (p) {
      bytes.set(p, at);
      at += p.length;
    });
    return bytes;
  }

  // The files of the save: every file below /saves but the game's own hidden
  // ones (its lock, its temporary files), as names below it.
  function savedFiles() {
    var files = [], FS = fs();
    (function walk(folder, prefix) {
      FS.readdir(folder).forEach(function (name) {
        if (name[0] == '.') return;
        var path = folder + '/' + name, stat = FS.stat(path);
        if (FS.isDir(stat.mode)) walk(path, prefix + name + '/');
        else files.push({name: prefix + name, path: path, time: stat.mtime.getTime()});
      });
    })(mount, '');
    return files;
  }

  function button(text, action) {
    var b = document.createElement('button');
    b.textContent = text;
    b.addEventListener('click', action);
    return b;
  }
  function showLink(link) {
    $('link-line').classList.remove('hide');
    $('link').value = link;
    if (navigator.clipboard) navigator.clipboard.writeText(link).catch(function () {});
    page.say('saves', 'The link to the replay is below' +
             (navigator.clipboard ? ', and copied.' : '.'));
  }
  // The best replay of each level first, then the others, newest first.
  function listReplays() {
    var FS = fs(), table = $('replays');
    if (!FS) return;
    var replays = savedFiles().filter(function (f) { return /^replays\/.*\.zyr$/.test(f.name); });
    replays.sort(function (a, b) {
      var bestA = a.name.indexOf('replays/best/') == 0, bestB = b.name.indexOf('replays/best/') == 0;
      if (bestA != bestB) return bestA ? -1 : 1;
      return bestA ? (a.name < b.name ? -1 : 1) : b.time - a.time || (a.name < b.name ? 1 : -1);
    });
    table.textContent = '';
    replays.forEach(function (f) {
      var bytes = function () { return FS.readFile(f.path); };
      var row = table.insertRow(), name = f.name.replace(/^replays\//, '');
      row.insertCell().textContent = name.replace(/^best\//, 'best: ');
      var actions = row.insertCell();
      actions.appendChild(button('Watch', function () { watch(safeName(name), bytes()); }));
      actions.appendChild(button('Download', function () {
        page.download(name.replace(/\//g, '-'), bytes());
      }));
      actions.appendChild(button('Link', function () { showLink(linkTo(safeName(name), bytes())); }));
    });
    $('no-replays').classList.toggle('hide', replays.length > 0);
  }
  var listing = 0;
  function changed() {
    clearTimeout(listing);
    listing = setTimeout(listReplays, 100);
  }

  // The save as a tar file: the same names as the desktop's save folder
  // (--save-dir), so that it unpacks there too.
  function octal(value, width) {
    var s = value.toString(8);
    while (s.length < width - 1) s = '0' + s;
    return s + '\0';
  }
  function tarHeader(name, size, time) {
    var header = new Uint8Array(512);
    function put(text, at) {
      for (var i = 0; i < text.length; i++) header[at + i] = text.charCodeAt(i);
    }
    put(name, 0);
    put(octal(420, 8), 100);
    put(octal(0, 8), 108);
    put(octal(0, 8), 116);
    put(octal(size, 12), 124);
    put(octal(Math.floor(time / 1000), 12), 136);
    put('        ', 148);
    put('0', 156);
    put('ustar\u000000', 257);
    var sum = 0;
    for (var i = 0; i < 512; i++) sum += header[i];
    put(octal(sum, 7) + ' ', 148);
    return header;
  }
  function tarOf(files) {
    var parts = [], size = 0;
    files.forEach(function (f) {
      var header = tarHeader(f.name, f.bytes.length, f.time);
      var padded = new Uint8Array(Math.ceil(f.bytes.length / 512) * 512);
      padded.set(f.bytes);
      parts.push(header, padded);
      size += 512 + padded.length;
    });
    parts.push(new Uint8Array(1024));
    return joined(parts, size + 1024);
  }
  function exportSave() {
    var FS = fs();
    if (!FS) return;
    // The game's names are far shorter than a tar header's 100 bytes.
    var files = savedFiles().filter(function (f) { return f.name.length < 100; });
    files.forEach(function (f) { f.bytes = FS.readFile(f.path); });
    var stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
    page.download('zyndrax-saves-' + stamp + '.tar', tarOf(files));
    page.say('saves', 'The save was exported: ' + files.length + ' files.');
  }

  // What an imported save may hold, as the desktop's save folder names it (the
  // best replays of other levels' folders too, the player's own levels and
  // their proofs' replays); its folders, the screenshots
  // and hidden files are left out. The game reads each
  // file with its own checks when it starts.
  var savedNames = [
    /^progress\.dat$/, /^highscores\.dat$/, /^settings\.ini$/,
    /^replays\/(best\/([0-9a-f]{16}\/)?)?[A-Za-z0-9][A-Za-z0-9._-]*\.zyr$/,
    /^levels\/[A-Za-z0-9][A-Za-z0-9._-]*\.(dat|zyr)$/,
  ];
  var leftOut = /(^|\/)\.|^screenshots(\/|$)/;
  // The save's files from a tar file's bytes, or an error naming what is wrong.
  function untar(bytes) {
    var files = [], text = function (at, length) {
      var s = '';
      for (var i = at; i < at + length && bytes[i]; i++) s += String.fromCharCode(bytes[i]);
      return s;
    };
    for (var at = 0; at + 512 <= bytes.length;) {
      if (bytes.subarray(at, at + 512).every(function (b) { return b == 0; })) return {files: files};
      var sum = 0;
      for (var i = 0; i < 512; i++) sum += i >= 148 && i < 156 ? 32 : bytes[at + i];
      var size = parseInt(text(at + 124, 12).trim() || '0', 8);
      if (sum != parseInt(text(at + 148, 8).trim(), 8) || !(size >= 0)) {
        return {error: 'it is not a tar file (a damaged header at byte ' + at + ')'};
      }
      var prefix = text(at + 257, 6) == 'ustar' ? text(at + 345, 155) : '';
      var name = ((prefix ? prefix + '/' : '') + text(at, 100)).replace(/^(\.\/)+/, '');
      var type = String.fromCharCode(bytes[at + 156] || 48);
      var body = at + 512;
      at = body + Math.ceil(size / 512) * 512;
      if (at > bytes.length) return {error: 'it ends inside ' + name};
      if (name[0] == '/' || /(^|\/)\.\.(\/|$)/.test(name)) return {error: name + ' leads out of the save'};
      if (type == '5' || name == '' || leftOut.test(name)) continue;
      var known = savedNames.some(function (p) { return p.test(name); });
      if (type != '0' || !known) return {error: name + ' is not part of a Zyndrax save'};
      if (files.length >= 1000) return {error: 'it holds more than 1000 files'};
      files.push({name: name, bytes: bytes.slice(body, body + size)});
    }
    return {error: 'it ends without the tar file\'s end'};
  }
  function importSave(file) {
    var refuse = function (why) {
      page.say('saves', file.name + ' cannot be imported: ' + why + '. Nothing was changed.', true);
    };
    if (!held.now) return refuse('another tab holds the game');
    if (file.size > fileLimit) return refuse('it holds more than 64 MB');
    file.arrayBuffer().then(function (buffer) {
      var found = untar(new Uint8Array(buffer));
      if (found.error) return refuse(found.error);
      if (!found.files.length) return refuse('it holds no Zyndrax save');
      page.say('saves', 'Replace the progress, high scores, settings, replays and levels kept ' +
               'in this browser with the ' + found.files.length + ' files of ' + file.name + '?',
               false,
               [['Replace', function () { replaceSave(found.files); }],
                ['Cancel', function () { page.clear('saves'); }]]);
    });
  }
  function replaceSave(files) {
    if (!held.now) return;
    game().zyndraxSaves.replaceStored(files, function (error) {
      if (error) page.say('saves', 'The save could not be imported: ' + error, true);
      else location.reload();
    });
  }

  $('show-saves').addEventListener('click', function () {
    var open = $('saves').classList.toggle('hide') == false;
    this.setAttribute('aria-expanded', open ? 'true' : 'false');
    if (open) listReplays();
  });
  $('export').addEventListener('click', exportSave);
  $('import-button').addEventListener('click', function () { $('import').click(); });
  $('import').addEventListener('change', function () {
    if (this.files[0]) importSave(this.files[0]);
    this.value = '';
  });
  $('watch-file').addEventListener('change', function () {
    var file = this.files[0];
    this.value = '';
    if (!file) return;
    if (file.size > linkLimit) return tooLarge(file.name, file.size);
    file.arrayBuffer().then(function (b) { watch(safeName(file.name), new Uint8Array(b)); });
  });

  return {holdSaves: holdSaves, changed: changed, watchRequest: watchRequest, ended: ended};
};
