// Flash movies of course pages play in the emulator the program ships
// (mirvane://flash/). Put into every frame at its creation, this script does
// nothing more on a page without a movie than look at its elements once the
// document is parsed (and at elements added later); the emulator is loaded
// only into a page that holds a movie, in any of the forms pages used:
//   <object classid="clsid:D27CDB6E-..."><param name="movie" ...><embed src="x.swf"></object>
//   <embed src="x.swf">          <object data="x.swf" type="application/x-shockwave-flash">
// with a query or FlashVars. Then:
// - movies start at once, without a play button, splash screen, context menu
//   or sound overlay;
// - fscommand(command, args) calls the page's <id>_DoFSCommand(command, args);
// - a movie's script addresses reach the player in the order issued, at once
//   (the emulator's one call of location.assign comes to __mirvaneAssign),
//   and its page addresses after them;
// - setting "movie" on a movie element (or on its classic object) loads that
//   movie, with its query, once the first has loaded, and only when it is a
//   different address;
// - the plugin's scripting methods exist on the elements and never throw
//   (see MovieApi below for what each does).
(function () {
  'use strict';
  if (window.__mirvaneFlash) return;
  Object.defineProperty(window, '__mirvaneFlash', {value: true});

  var BASE = MIRVANE.FLASH_BASE;
  var FLASH_TYPE = 'application/x-shockwave-flash';
  var FLASH_CLASSID = 'clsid:d27cdb6e-ae6d-11cf-96b8-444553540000';
  var LOADED = 2;  // the emulator's ready state once a movie has loaded

  function isMovieAddress(text) {
    return /\.swf([?#].*)?$/i.test(String(text || '').trim());
  }

  function paramOf(object, name) {
    var params = object.getElementsByTagName('param');
    for (var i = 0; i < params.length; i++) {
      if (String(params[i].getAttribute('name')).toLowerCase() === name) return params[i].getAttribute('value');
    }
    return null;
  }

  function isMovieElement(e) {
    if (!e || !e.tagName) return false;
    var tag = e.tagName.toUpperCase();
    var type = String(e.getAttribute('type') || '').toLowerCase();
    if (tag === 'EMBED') return type === FLASH_TYPE || isMovieAddress(e.getAttribute('src'));
    if (tag !== 'OBJECT') return false;
    return type === FLASH_TYPE || String(e.getAttribute('classid') || '').toLowerCase() === FLASH_CLASSID ||
           isMovieAddress(e.getAttribute('data')) || isMovieAddress(paramOf(e, 'movie'));
  }

  function isPlayer(e) {
    return !!e && typeof e.ruffle === 'function';
  }

  // --- script addresses of movies ------------------------------------------
  // The emulator opens an address without a target through location.assign.
  // A script address given to the location waits for the next task, and a
  // page address given after it in the same movie frame replaces it: the
  // player is asked at once instead, as for any script address of the page.
  window.__mirvaneAssign = function (target, url) {
    var text = String(url);
    var m = /^\s*javascript:([\s\S]*)$/i.exec(text);
    if (!m) {
      // A page address waits for the next task: a script address that the
      // page itself gave its location meanwhile (a <id>_DoFSCommand of the
      // same movie frame) runs first instead of being replaced.
      setTimeout(function () { target.assign(text); }, 0);
      return;
    }
    MIRVANE.runScriptAddress(m[1]);
  };

  // --- the elements' scripting methods --------------------------------------
  // Each movie element (the emulator's, and a classic object around one)
  // shares one state by its id or name, so that "movie" set before the
  // emulator has replaced an element still reaches the movie.
  var states = {};

  function keysOf(e) {
    var keys = [];
    if (e.id) keys.push('#' + e.id);
    var name = e.getAttribute && e.getAttribute('name');
    if (name) keys.push('@' + name);
    return keys;
  }

  function stateOf(e) {
    if (e.__mirvaneState) return e.__mirvaneState;
    var keys = keysOf(e);
    var outer = e.parentElement && e.parentElement.closest ? e.parentElement.closest('object') : null;
    if (outer) keys = keys.concat(keysOf(outer));
    for (var i = 0; i < keys.length; i++) {
      if (states[keys[i]]) {
        for (var j = 0; j < keys.length; j++) states[keys[j]] = states[keys[i]];
        return states[keys[i]];
      }
    }
    var state = {movie: null, wanted: null, timer: 0, elements: []};
    for (var k = 0; k < keys.length; k++) states[keys[k]] = state;
    try {
      Object.defineProperty(e, '__mirvaneState', {value: state});
    } catch (x) {
      MIRVANE.failed('a movie element\'s state', x);
    }
    return state;
  }

  // The emulator's element for an element of the page.
  function playerOf(e) {
    if (isPlayer(e)) return e;
    if (e && e.querySelector) {
      var inner = e.querySelector('ruffle-object, ruffle-embed, ruffle-player');
      if (isPlayer(inner)) return inner;
    }
    var state = stateOf(e);
    for (var i = 0; i < state.elements.length; i++) {
      if (isPlayer(state.elements[i]) && state.elements[i].isConnected) return state.elements[i];
    }
    return null;
  }

  function flashVarsOf(e) {
    var text = e.getAttribute && (e.getAttribute('flashvars') || (e.tagName === 'OBJECT' ? paramOf(e, 'flashvars') : null));
    if (!text) {
      var outer = e.parentElement && e.parentElement.closest ? e.parentElement.closest('object') : null;
      if (outer) text = paramOf(outer, 'flashvars');
    }
    var out = {};
    String(text || '').split('&').forEach(function (pair) {
      var eq = pair.indexOf('=');
      if (eq <= 0) return;
      var decode = function (s) {
        try {
          return decodeURIComponent(s.replace(/\+/g, ' '));
        } catch (x) {
          return s;  // a stray "%": the value as written, as the plugin passed it
        }
      };
      out[decode(pair.slice(0, eq))] = decode(pair.slice(eq + 1));
    });
    return out;
  }

  // Loads the wanted movie once the element's first movie has loaded (a
  // movie loaded while the first is starting would leave both playing).
  function loadWanted(e, state) {
    if (state.timer) return;
    var started = Date.now();
    var step = function () {
      state.timer = 0;
      var player = playerOf(e);
      // An element of the emulator made without a movie of its own has
      // nothing to wait for.
      var empty = player && player.readyState === 0 &&
                  !(player.getAttribute('src') || player.getAttribute('data') || paramOf(player, 'movie'));
      var waiting = !player || (player.readyState !== LOADED && !empty && Date.now() - started < 10000);
      if (waiting) {
        if (Date.now() - started < 15000) state.timer = setTimeout(step, 50);
        return;
      }
      var url = state.wanted;
      if (url === null || url === state.movie) return;
      state.movie = url;
      var failed = function (x) { MIRVANE.failed('loading the movie ' + url, x); };
      try {
        var done = player.ruffle().load({url: url, parameters: flashVarsOf(e), allowScriptAccess: true});
        if (done && done.catch) done.catch(failed);
      } catch (x) {
        failed(x);
      }
    };
    step();
  }

  function setMovie(e, value) {
    var state = stateOf(e);
    var url;
    try {
      url = new URL(String(value), document.baseURI).href;
    } catch (x) {
      return;  // no address: the plugin loaded nothing either
    }
    state.wanted = url;
    if (url !== state.movie) loadWanted(e, state);
  }

  // The plugin's scripting methods. Mapped: Play, StopPlay, IsPlaying,
  // PercentLoaded, TotalFrames (0 until loaded), LoadMovie(0, url) and the
  // "movie" property. The emulator does not let a page read or drive a
  // movie's timeline or variables: Rewind, GotoFrame, Back, Forward, Zoom,
  // Pan, SetZoomRect, SetVariable, TPlay, TStopPlay, TGotoFrame, TGotoLabel,
  // TSetProperty do nothing; GetVariable, TCurrentLabel, TGetProperty and
  // TGetPropertyAsNumber answer null; CurrentFrame and TCurrentFrame -1;
  // FlashVersion 0x000A0000 (version 10).
  function MovieApi(e) {
    var quiet = function (f, fallback) {
      return function () {
        try {
          return f.apply(null, arguments);
        } catch (x) {
          MIRVANE.failed('a movie\'s scripting method', x);
          return fallback;
        }
      };
    };
    var player = function () { return playerOf(e); };
    var none = function () {};
    var api = {
      Play: quiet(function () { var p = player(); if (p) p.play(); }),
      StopPlay: quiet(function () { var p = player(); if (p) p.pause(); }),
      IsPlaying: quiet(function () { var p = player(); return !!(p && p.isPlaying); }, false),
      PercentLoaded: quiet(function () { var p = player(); return p && p.readyState === LOADED ? 100 : 0; }, 0),
      TotalFrames: quiet(function () {
        var p = player();
        return p && p.metadata && p.metadata.numFrames ? p.metadata.numFrames : 0;
      }, 0),
      LoadMovie: quiet(function (layer, url) { if (Number(layer) === 0 && url) setMovie(e, url); }),
      CurrentFrame: function () { return -1; },
      TCurrentFrame: function () { return -1; },
      GetVariable: function () { return null; },
      TCurrentLabel: function () { return null; },
      TGetProperty: function () { return null; },
      TGetPropertyAsNumber: function () { return null; },
      FlashVersion: function () { return 0x000A0000; }
    };
    ['Rewind', 'GotoFrame', 'Back', 'Forward', 'Zoom', 'Pan', 'SetZoomRect', 'SetVariable',
     'TPlay', 'TStopPlay', 'TGotoFrame', 'TGotoLabel', 'TSetProperty', 'StopPlay_'].forEach(function (n) {
      if (!api[n]) api[n] = none;
    });
    return api;
  }

  function adopt(e) {
    if (!e || e.__mirvaneMovie) return;
    try {
      Object.defineProperty(e, '__mirvaneMovie', {value: true});
      var state = stateOf(e);
      state.elements.push(e);
      var api = MovieApi(e);
      Object.keys(api).forEach(function (name) {
        Object.defineProperty(e, name, {value: api[name], configurable: true, writable: true});
      });
      Object.defineProperty(e, 'movie', {
        configurable: true,
        get: function () { return state.wanted || ''; },
        set: function (value) { setMovie(e, value); }
      });
      if (isPlayer(e)) {
        e.onFSCommand = function (command, args) {
          var names = [e.id, e.getAttribute('name')];
          var outer = e.parentElement && e.parentElement.closest ? e.parentElement.closest('object') : null;
          if (outer) names.push(outer.id, outer.getAttribute('name'));
          for (var i = 0; i < names.length; i++) {
            var f = names[i] ? window[names[i] + '_DoFSCommand'] : null;
            if (typeof f === 'function') {
              f.call(window, command, args);
              return true;
            }
          }
          return false;
        };
        if (state.wanted !== null && state.wanted !== state.movie) loadWanted(e, state);
      }
    } catch (x) {
      MIRVANE.failed('adopting a movie element', x);
    }
  }

  // --- loading the emulator ---------------------------------------------------
  var loading = false;

  function loadEmulator() {
    if (loading) return;
    loading = true;
    var own = window.RufflePlayer && window.RufflePlayer.config;
    window.RufflePlayer = window.RufflePlayer || {};
    var config = {};
    if (own && typeof own === 'object') Object.keys(own).forEach(function (k) { config[k] = own[k]; });
    var fixed = {
      publicPath: BASE,
      polyfills: true,
      autoplay: 'on',
      unmuteOverlay: 'hidden',
      splashScreen: false,
      contextMenu: 'off',
      menu: false,
      warnOnUnsupportedContent: false,
      showSwfDownload: false,
      favorFlash: false,
      upgradeToHttps: false,
      allowScriptAccess: true,
      openUrlMode: 'allow',
      allowNetworking: 'all',
      logLevel: 'error'
    };
    Object.keys(fixed).forEach(function (k) { config[k] = fixed[k]; });
    window.RufflePlayer.config = config;
    var script = document.createElement('script');
    script.src = BASE + 'ruffle.js';
    (document.head || document.documentElement).appendChild(script);
  }

  function look(nodes) {
    var found = false;
    for (var i = 0; i < nodes.length; i++) {
      var n = nodes[i];
      if (n.nodeType !== 1) continue;
      var tag = n.tagName.toUpperCase();
      if (tag === 'RUFFLE-OBJECT' || tag === 'RUFFLE-EMBED' || tag === 'RUFFLE-PLAYER') {
        adopt(n);
        continue;
      }
      if (isMovieElement(n)) {
        adopt(n);
        found = true;
      }
      if (n.firstElementChild && n.querySelectorAll) {
        var inner = n.querySelectorAll('object, embed, ruffle-object, ruffle-embed');
        for (var j = 0; j < inner.length; j++) {
          var t = inner[j].tagName.toUpperCase();
          if (t.indexOf('RUFFLE-') === 0) {
            adopt(inner[j]);
          } else if (isMovieElement(inner[j])) {
            adopt(inner[j]);
            found = true;
          }
        }
      }
    }
    if (found) loadEmulator();
  }

  function start() {
    look([document.documentElement]);
    new MutationObserver(function (records) {
      for (var i = 0; i < records.length; i++) {
        if (records[i].addedNodes.length) look(records[i].addedNodes);
      }
    }).observe(document.documentElement, {childList: true, subtree: true});
  }

  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', start);
  } else {
    start();
  }
})();
