// fetch() of the program's own scheme, which this browser engine refuses,
// goes through XMLHttpRequest, which it allows; the bytes come back as a
// Response with the type the program served them as. Every other address
// goes to the engine's fetch unchanged. The emulator loads its program and
// the movies this way.
(function () {
  'use strict';
  if (window.__mirvaneFetchRoute) return;
  Object.defineProperty(window, '__mirvaneFetchRoute', {value: true});
  var original = window.fetch;
  if (typeof original !== 'function') return;
  var scheme = new RegExp('^' + MIRVANE.SCHEME + ':', 'i');

  function addressOf(input) {
    if (typeof input === 'string') return input;
    if (input && typeof input.url === 'string') return input.url;
    return String(input);
  }

  window.fetch = function (input, init) {
    var absolute;
    try {
      absolute = new URL(addressOf(input), document.baseURI).href;
    } catch (e) {
      // No address the engine could read: its own fetch gives the page the error it expects.
      return original.apply(this, arguments);
    }
    if (!scheme.test(absolute)) return original.apply(this, arguments);
    var method = (init && init.method) || (input && typeof input === 'object' && input.method) || 'GET';
    return new Promise(function (resolve, reject) {
      var xhr = new XMLHttpRequest();
      xhr.open(method, absolute);
      xhr.responseType = 'arraybuffer';
      xhr.onload = function () {
        var status = xhr.status >= 200 && xhr.status <= 599 ? xhr.status : 200;
        var type = xhr.getResponseHeader('Content-Type') || 'application/octet-stream';
        var response = new Response(status === 204 ? null : xhr.response,
                                    {status: status, headers: {'Content-Type': type}});
        // Callers read the address a response came from (relative loads of a movie).
        try {
          Object.defineProperty(response, 'url', {value: absolute});
        } catch (e) {
          MIRVANE.failed('the address of a response', e);
        }
        resolve(response);
      };
      xhr.onerror = function () { reject(new TypeError('Failed to fetch ' + absolute)); };
      xhr.send(init && init.body !== undefined ? init.body : null);
    });
  };
})();
