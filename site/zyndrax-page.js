// The page around the game: its messages, the scaling switch, and the start
// of zyndrax.js, unless the browser cannot run it.
(function () {
  'use strict';
  var messages = document.getElementById('messages');

  function line(topic) {
    return messages.querySelector('p[data-topic="' + topic + '"]');
  }
  function say(topic, text, fatal) {
    var p = line(topic);
    if (!p) {
      p = document.createElement('p');
      p.setAttribute('data-topic', topic);
      messages.appendChild(p);
    }
    p.textContent = text;
    p.className = fatal ? 'fatal' : '';
  }
  function clear(topic) {
    var p = line(topic);
    if (p) p.remove();
  }
  function stopped(text) {
    clear('loading');
    say('fatal', text, true);
  }
  window.zyndraxPage = {say: say, clear: clear};

  var canvas = document.getElementById('screen');
  // The right button is the game's: no menu of the page's over the canvas.
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  var smooth = document.getElementById('smooth');
  smooth.addEventListener('change', function () {
    canvas.classList.toggle('sharp', !smooth.checked);
  });

  if (typeof WebAssembly != 'object' || typeof WebAssembly.instantiate != 'function') {
    stopped('This browser cannot run WebAssembly, which the game needs. A current Firefox, ' +
            'Chrome, Edge or Safari can.');
    return;
  }
  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    // The game's own lines about files it could not read or write.
    printErr: function (text) { console.warn(text); },
    monitorRunDependencies: function (left) {
      if (left == 0) clear('loading');
    },
    onAbort: function (what) {
      stopped('The game stopped: ' + what);
    },
  };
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

  // ?watch=RUN: the game watches that run's replay, fetched from the board.
  var watched = onBoard && /^\d{1,18}$/.exec(new URLSearchParams(location.search).get('watch') || '');
  function fetchWatched() {
    if (!watched) return Promise.resolve(null);
    return fetch('api/v1/runs/' + watched[0] + '/replay').then(function (r) {
      if (!r.ok) throw new Error('the board has no run ' + watched[0]);
      return r.arrayBuffer();
    });
  }

  function start(content, replay) {
    if (replay) {
      Module.arguments = ['--replay', '/watched.zyr'];
      Module.preRun = [function () { FS.writeFile('/watched.zyr', new Uint8Array(replay)); }];
    }
    // The content, unpacked, instead of the packer's own download of zyndrax.data.
    Module.getPreloadedPackage = function () { return content; };
    var script = document.createElement('script');
    script.src = 'zyndrax.js';
    script.onerror = function () {
      stopped('The game could not be loaded from this site (zyndrax.js is missing).');
    };
    document.body.appendChild(script);
  }

  // The pictures, sounds and levels come packed with gzip, which the browser unpacks.
  if (typeof DecompressionStream != 'function') {
    stopped('This browser cannot unpack the game\'s content. A current Firefox, Chrome, Edge ' +
            'or Safari can.');
    return;
  }
  fetch('zyndrax.data.gz')
    .then(function (response) {
      if (!response.ok) throw new Error('zyndrax.data.gz is missing');
      var unpacked = response.body.pipeThrough(new DecompressionStream('gzip'));
      return new Response(unpacked).arrayBuffer();
    })
    .then(function (content) {
      return fetchWatched().then(function (replay) { start(content, replay); }, function (error) {
        stopped('The run cannot be watched: ' + error.message + '.');
      });
    }, function (error) {
      stopped('The game\'s content could not be loaded from this site (' + error.message + ').');
    });
})();
