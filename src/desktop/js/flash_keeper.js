// The keeper's document (flash_program.h): a hidden page of the player's own
// that compiles the Flash emulator's program while the learner logs in and
// holds it for the run, so that the engine finds it compiled for every movie
// page of the course. It then starts the emulator once on an empty movie of
// one frame and lets it go, so that the first movie screen finds the
// emulator's script and the program's start-up already run and optimised,
// as every later screen does. MIRVANE (FLASH_PROGRAM: the program's address,
// COLLECT_GARBAGE: the name of the engine's garbage collection,
// WARM_UP_MOVIE: the empty movie's bytes) and useCompiledProgram
// (flash_stand_in.js) come before this script. The title tells the player
// how it went: "compiled", then "ready" (or "failed").
(function () {
  'use strict';
  var PROGRAM = MIRVANE.FLASH_PROGRAM;
  var BASE = PROGRAM.slice(0, PROGRAM.lastIndexOf('/') + 1);
  var collect = window[MIRVANE.COLLECT_GARBAGE];
  var module = null;

  function ready() {
    document.title = 'ready';
    // What the emulator's start left is not kept for the run.
    if (typeof collect === 'function') setTimeout(function () { collect(); }, 1000);
  }

  function startEmulatorOnce() {
    useCompiledProgram(function (callback) { callback(module); }, null);
    window.RufflePlayer = {config: {publicPath: BASE, polyfills: false, autoplay: 'off', splashScreen: false,
                                    unmuteOverlay: 'hidden', contextMenu: 'off', warnOnUnsupportedContent: false,
                                    logLevel: 'error'}};
    var script = document.createElement('script');
    script.src = BASE + 'ruffle.js';
    script.onerror = ready;
    script.onload = function () {
      try {
        var player = window.RufflePlayer.newest().createPlayer();
        document.body.appendChild(player);
        player.ruffle().load({data: new Uint8Array(MIRVANE.WARM_UP_MOVIE)}).then(function () {
          player.remove();
          ready();
        }, ready);
      } catch (e) {
        ready();
      }
    };
    document.head.appendChild(script);
  }

  var request = new XMLHttpRequest();
  request.open('GET', PROGRAM);
  request.responseType = 'arraybuffer';
  request.onload = function () {
    var bytes = request.response;
    request = null;
    WebAssembly.compile(bytes).then(function (compiled) {
      // Held as long as this document lives: the engine keeps the compiled
      // program for every document that compiles the same bytes meanwhile.
      module = compiled;
      window.program = compiled;
      document.title = 'compiled';
      startEmulatorOnce();
    }, function () {
      document.title = 'failed';
    });
  };
  request.onerror = function () { document.title = 'failed'; };
  request.send();
})();
