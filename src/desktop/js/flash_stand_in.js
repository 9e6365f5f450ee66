// useCompiledProgram(programOf, started): makes this document's Flash
// emulator start from a compiled program instead of reading and compiling
// its program (MIRVANE.FLASH_PROGRAM) itself. The emulator's request for the program gets
// a stand-in at once instead of 14 MB, and its instantiation of that
// stand-in (or of the copy the emulator's loader makes of it) starts from
// the module programOf(callback) calls back with; should that be null, the
// emulator reads and compiles the program as it does by itself. started()
// is called once an emulator has started from the compiled program. Used by
// the course's documents (flash_program.js) and the keeper (flash_keeper.js).
var useCompiledProgram = (function () {
  'use strict';
  // Kept before any page script can replace it.
  var instantiate = WebAssembly.instantiate;
  // Marks the stand-in response, and the copies the emulator's loader makes of it.
  var STAND_IN = 'X-Mirvane-Program';

  function addressOf(input) {
    if (typeof input === 'string') return input;
    if (input && typeof input.url === 'string') return input.url;
    return String(input);
  }

  return function (programOf, started) {
    var fetchBefore = window.fetch;
    window.fetch = function (input, init) {
      var address = null;
      try {
        address = new URL(addressOf(input), document.baseURI).href;
      } catch (e) {
        // not an address: the fetch before this one answers
      }
      if (address === MIRVANE.FLASH_PROGRAM && !(init && init.method && String(init.method).toUpperCase() !== 'GET')) {
        var headers = {'Content-Type': 'application/wasm'};
        headers[STAND_IN] = MIRVANE.FLASH_PROGRAM;
        return Promise.resolve(new Response(new Uint8Array(0), {status: 200, headers: headers}));
      }
      return fetchBefore.apply(this, arguments);
    };
    var streamingBefore = WebAssembly.instantiateStreaming;
    if (typeof streamingBefore !== 'function') return;
    WebAssembly.instantiateStreaming = function (source, imports) {
      var self = this;
      var args = arguments;
      return Promise.resolve(source).then(function (response) {
        var standIn = response instanceof Response && response.headers.get(STAND_IN) === MIRVANE.FLASH_PROGRAM;
        if (!standIn) return streamingBefore.apply(self, args);
        return new Promise(function (resolve, reject) {
          programOf(function (module) {
            if (!module) {
              // The program as the emulator reads it by itself.
              resolve(streamingBefore.call(WebAssembly, fetchBefore.call(window, MIRVANE.FLASH_PROGRAM), imports));
              return;
            }
            instantiate(module, imports).then(function (instance) {
              resolve({module: module, instance: instance});
              if (started) started();
            }, reject);
          });
        });
      });
    };
  };
})();
