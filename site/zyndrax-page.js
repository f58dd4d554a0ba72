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
  // The three downloads start together; the game's script runs once the
  // content is unpacked, and instantiates the module fetched meanwhile.
  function fetched(name) {
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ' is missing');
      return response;
    });
  }
  function compile(download, imports) {
    if (typeof WebAssembly.instantiateStreaming == 'function') {
      return WebAssembly.instantiateStreaming(download, imports).catch(function () {
        return fetched('zyndrax.wasm').then(function (again) {
          return again.arrayBuffer();
        }).then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
      });
    }
    return download.then(function (response) { return response.arrayBuffer(); })
        .then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
  }
  function start(parts) {
    var content = parts[0], script = document.createElement('script');
    // The content, unpacked, instead of the packer's own download of zyndrax.data.
    Module.getPreloadedPackage = function () { return content; };
    script.textContent = parts[1];
    document.body.appendChild(script);
  }

  // The pictures, sounds and levels come packed with gzip, which the browser unpacks.
  if (typeof DecompressionStream != 'function') {
    stopped('This browser cannot unpack the game\'s content. A current Firefox, Chrome, Edge ' +
            'or Safari can.');
    return;
  }
  var module = fetched('zyndrax.wasm');
  module.catch(function () {});
  Module.instantiateWasm = function (imports, receive) {
    compile(module, imports).then(function (made) { receive(made.instance, made.module); },
                                  function (error) {
                                    stopped('The game could not be loaded from this site (' +
                                            error.message + ').');
                                  });
    return {};
  };
  var content = fetched('zyndrax.data.gz').then(function (response) {
    var unpacked = response.body.pipeThrough(new DecompressionStream('gzip'));
    return new Response(unpacked).arrayBuffer();
  });
  var code = fetched('zyndrax.js').then(function (response) { return response.text(); });
  Promise.all([content, code]).then(start, function (error) {
    stopped('The game could not be loaded from this site (' + error.message + ').');
  });
})();
