// The page's side of the browser backend (src/platform/web/page.h): the
// canvas, downloads, the saves' storage and Web Audio. Linked into zyndrax.js.
mergeInto(LibraryManager.library, {
  $zyndraxSay: function (topic, text) {
    if (typeof zyndraxPage != 'undefined') zyndraxPage.say(topic, text);
  },
  $zyndraxClear: function (topic) {
    if (typeof zyndraxPage != 'undefined') zyndraxPage.clear(topic);
  },

  zyndraxCanvasReady: function () {
    var canvas = document.getElementById('screen');
    var context = canvas && canvas.getContext && canvas.getContext('2d', {alpha: false});
    if (!context) return 0;
    Module.zyndraxContext = context;
    return 1;
  },

  // The picture over the module's memory is made again only when the memory
  // has grown (and moved).
  zyndraxPresent: function (rgba) {
    var image = Module.zyndraxImage;
    if (!image || image.data.buffer !== HEAPU8.buffer || Module.zyndraxImageAt !== rgba) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 800 * 480 * 4), 800, 480);
      Module.zyndraxImage = image;
      Module.zyndraxImageAt = rgba;
    }
    Module.zyndraxContext.putImageData(image, 0, 0);
  },

  zyndraxToggleFullscreen: function () {
    var canvas = document.getElementById('screen');
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else if (canvas.requestFullscreen) {
      canvas.requestFullscreen().catch(function () {});
    }
  },

  // Whole multiples keep the canvas at 800 x 480 times the largest whole number
  // the window has room for; otherwise the page's style fits it to the window.
  zyndraxSetDisplay: function (fullscreen, wholeMultiples, smooth) {
    var canvas = document.getElementById('screen');
    canvas.classList.toggle('sharp', !smooth);
    var box = document.getElementById('smooth');
    if (box) box.checked = !!smooth;
    if (!Module.zyndraxFit) {
      Module.zyndraxFit = function () {
        if (!Module.zyndraxWhole) {
          canvas.style.width = '';
          return;
        }
        var room = canvas.parentElement.getBoundingClientRect();
        var times = Math.max(1, Math.floor(Math.min(window.innerWidth / 800,
                                                    (window.innerHeight - 70) / 480)));
        if (document.fullscreenElement) {
          times = Math.max(1, Math.floor(Math.min(room.width / 800, room.height / 480)));
        }
        canvas.style.width = (800 * times) + 'px';
      };
      window.addEventListener('resize', Module.zyndraxFit);
    }
    Module.zyndraxWhole = !!wholeMultiples;
    Module.zyndraxFit();
    if (!!fullscreen != !!document.fullscreenElement) {
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(function () {});
      } else if (canvas.requestFullscreen) {
        canvas.requestFullscreen().catch(function () {});
      }
    }
  },

  zyndraxIsFullscreen: function () {
    return document.fullscreenElement ? 1 : 0;
  },

  zyndraxDownload: function (name, bytes, length) {
    var file = UTF8ToString(name);
    var type = /\.png$/.test(file) ? 'image/png' : 'application/octet-stream';
    var blob = new Blob([HEAPU8.slice(bytes, bytes + length)], {type: type});
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = file;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  },

  // The file is read as it is chosen; the game takes it when it next looks.
  zyndraxAskForFile: function () {
    var input = document.createElement('input');
    input.type = 'file';
    input.accept = '.dat,text/plain';
    input.onchange = function () {
      var file = input.files && input.files[0];
      if (!file) return;
      file.arrayBuffer().then(function (buffer) {
        Module.zyndraxChosen = {name: file.name, bytes: new Uint8Array(buffer)};
      });
    };
    input.click();
  },

  zyndraxChosenFileSize: function () {
    return Module.zyndraxChosen ? Module.zyndraxChosen.bytes.length : -1;
  },

  zyndraxTakeChosenFile: function (name, capacity, bytes, copy) {
    var chosen = Module.zyndraxChosen;
    Module.zyndraxChosen = null;
    stringToUTF8(chosen.name, name, capacity);
    if (copy) HEAPU8.set(chosen.bytes, bytes);
  },

  zyndraxGameEnded__deps: ['$zyndraxSay', '$zyndraxClear'],
  zyndraxGameEnded: function () {
    zyndraxClear('sound');
    zyndraxSay('end', 'The game has ended. Reload the page to play again.');
  },

  // Sound. Browsers let a page sound only after the player's first key or
  // click: until then the page says so, and the song waits.
  $zyndraxAudio: {},
  zyndraxAudioOpen__deps: ['$zyndraxAudio', '$zyndraxSay', '$zyndraxClear'],
  zyndraxAudioOpen: function () {
    var Context = window.AudioContext || window.webkitAudioContext;
    var context = null;
    try {
      context = Context ? new Context() : null;
    } catch (e) {}
    if (!context) {
      zyndraxSay('sound', 'This browser gives the page no sound: the game plays without it.');
      return 0;
    }
    var a = zyndraxAudio;
    a.context = context;
    a.effectsGain = context.createGain();
    a.effectsGain.connect(context.destination);
    a.musicGain = context.createGain();
    a.musicGain.connect(context.destination);
    a.effects = [];
    a.songs = [];
    a.stream = 0;
    a.sounding = 0;
    a.unlock = function () { context.resume(); };
    ['keydown', 'pointerdown', 'touchstart'].forEach(function (type) {
      window.addEventListener(type, a.unlock, true);
    });
    a.update = function () {
      if (context.state == 'running') {
        zyndraxClear('sound');
        var song = a.songs[a.stream - 1];
        if (song && song.waiting) a.start(song);
      } else if (context.state == 'suspended') {
        zyndraxSay('sound', 'Press a key or click the game to start the sound.');
      }
    };
    a.start = function (song) {
      song.waiting = false;
      song.element.play().catch(function (e) {
        if (e && e.name == 'NotAllowedError') song.waiting = true;
      });
    };
    context.onstatechange = a.update;
    a.update();
    return 1;
  },

  zyndraxAudioClose__deps: ['$zyndraxAudio'],
  zyndraxAudioClose: function () {
    var a = zyndraxAudio;
    a.songs.forEach(function (song) { song.element.pause(); });
    ['keydown', 'pointerdown', 'touchstart'].forEach(function (type) {
      window.removeEventListener(type, a.unlock, true);
    });
    a.context.onstatechange = null;
    a.context.close();
  },

  // The file is decoded while the game starts; an effect played before its
  // decoding is done, or one the browser cannot decode, is not heard.
  zyndraxLoadEffect__deps: ['$zyndraxAudio'],
  zyndraxLoadEffect: function (path) {
    var a = zyndraxAudio, bytes;
    try {
      bytes = FS.readFile(UTF8ToString(path));
    } catch (e) {
      return 0;
    }
    var effect = {buffer: null};
    a.effects.push(effect);
    a.context.decodeAudioData(bytes.slice().buffer).then(
        function (buffer) { effect.buffer = buffer; }, function () {});
    return a.effects.length;
  },

  // As many effects at once as the desktop mixes.
  zyndraxPlayEffect__deps: ['$zyndraxAudio'],
  zyndraxPlayEffect: function (handle) {
    var a = zyndraxAudio, effect = a.effects[handle - 1];
    if (!effect || !effect.buffer || a.context.state != 'running' || a.sounding >= 32) return;
    var source = a.context.createBufferSource();
    source.buffer = effect.buffer;
    source.connect(a.effectsGain);
    a.sounding++;
    source.onended = function () { a.sounding--; };
    source.start();
  },

  // A song is streamed from its file when it starts; one that cannot be
  // played counts as finished, so that the playlist moves on.
  zyndraxLoadSong__deps: ['$zyndraxAudio'],
  zyndraxLoadSong: function (url) {
    var a = zyndraxAudio;
    var song = {element: new Audio(), finished: false, waiting: false};
    // Fetched when it first plays, so that no song slows the game's start.
    song.element.preload = 'none';
    song.element.src = UTF8ToString(url);
    song.element.addEventListener('ended', function () { song.finished = true; });
    song.element.addEventListener('error', function () { song.finished = true; });
    a.context.createMediaElementSource(song.element).connect(a.musicGain);
    a.songs.push(song);
    return a.songs.length;
  },

  zyndraxSetVolumes__deps: ['$zyndraxAudio'],
  zyndraxSetVolumes: function (effects, music) {
    var a = zyndraxAudio;
    a.effectsGain.gain.value = effects / 100;
    a.musicGain.gain.value = music / 100;
  },

  zyndraxPlaySong__deps: ['$zyndraxAudio'],
  zyndraxPlaySong: function (handle) {
    var a = zyndraxAudio, song = a.songs[handle - 1];
    if (!song) return;
    var before = a.songs[a.stream - 1];
    if (before) before.element.pause();
    a.stream = handle;
    song.finished = false;
    song.element.currentTime = 0;
    if (a.context.state == 'running') a.start(song);
    else song.waiting = true;
  },

  zyndraxStopSongs__deps: ['$zyndraxAudio'],
  zyndraxStopSongs: function () {
    var a = zyndraxAudio, song = a.songs[a.stream - 1];
    if (song) {
      song.element.pause();
      song.waiting = false;
    }
    a.stream = 0;
  },

  zyndraxSongState__deps: ['$zyndraxAudio'],
  zyndraxSongState: function (handle) {
    var a = zyndraxAudio, song = a.songs[handle - 1];
    if (!song || a.stream != handle) return 0;
    return song.finished ? 2 : 1;
  },

  // The browser's file system has no hard links. The game links a finished
  // temporary file under a new name that must not exist yet; a copy made
  // under that name, exclusively, leaves the same files behind.
  __syscall_linkat__deps: ['$FS', '$SYSCALLS'],
  __syscall_linkat: function (olddirfd, oldpath, newdirfd, newpath, flags) {
    try {
      var from = SYSCALLS.calculateAt(olddirfd, SYSCALLS.getStr(oldpath));
      var to = SYSCALLS.calculateAt(newdirfd, SYSCALLS.getStr(newpath));
      var data = FS.readFile(from);
      var stream = FS.open(to, 'wx');
      FS.write(stream, data, 0, data.length, 0);
      FS.close(stream);
      return 0;
    } catch (e) {
      if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return -e.errno;
    }
  },
});
