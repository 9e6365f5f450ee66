// The Flash emulator's program (its WebAssembly module) for the movie pages
// of a course window, compiled at most once (flash_program.h). From MIRVANE:
// FLASH_PROGRAM, its address on mirvane://flash as the player names it, and
// COLLECT_GARBAGE, the name of the engine's garbage collection;
// useCompiledProgram comes from flash_stand_in.js.
//
// - Every course document gets a holder, window.__mirvaneFlashProgram, made
//   here before any of the page's scripts run and unchangeable by them. It
//   reads the program from mirvane://flash with functions kept before any
//   page script could replace them, compiles it when first asked, and keeps
//   it while the document lives.
// - A page that loads the emulator (flash_glue.js calls start() just before)
//   uses the holder of the course's top document, which stays while the
//   content frame moves from screen to screen (its own when the top document
//   is of another origin), and asks it at once, beside the emulator's script.
//   Its emulator then starts from the holder's compiled module
//   (useCompiledProgram, flash_stand_in.js); should the holder fail, the
//   emulator reads and compiles the program as it does by itself.
// - Once its movie is under way, a movie screen has the engine collect what
//   the screens before it left (their emulators' memory).
// Nothing else of a page changes; pages without a movie only get the holder.
(function () {
  'use strict';
  var PROGRAM = MIRVANE.FLASH_PROGRAM;
  if (!PROGRAM) return;  // no program the player could name: the emulator reads its own

  // Kept before any page script can replace them.
  var Request = window.XMLHttpRequest;
  var open = Request.prototype.open;
  var send = Request.prototype.send;
  var listen = EventTarget.prototype.addEventListener;
  var setResponseType = Object.getOwnPropertyDescriptor(Request.prototype, 'responseType').set;
  var responseOf = Object.getOwnPropertyDescriptor(Request.prototype, 'response').get;
  var compile = WebAssembly.compile;
  var then = Promise.prototype.then;
  var describe = Object.getOwnPropertyDescriptor;
  var later = window.setTimeout;
  var idle = window.requestIdleCallback;
  // The engine's full garbage collection, when the player starts the engine
  // with it (WithGarbageCollection in flash_program.h).
  var collect = typeof window[MIRVANE.COLLECT_GARBAGE] === 'function' ? window[MIRVANE.COLLECT_GARBAGE] : null;
  // Milliseconds from an emulator's start to the collection of what earlier
  // screens left (after the movie's first frame), and at most as many more
  // waiting for the page to be idle.
  var COLLECT_AFTER = 1000;

  var compiled = null;
  var failed = false;
  var waiting = null;

  function settle(module) {
    compiled = module || null;
    failed = !module;
    var callbacks = waiting;
    waiting = null;
    for (var i = 0; i < callbacks.length; i++) {
      try {
        callbacks[i](compiled);
      } catch (e) {
        // one page's failure is not the others'
      }
    }
  }

  // Calls back with the compiled program, or with null when it cannot be had.
  function program(callback) {
    if (typeof callback !== 'function') return;
    if (compiled || failed) {
      callback(compiled);
      return;
    }
    if (waiting) {
      waiting.push(callback);
      return;
    }
    waiting = [callback];
    try {
      var request = new Request();
      open.call(request, 'GET', PROGRAM);
      setResponseType.call(request, 'arraybuffer');
      listen.call(request, 'loadend', function () {
        var bytes = responseOf.call(request);
        if (!bytes) {
          MIRVANE.failed('reading the emulator\'s program', 'nothing read from ' + PROGRAM);
          settle(null);
          return;
        }
        var refused = function (e) {
          MIRVANE.failed('compiling the emulator\'s program', e);
          settle(null);
        };
        try {
          then.call(compile(bytes), settle, refused);
        } catch (e) {
          refused(e);
        }
      });
      send.call(request);
    } catch (e) {
      MIRVANE.failed('reading the emulator\'s program', e);
      settle(null);
    }
  }

  // The holder of the course's top document when it is of this origin.
  function holder() {
    try {
      if (window.top !== window) {
        var held = describe(window.top, '__mirvaneFlashProgram');
        // Only the property this script makes: a page cannot make or change it.
        if (held && !held.writable && !held.configurable && held.value && typeof held.value.program === 'function') {
          return held.value.program;
        }
      }
    } catch (e) {
      // a top document of another origin
    }
    return program;
  }

  var started = false;

  function start() {
    if (started) return;
    started = true;
    var programOf = holder();
    programOf(function () {});  // compiling (or finding) begins now
    useCompiledProgram(programOf, function () {
      // The screens before this one leave their emulator's memory (tens of
      // MB each) to the engine's next full collection, which a page playing
      // a movie may not get for minutes: one runs once this screen's movie
      // is under way, when the page is idle.
      if (!collect) return;
      later.call(window, function () {
        idle.call(window, function () { collect(); }, {timeout: COLLECT_AFTER});
      }, COLLECT_AFTER);
    });
  }

  Object.defineProperty(window, '__mirvaneFlashProgram', {value: Object.freeze({program: program, start: start})});
})();
