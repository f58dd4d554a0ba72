// The touch controls over the game, shown from the first touch and hidden again
// when a key or a game pad is used. In play: a touch held anywhere on the left
// half climbs, and the right half has the fire and faster buttons; a pause
// button above. In the menus: a pad of the menus' keys and a button that brings
// up the on-screen keyboard for a name. A tap on the screen reaches the game as
// the browser's click of the mouse there (a menu's item chooses it). They all
// go to the game through its input layer, as its keys and pads do.
window.zyndraxTouchControls = function (page) {
  'use strict';
  var root = document.getElementById('touch');
  var typing = document.getElementById('typing');
  var sets = {play: root.querySelector('.play'), menus: root.querySelector('.menus')};

  function call(name, types, values) {
    var m = window.Module;
    if (m && m.calledRun && !m.zyndraxStopped) m.ccall(name, null, types, values);
  }

  // A control is held while any finger (or the mouse) that went down on it stays down.
  function holdable(element, act) {
    var pointers = {}, count = 0;
    function up(e) {
      if (!pointers[e.pointerId]) return;
      delete pointers[e.pointerId];
      if (--count) return;
      element.classList.remove('held');
      act(0);
    }
    element.addEventListener('pointerdown', function (e) {
      e.preventDefault();
      if (pointers[e.pointerId]) return;
      pointers[e.pointerId] = true;
      if (element.setPointerCapture) element.setPointerCapture(e.pointerId);
      if (count++) return;
      element.classList.add('held');
      act(1);
    });
    ['pointerup', 'pointercancel', 'lostpointercapture'].forEach(function (type) {
      element.addEventListener(type, up);
    });
  }
  root.querySelectorAll('[data-action]').forEach(function (element) {
    holdable(element, function (down) {
      call('zyndraxTouch', ['string', 'number'], [element.dataset.action, down]);
    });
  });
  root.querySelectorAll('[data-key]').forEach(function (element) {
    holdable(element, function (down) {
      call('zyndraxPadKey', ['string', 'number'], [element.dataset.key, down]);
    });
  });
  root.querySelectorAll('button').forEach(function (b) { b.tabIndex = -1; });
  root.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // The on-screen keyboard types into a hidden field: what it types is sent on
  // as characters, Backspace when the field's one blank is deleted. A real
  // keyboard's keys reach the game as keys, the field left out.
  var blank = ' ';
  function emptyField() {
    typing.value = blank;
    typing.setSelectionRange(1, 1);
  }
  root.querySelector('[data-type]').addEventListener('click', function () {
    emptyField();
    typing.focus();
  });
  typing.addEventListener('keydown', function (e) {
    if (e.key.length == 1 || e.key == 'Backspace' || e.key == 'Enter') e.preventDefault();
  });
  typing.addEventListener('input', function () {
    var text = typing.value;
    if (text.indexOf(blank) != 0) {
      call('zyndraxPadKey', ['string', 'number'], ['Backspace', 1]);
      call('zyndraxPadKey', ['string', 'number'], ['Backspace', 0]);
    }
    for (var i = text.indexOf(blank) == 0 ? 1 : 0; i < text.length; i++) {
      call('zyndraxTypeCharacter', ['number'], [text.charCodeAt(i)]);
    }
    emptyField();
  });

  var inPlay = false;
  function showSets() {
    sets.play.classList.toggle('hide', !inPlay);
    sets.menus.classList.toggle('hide', inPlay);
  }
  function reveal() {
    root.classList.remove('hide');
    showSets();
  }
  function hide() {
    root.classList.add('hide');
    if (document.activeElement == typing) typing.blur();
  }
  window.addEventListener('pointerdown', function (e) {
    if (e.pointerType == 'touch' && !(window.Module || {}).zyndraxStopped) reveal();
  }, true);
  window.addEventListener('keydown', function (e) {
    if (e.target != typing && !page.controlFocused()) hide();
  }, true);

  return {
    show: function (play) {
      inPlay = play;
      showSets();
      if (play && document.activeElement == typing) typing.blur();
    },
    hide: hide,
  };
};
