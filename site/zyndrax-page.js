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
  // The game's three files come packed with gzip, which the browser unpacks.
  // Their downloads start together; the script runs once the content is in,
  // and the module compiles as it arrives.
  function unpacked(name, type) {
    return fetch(name + '.gz').then(function (response) {
      if (!response.ok) throw new Error(name + '.gz is missing');
      return new Response(response.body.pipeThrough(new DecompressionStream('gzip')),
                          {headers: {'Content-Type': type}});
    });
  }
  function compile(download, imports) {
    if (typeof WebAssembly.instantiateStreaming == 'function')
      return WebAssembly.instantiateStreaming(download, imports);
    return download.then(function (response) { return response.arrayBuffer(); })
        .then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
  }
  function cannotLoad(error) {
    stopped('The game could not be loaded from this site (' + error.message + ').');
  }
  function start(parts) {
    var content = parts[0], script = document.createElement('script');
    // The content, unpacked, instead of the packer's own download of zyndrax.data.
    Module.getPreloadedPackage = function () { return content; };
    script.textContent = parts[1];
    document.body.appendChild(script);
  }

  if (typeof DecompressionStream != 'function') {
    stopped('This browser cannot unpack the game\'s content. A current Firefox, Chrome, Edge ' +
            'or Safari can.');
    return;
  }
  var module = unpacked('zyndrax.wasm', 'application/wasm');
  module.catch(function () {});
  Module.instantiateWasm = function (imports, receive) {
    compile(module, imports).then(function (made) {
      receive(made.instance, made.module);
    }, cannotLoad);
    return {};
  };
  var content = unpacked('zyndrax.data', 'application/octet-stream').then(function (response) {
    return response.arrayBuffer();
  });
  var code = unpacked('zyndrax.js', 'text/javascript').then(function (response) {
    return response.text();
  });
  Promise.all([content, code]).then(start, cannotLoad);
})();
