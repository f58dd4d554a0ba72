// The page around the game: its messages, the three downloads side by side
// under a loading bar, the start of the game once this tab holds the saves
// (zyndrax-saves.js) or to watch a replay from a link, the smoothing switch and
// the service worker that keeps the site for playing offline.
(function () {
  'use strict';
  var site = window.zyndraxSite || {files: {}};
  var messages = document.getElementById('messages');
  var canvas = document.getElementById('screen');
  var bar = document.querySelector('#loading div');
  var typing = document.getElementById('typing');

  function line(topic) {
    return messages.querySelector('p[data-topic="' + topic + '"]');
  }
  // A line of the page's messages, one per topic, with buttons after it if any:
  // [label, what it does] pairs.
  function say(topic, text, fatal, buttons) {
    var p = line(topic);
    if (!p) {
      p = document.createElement('p');
      p.setAttribute('data-topic', topic);
      messages.appendChild(p);
    }
    p.textContent = text;
    p.className = fatal ? 'fatal' : '';
    (buttons || []).forEach(function (b) {
      var button = document.createElement('button');
      button.textContent = b[0];
      button.addEventListener('click', b[1]);
      p.appendChild(button);
    });
  }
  function clear(topic) {
    var p = line(topic);
    if (p) p.remove();
  }
  function loaded() {
    clear('loading');
    document.getElementById('loading').classList.add('hide');
  }
  function stopped(text, buttons) {
    loaded();
    say('fatal', text, true, buttons);
  }
  function download(name, bytes) {
    var type = /\.png$/.test(name) ? 'image/png' : 'application/octet-stream';
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: type}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  }
  // The page without the part after '#' (or the board's '?watch='): the game
  // itself, not a replay.
  function gameAddress() {
    return location.href.split('#')[0].split('?')[0];
  }
  function playTheGame() {
    location.href = gameAddress();
  }

  var page = {say: say, clear: clear, loaded: loaded, download: download, gameAddress: gameAddress};
  page.controlFocused = function () {
    var e = document.activeElement;
    return !!e && e != document.body && e != canvas && e != typing;
  };
  page.gameEnded = function () {
    page.saves.ended();
    if (page.watch) {
      say('end', 'The replay has ended.', false,
          [['Watch it again', function () { location.reload(); }], ['Play Zyndrax', playTheGame]]);
    } else {
      say('end', 'The game has ended.', false, [['Play again', function () { location.reload(); }]]);
    }
  };
  page.noStorage = function () {
    say('storage', 'This browser gives the page no storage: progress, high scores, settings and ' +
        'replays are kept only until the page is closed.');
  };
  page.touch = window.zyndraxTouchControls(page);
  page.saves = window.zyndraxSavesPanel(page);
  page.holdSaves = page.saves.holdSaves;
  page.savesChanged = page.saves.changed;

  // A button used with the mouse or a finger gives the keys back to the game;
  // one reached with Tab keeps them until Escape.
  document.addEventListener('pointerup', function () {
    setTimeout(function () {
      var e = document.activeElement;
      if (e && e.matches('button, input[type=checkbox]')) e.blur();
    });
  });
  document.addEventListener('keydown', function (e) {
    if (e.key == 'Escape' && page.controlFocused()) {
      document.activeElement.blur();
      e.stopPropagation();
    }
  });

  // The right button is the game's: no menu of the page's over the canvas.
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  var smooth = document.getElementById('smooth');
  smooth.addEventListener('change', function () {
    canvas.classList.toggle('sharp', !smooth.checked);
    if (window.Module && Module._zyndraxSetSmooth) Module._zyndraxSetSmooth(smooth.checked ? 1 : 0);
  });

  // The loading bar: the bytes of the three downloads against their sizes.
  var received = {}, total = 0;
  ['zyndrax.js', 'zyndrax.wasm', 'zyndrax.pack'].forEach(function (name) {
    total += site.files[name] || 0;
  });
  function progress(name, bytes) {
    received[name] = Math.min(bytes, site.files[name] || bytes);
    var sum = 0;
    Object.keys(received).forEach(function (n) { sum += received[n]; });
    if (total) bar.style.width = Math.min(100, 100 * sum / total) + '%';
  }

  // A part of the site, counted as it comes; a missing one is named.
  function fetchPart(name) {
    return fetch(name).then(function (response) {
      if (!response.ok) {
        throw new Error(name + ' is missing from this site (' + response.status + '): copy every ' +
                        'file of build-web/ to it, as they are.');
      }
      var got = 0, reader = response.body.getReader();
      return new Response(new ReadableStream({
        pull: function (control) {
          return reader.read().then(function (r) {
            if (r.done) return control.close();
            got += r.value.length;
            progress(name, got);
            control.enqueue(r.value);
          });
        },
      }), {headers: {'Content-Type': response.headers.get('Content-Type') || ''}});
    }, function () {
      throw new Error(name + ' could not be downloaded: check the connection, then reload the ' +
                      'page.');
    });
  }

  // A part that came damaged, or as another file (a host's own page for a file
  // it lacks, say), as a sentence of what to do.
  function damaged(name) {
    return new Error(name + ' came damaged or is not the game\'s own: reload the page; if it ' +
                     'happens again, copy every file of build-web/ to the site again, as they are.');
  }

  // The content comes packed with gzip, unpacked here as it comes; a host that
  // sends it with Content-Encoding: gzip has the browser unpack it already.
  function unpacked(response) {
    var reader = response.body.getReader();
    return reader.read().then(function (first) {
      var head = first.done ? new Uint8Array(0) : first.value;
      var stream = new ReadableStream({
        start: function (control) {
          if (head.length) control.enqueue(head);
        },
        pull: function (control) {
          return reader.read().then(function (r) {
            if (r.done) control.close();
            else control.enqueue(r.value);
          });
        },
      });
      if (head[0] != 0x1f || head[1] != 0x8b) return new Response(stream).arrayBuffer();
      if (typeof DecompressionStream != 'function') {
        throw new Error('This browser cannot unpack the game\'s content. A current Firefox, ' +
                        'Chrome, Edge or Safari can.');
      }
      return new Response(stream.pipeThrough(new DecompressionStream('gzip'))).arrayBuffer()
        .catch(function () { throw damaged('zyndrax.pack'); });
    });
  }

  function compiled(response) {
    var module;
    if (WebAssembly.compileStreaming && response.headers.get('Content-Type') == 'application/wasm') {
      module = WebAssembly.compileStreaming(response);
    } else {
      module = response.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
    }
    return module.catch(function () { throw damaged('zyndrax.wasm'); });
  }

  function start(content, wasm) {
    var args = ['--save-dir', '/saves'];
    if (page.watch) args.push('--replay', '/watch/' + page.watch.name);
    window.Module = {
      canvas: canvas,
      arguments: args,
      zyndraxPage: page,
      print: function (text) { console.log(text); },
      // The game's own lines about files it could not read or write.
      printErr: function (text) { console.warn(text); },
      // The content, unpacked, instead of the packer's own download of
      // zyndrax.data; of another size it is not the one this game was packed
      // with, and the game does not start.
      getPreloadedPackage: function (name, size) {
        if (content.byteLength == size) return content;
        var error = damaged('zyndrax.pack');
        stopped(error.message);
        throw error;
      },
      // A zyndrax.wasm of another build than zyndrax.js (a host's cache
      // holding an old one, say) fails here or as the game starts.
      instantiateWasm: function (imports, done) {
        WebAssembly.instantiate(wasm, imports).then(function (instance) { done(instance, wasm); })
          .catch(function (e) {
            stopped('The game could not start (' + e.message + '): zyndrax.js and zyndrax.wasm ' +
                    'may be of different builds. Reload the page; if it happens again, copy ' +
                    'every file of build-web/ to the site again, as they are.');
          });
        return {};
      },
      monitorRunDependencies: function (left) {
        if (left) return;
        loaded();
        keepOffline();
      },
      onAbort: function (what) {
        stopped('The game stopped: ' + what);
      },
    };
    var script = document.createElement('script');
    script.src = 'zyndrax.js';
    script.onload = function () { progress('zyndrax.js', site.files['zyndrax.js'] || 0); };
    script.onerror = function () {
      stopped('zyndrax.js is missing from this site: copy every file of build-web/ to it, as ' +
              'they are.');
    };
    document.body.appendChild(script);
  }

  // The site is kept by a service worker once the game runs, so that it starts
  // without the network after one visit.
  function keepOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('zyndrax-sw.js').catch(function (e) {
      console.warn('zyndrax: the site is not kept for playing offline: ' + e);
    });
  }

  if (location.protocol == 'file:') {
    stopped('The game cannot run from a file opened in the browser: serve its folder over HTTP, ' +
            'for example with "python3 -m http.server" in build-web/ (or "./web serve"), and ' +
            'open http://127.0.0.1:8000/ instead.');
    return;
  }
  if (typeof WebAssembly != 'object' || typeof WebAssembly.instantiate != 'function') {
    stopped('This browser cannot run WebAssembly, which the game needs. A current Firefox, ' +
            'Chrome, Edge or Safari can.');
    return;
  }
  // The online records, when the page comes from the board's own server
  // (zyndrax-board serve --site): each level's best runs, each with a link
  // that opens the page watching it (?watch=RUN).
  function showRecords(levels) {
    var select = document.getElementById('record-level');
    var list = document.getElementById('record-list');
    function listLevel() {
      fetch('api/v1/levels/' + select.value + '/records').then(function (r) {
        return r.json();
      }).then(function (answer) {
        list.replaceChildren();
        (answer.records || []).forEach(function (run) {
          var row = list.insertRow();
          row.insertCell().textContent = run.rank + '.';
          row.insertCell().textContent = run.name;
          row.insertCell().textContent = run.score;
          row.insertCell().textContent = (run.frames / 40).toFixed(2) + ' s';
          var link = document.createElement('a');
          link.href = '?watch=' + run.id;
          link.textContent = 'watch';
          row.insertCell().appendChild(link);
        });
        if (!list.rows.length) list.insertRow().insertCell().textContent = 'No records yet.';
      });
    }
    levels.forEach(function (level) {
      var option = document.createElement('option');
      option.value = level.sha256;
      option.textContent = (level.source == 'shipped' ? 'level ' : level.source + ' ') + level.number;
      select.appendChild(option);
    });
    select.addEventListener('change', listLevel);
    document.getElementById('records').hidden = false;
    listLevel();
  }
  // The board marks its pages with a cookie: elsewhere the page asks nothing.
  var onBoard = document.cookie.split('; ').indexOf('zyndrax-board=1') >= 0;
  if (onBoard) {
    fetch('api/v1/levels').then(function (r) {
      return r.ok ? r.json() : null;
    }).then(function (answer) {
      if (answer && answer.levels && answer.levels.length) showRecords(answer.levels);
    }).catch(function () {});
  }

  // ?watch=RUN on the board's page: the game watches that run, fetched from the
  // board; otherwise a replay in the link, if any.
  var watched = onBoard && /^\d{1,18}$/.exec(new URLSearchParams(location.search).get('watch') || '');
  function watchRequest() {
    if (!watched) return page.saves.watchRequest();
    return fetch('api/v1/runs/' + watched[0] + '/replay').then(function (r) {
      if (!r.ok) throw new Error('The run cannot be watched: the board has no run ' + watched[0] + '.');
      return r.arrayBuffer();
    }).then(function (bytes) {
      return {name: 'run-' + watched[0] + '.zyr', bytes: new Uint8Array(bytes)};
    });
  }

  var content = fetchPart('zyndrax.pack').then(unpacked);
  var wasm = fetchPart('zyndrax.wasm').then(compiled);
  Promise.all([content, wasm, watchRequest()])
    .then(function (parts) {
      page.watch = parts[2];
      start(parts[0], parts[1]);
    })
    .catch(function (error) {
      stopped(error.message, location.hash ? [['Play Zyndrax', playTheGame]] : []);
    });
})();
