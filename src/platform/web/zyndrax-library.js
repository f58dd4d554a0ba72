// The page's side of the browser backend (src/platform/web/page.h): the
// canvas, downloads, sleeps, the page's sight and controls, and Web Audio.
// Linked into zyndrax.js; the page itself is Module.zyndraxPage.
mergeInto(LibraryManager.library, {
  $zyndraxSay: function (topic, text) {
    Module.zyndraxPage.say(topic, text);
  },
  $zyndraxClear: function (topic) {
    Module.zyndraxPage.clear(topic);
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

  // The game's box goes fullscreen, the page's touch controls over it with it.
  $zyndraxFullscreen: function (on) {
    var box = document.getElementById('game');
    if (!on) {
      document.exitFullscreen().catch(function () {});
    } else if (box.requestFullscreen) {
      box.requestFullscreen().catch(function () {});
    }
  },
  zyndraxToggleFullscreen__deps: ['$zyndraxFullscreen'],
  zyndraxToggleFullscreen: function () {
    zyndraxFullscreen(!document.fullscreenElement);
  },

  // Whole multiples keep the canvas at 800 x 480 times the largest whole number
  // the window has room for; otherwise the page's style fits it to the window.
  zyndraxSetDisplay__deps: ['$zyndraxFullscreen'],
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
    if (!!fullscreen != !!document.fullscreenElement) zyndraxFullscreen(!!fullscreen);
  },

  zyndraxIsFullscreen: function () {
    return document.fullscreenElement ? 1 : 0;
  },

  zyndraxDownload: function (name, bytes, length) {
    Module.zyndraxPage.download(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length));
  },

  // The file that the page's "Add a pack" wrote into the game's files, once.
  zyndraxTakeAddedFile__deps: ['$stringToNewUTF8'],
  zyndraxTakeAddedFile: function () {
    var path = Module.zyndraxAddedFile;
    Module.zyndraxAddedFile = null;
    return path ? stringToNewUTF8(path) : 0;
  },

  // The online records' requests: the page's fetch, answered while the game
  // sleeps; the answers wait for the game to take them.
  $zyndraxFetches: {},
  zyndraxFetch__deps: ['$zyndraxFetches'],
  zyndraxFetch: function (id, method, url, authorization, body, length) {
    var headers = {};
    var auth = UTF8ToString(authorization);
    if (auth) headers['Authorization'] = auth;
    var how = {method: UTF8ToString(method), headers: headers};
    if (how.method === 'POST') how.body = HEAPU8.slice(body, body + length);
    zyndraxFetches[id] = null;
    fetch(UTF8ToString(url), how).then(function (answer) {
      return answer.arrayBuffer().then(function (bytes) {
        zyndraxFetches[id] = {status: answer.status, body: new Uint8Array(bytes)};
      });
    }).catch(function (error) {
      zyndraxFetches[id] = {status: 0, body: new TextEncoder().encode(String(error))};
    });
  },
  zyndraxFetchStatus__deps: ['$zyndraxFetches'],
  zyndraxFetchStatus: function (id) {
    var a = zyndraxFetches[id];
    return a ? a.status : -1;
  },
  zyndraxFetchLength__deps: ['$zyndraxFetches'],
  zyndraxFetchLength: function (id) {
    var a = zyndraxFetches[id];
    return a ? a.body.length : 0;
  },
  zyndraxFetchTake__deps: ['$zyndraxFetches'],
  zyndraxFetchTake: function (id, into) {
    var a = zyndraxFetches[id];
    if (a) HEAPU8.set(a.body, into);
    delete zyndraxFetches[id];
  },
  // The board marks the pages it serves with a cookie (zyndrax-page.js reads it too).
  zyndraxBoardOrigin: function (into, capacity) {
    var onBoard = document.cookie.split('; ').indexOf('zyndrax-board=1') >= 0;
    stringToUTF8(onBoard ? location.origin : '', into, capacity);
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

  zyndraxGameEnded__deps: ['$zyndraxClear'],
  zyndraxGameEnded: function () {
    zyndraxClear('sound');
    Module.zyndraxPage.gameEnded();
  },

  // The game is woken through a message, not by the timer itself: browsers
  // hold back a timer set from a timer's callback to 4 ms or more, and every
  // sleep here would be one. A stopped page (another tab took the game over)
  // never wakes it again.
  $zyndraxWaker: {},
  zyndraxSleep__deps: ['$zyndraxWaker'],
  zyndraxSleep: function (ms) {
    var w = zyndraxWaker;
    if (!w.port) {
      var channel = new MessageChannel();
      w.port = channel.port2;
      channel.port1.onmessage = function () {
        var wake = w.wake;
        w.wake = null;
        if (wake && !Module.zyndraxStopped) wake();
      };
    }
    return Asyncify.handleSleep(function (wakeUp) {
      w.wake = wakeUp;
      if (ms > 0) setTimeout(function () { w.port.postMessage(0); }, ms);
      else w.port.postMessage(0);
    });
  },

  zyndraxPageHidden: function () {
    return document.hidden ? 1 : 0;
  },

  zyndraxPageControlFocused: function () {
    return Module.zyndraxPage.controlFocused() ? 1 : 0;
  },

  zyndraxShowTouchControls: function (inPlay) {
    Module.zyndraxPage.touch.show(!!inPlay);
  },

  zyndraxPadUsed: function () {
    Module.zyndraxPage.touch.hide();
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
    a.hidden = document.hidden;
    a.unlock = function () {
      if (!a.hidden) context.resume().catch(function () {});
    };
    // A touch lets the page sound only once the finger is lifted.
    a.unlocking = ['keydown', 'pointerdown', 'pointerup', 'touchend'];
    a.unlocking.forEach(function (type) {
      window.addEventListener(type, a.unlock, true);
    });
    a.update = function () {
      if (context.state == 'running') {
        zyndraxClear('sound');
        var song = a.songs[a.stream - 1];
        if (song && song.waiting) a.start(song);
      } else if (context.state == 'suspended' && !a.hidden) {
        zyndraxSay('sound', 'Press a key or click (or touch) the game to start the sound.');
      }
    };
    // Out of sight the page is silent: the sound stops, the song waits where it was.
    a.followSight = function () {
      a.hidden = document.hidden || !!Module.zyndraxStopped;
      var song = a.songs[a.stream - 1];
      if (a.hidden) {
        context.suspend().catch(function () {});
        if (song && !song.element.paused) {
          song.element.pause();
          song.waiting = true;
        }
      } else {
        context.resume().catch(function () {});
      }
    };
    document.addEventListener('visibilitychange', a.followSight);
    Module.zyndraxMute = a.followSight;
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
    a.unlocking.forEach(function (type) {
      window.removeEventListener(type, a.unlock, true);
    });
    document.removeEventListener('visibilitychange', a.followSight);
    Module.zyndraxMute = null;
    a.context.onstatechange = null;
    a.context.close().catch(function () {});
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
  // played counts as finished, so that the playlist moves on, and the page
  // says so.
  zyndraxLoadSong__deps: ['$zyndraxAudio', '$zyndraxSay'],
  zyndraxLoadSong: function (url) {
    var a = zyndraxAudio;
    var song = {element: new Audio(), finished: false, waiting: false};
    var file = UTF8ToString(url);
    // Fetched when it first plays, so that no song slows the game's start;
    // of the first only its head, which tells whether the site has it.
    song.element.preload = a.songs.length ? 'none' : 'metadata';
    song.element.src = file;
    song.element.addEventListener('ended', function () { song.finished = true; });
    song.element.addEventListener('error', function () {
      song.finished = true;
      zyndraxSay('music', file + ' could not be played (it is missing from this site, or this ' +
                 'browser cannot play MP3): the game goes on without it.');
    });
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
});
