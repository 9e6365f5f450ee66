// Flash movies of course pages play in the emulator the program ships
// (mirvane://flash/). Put into every frame of the course at its creation when
// the emulator is installed, this script makes Flash present to the page's
// detection and otherwise does nothing more on a page without a movie than
// look at its elements once the document is parsed (and at elements added
// or completed later); the emulator is loaded only into a page that holds a
// movie, in any of the forms pages used, in the markup or put there by a
// script (document.write while the page is parsed, createElement and
// appendChild, innerHTML, attributes set after the element was added):
//   <object classid="clsid:D27CDB6E-..."><param name="movie" ...><embed src="x.swf"></object>
//   <embed src="x.swf">          <object data="x.swf" type="application/x-shockwave-flash">
// with a query or FlashVars. Then:
// - navigator.plugins["Shockwave Flash"] (description "Shockwave Flash 32.0
//   r0") and navigator.mimeTypes["application/x-shockwave-flash"] are there
//   beside the engine's own, and new ActiveXObject("ShockwaveFlash.
//   ShockwaveFlash") (the compatibility layer's) answers
//   GetVariable("$version") with "WIN 32,0,0,0";
// - movies start at once, without a play button, splash screen, context menu
//   or sound overlay;
// - fscommand(command, args) calls the page's <id>_DoFSCommand(command, args)
//   or <name>_DoFSCommand, by the movie element's id or name or those of the
//   object around it;
// - the page reaches a movie as it did the plugin's element: by
//   document.<name> and window.<name> (where the page has nothing else of
//   that name) and in document.embeds, also once the emulator has put its
//   element in the place of the page's;
// - a movie's script addresses reach the player in the order issued, at once
//   (the emulator's call of location.assign comes to __mirvaneAssign, its
//   window.open to __mirvaneOpen), and its page addresses after them; a page
//   address for a window that no frame answers (a name of no frame, or
//   "_blank") opens in the movie's own frame, never over the course's
//   frameset (the trace tells of it); an outside address for one goes to the
//   system's web browser, as any new window of the course does;
// - setting "movie" on a movie element (or on its classic object) loads that
//   movie, with its query, once the first has loaded, and only when it is a
//   different address;
// - the plugin's scripting methods exist on the elements and never throw
//   (see MovieApi below for what each does).
(function () {
  'use strict';
  // Once per document: the page script around it (page_scripts.h) sees to that.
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

  // Whether a window or frame of the page's windows answers to `name`.
  function windowNamed(name) {
    var seen = function (w) {
      var found = false;
      try {
        found = w.name === name;
      } catch (e) {
        found = false;  // a frame of another origin: its name is not this page's to read
      }
      if (found) return true;
      for (var i = 0; i < w.frames.length; i++) {
        if (seen(w.frames[i])) return true;
      }
      return false;
    };
    return seen(window.top);
  }

  // The emulator opens an address with a target through window.open.
  window.__mirvaneOpen = function (win, url, target) {
    var text = String(url);
    var name = String(target === undefined || target === null ? '' : target);
    var m = /^\s*javascript:([\s\S]*)$/i.exec(text);
    if (m) {
      MIRVANE.runScriptAddress(m[1]);
      return null;
    }
    var lower = name.toLowerCase();
    if (lower === '' || lower === '_self') {
      window.__mirvaneAssign(win.location, text);
      return null;
    }
    if (lower === '_parent' || lower === '_top' || (lower !== '_blank' && windowNamed(name))) return win.open(text, name);
    var absolute;
    try {
      absolute = new URL(text, document.baseURI);
    } catch (e) {
      return win.open(text, name);  // no address the engine can read: it says so itself
    }
    if (/^(https?|ftp|mailto):$/i.test(absolute.protocol)) return win.open(text, name);
    MIRVANE.unsupported('getURL window ' + name + ' (opened in the movie\'s frame)');
    window.__mirvaneAssign(win.location, text);
    return null;
  };

  // --- Flash present to detection --------------------------------------------
  // The engine's plugin and type lists with the Flash player's entries added
  // (the emulator's own polyfill finds them there and adds nothing).
  var PLUGIN = {name: 'Shockwave Flash', description: 'Shockwave Flash 32.0 r0', filename: 'NPSWF32_32_0_0_0.dll',
                version: '32.0.0.0'};
  var TYPES = [{type: FLASH_TYPE, suffixes: 'swf', description: 'Shockwave Flash'},
               {type: 'application/futuresplash', suffixes: 'spl', description: 'FutureSplash Player'}];

  function listOf(items, key) {
    var list = {};
    items.forEach(function (item, i) {
      list[i] = item;
      if (item[key] && !(item[key] in list)) list[item[key]] = item;
    });
    Object.defineProperties(list, {
      length: {value: items.length},
      item: {value: function (i) { return items[i >>> 0] || null; }},
      namedItem: {value: function (n) { return list[n] && typeof list[n] === 'object' ? list[n] : null; }},
      refresh: {value: function () {}}
    });
    list[Symbol.iterator] = function () { return items[Symbol.iterator](); };
    return list;
  }

  var detection = null;
  function detected() {
    if (detection) return detection;
    var nativePlugins = Object.getOwnPropertyDescriptor(Navigator.prototype, 'plugins').get.call(navigator);
    var nativeTypes = Object.getOwnPropertyDescriptor(Navigator.prototype, 'mimeTypes').get.call(navigator);
    var flash = {};
    var types = TYPES.map(function (t) {
      return {type: t.type, suffixes: t.suffixes, description: t.description, enabledPlugin: flash};
    });
    Object.keys(PLUGIN).forEach(function (k) { flash[k] = PLUGIN[k]; });
    flash = Object.assign(listOf(types, 'type'), flash);
    types.forEach(function (t) { t.enabledPlugin = flash; });
    detection = {
      plugins: listOf(Array.prototype.slice.call(nativePlugins).concat([flash]), 'name'),
      mimeTypes: listOf(Array.prototype.slice.call(nativeTypes).concat(types), 'type')
    };
    return detection;
  }
  Object.defineProperty(navigator, 'plugins', {configurable: true, get: function () { return detected().plugins; }});
  Object.defineProperty(navigator, 'mimeTypes', {configurable: true, get: function () { return detected().mimeTypes; }});

  MIRVANE.activeX.add(/^shockwaveflash\.shockwaveflash(\.\d+)?$/, function () {
    return {
      AllowScriptAccess: 'always',
      GetVariable: function (name) { return String(name) === '$version' ? 'WIN 32,0,0,0' : null; },
      FlashVersion: function () { return 0x00200000; }
    };
  });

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
  // FlashVersion 0x00200000 (version 32, as detection finds it).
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
      FlashVersion: function () { return 0x00200000; }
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
        expose(e, state);
      }
    } catch (x) {
      MIRVANE.failed('adopting a movie element', x);
    }
  }

  // --- the page's ways to a movie ------------------------------------------
  // The movie element of a state the page sees now: the emulator's once it
  // is there, else the page's own.
  function current(state) {
    var page = null;
    for (var i = state.elements.length - 1; i >= 0; i--) {
      var e = state.elements[i];
      if (!e.isConnected) continue;
      if (isPlayer(e)) return e;
      page = page || e;
    }
    return page;
  }

  // document.<name> and window.<name> for the names of the emulator's
  // element (and of the object around it), where neither the engine nor
  // the page has anything of that name: the page's own embed, whose place
  // the emulator's element took, answered to them.
  function expose(e, state) {
    var names = [e.id, e.getAttribute('name')];
    var outer = e.parentElement && e.parentElement.closest ? e.parentElement.closest('object') : null;
    if (outer) names.push(outer.id, outer.getAttribute('name'));
    names.forEach(function (name) {
      if (!name) return;
      [document, window].forEach(function (target) {
        if (name in target) return;
        Object.defineProperty(target, name, {
          configurable: true,
          get: function () { return current(state); },
          set: function (value) {
            Object.defineProperty(target, name, {value: value, configurable: true, writable: true, enumerable: true});
          }
        });
      });
    });
    embedsWithMovies();
  }

  // document.embeds (and document.plugins) with the emulator's elements in
  // the places of the page's embeds.
  var embedsDone = false;
  function embedsWithMovies() {
    if (embedsDone) return;
    embedsDone = true;
    var list = function () {
      var items = Array.prototype.slice.call(document.querySelectorAll('embed, ruffle-embed'));
      items.forEach(function (item) {
        [item.getAttribute('name'), item.id].forEach(function (key) {
          if (key && !(key in items)) items[key] = item;
        });
      });
      items.item = function (i) { return items[i] || null; };
      items.namedItem = function (key) { return items[key] && items[key].nodeType === 1 ? items[key] : null; };
      return items;
    };
    Object.defineProperty(document, 'embeds', {configurable: true, get: list});
    Object.defineProperty(document, 'plugins', {configurable: true, get: list});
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
    // The emulator starts from the program compiled once for the course (flash_program.js).
    if (window.__mirvaneFlashProgram) window.__mirvaneFlashProgram.start();
    var script = document.createElement('script');
    script.src = BASE + 'ruffle.js';
    (document.head || document.documentElement).appendChild(script);
  }

  // A movie element the emulator has not taken: one a script completed (its
  // address or type set, or its <param name="movie"> added) after it was in
  // the page, which the emulator's own watch (of added elements only) missed.
  // Put in its place again, the emulator sees it added.
  function offer(e) {
    if (!window.RufflePlayer || typeof window.RufflePlayer.newest !== 'function' || !e.isConnected) return;
    var address = e.tagName === 'EMBED' ? e.getAttribute('src') : e.getAttribute('data') || paramOf(e, 'movie');
    if (!address || e.__mirvaneOffered === address || e.querySelector('ruffle-object, ruffle-embed')) return;
    Object.defineProperty(e, '__mirvaneOffered', {value: address, configurable: true});
    e.parentNode.insertBefore(e, e.nextSibling);
  }

  // Adopts the movie elements among `nodes` and in them; true when one is
  // new to the page (the emulator is then needed).
  function look(nodes) {
    var found = false;
    var consider = function (e) {
      var tag = e.tagName.toUpperCase();
      if (tag.indexOf('RUFFLE-') === 0) {
        adopt(e);
      } else if (isMovieElement(e)) {
        if (!e.__mirvaneMovie) found = true;
        adopt(e);
      }
    };
    for (var i = 0; i < nodes.length; i++) {
      var n = nodes[i];
      if (n.nodeType !== 1) continue;
      if (n.tagName === 'PARAM') {
        var object = n.parentElement && n.parentElement.closest('object');
        if (object && isMovieElement(object)) {
          consider(object);
          offer(object);
        }
        continue;
      }
      consider(n);
      if (n.firstElementChild && n.querySelectorAll) {
        var inner = n.querySelectorAll('object, embed, ruffle-object, ruffle-embed, ruffle-player');
        for (var j = 0; j < inner.length; j++) consider(inner[j]);
      }
    }
    if (found) loadEmulator();
    return found;
  }

  function start() {
    look([document.documentElement]);
    new MutationObserver(function (records) {
      for (var i = 0; i < records.length; i++) {
        var r = records[i];
        if (r.type === 'childList') {
          if (r.addedNodes.length) look(r.addedNodes);
        } else if (/^(EMBED|OBJECT|PARAM)$/.test(r.target.tagName)) {
          look([r.target]);
          if (r.target.tagName !== 'PARAM' && isMovieElement(r.target)) offer(r.target);
        }
      }
    }).observe(document.documentElement, {
      childList: true, subtree: true, attributes: true,
      attributeFilter: ['src', 'data', 'type', 'classid', 'value', 'name']
    });
  }

  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', start);
  } else {
    start();
  }
})();
