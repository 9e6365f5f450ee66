// The bridge between a page of the player's browsers and the player, put
// into every frame of every page when the frame's document is created.
//
// Only the course's own documents get it: those of the program's scheme
// (course content and the review window's pages) and the blank documents
// they make, which share their origin. An outside page, a frame of another
// origin, or a data: document gets nothing here, and the player refuses
// whatever such a document sends it all the same (it checks the origin of
// every message).
//
// Everything goes to the player through a synchronous prompt with a marked
// message, because a prompt is the one call that the engine reports with the
// origin of the asking document:
// - "navigate": a script address is about to run; the answer "go" lets it.
// - "complete": the document has loaded (every frame).
// - "body": the top document's body as it stands (kept current).
(function () {
  'use strict';
  if (window.__mirvaneBridge) return;
  Object.defineProperty(window, '__mirvaneBridge', {value: true});
  var origin;
  try { origin = String(window.location.origin); } catch (e) { return; }
  if (origin !== 'mirvane://content' && origin !== 'mirvane://data') return;

  var MARK = '\u0001mirvane:';
  // Kept before any page script can replace them.
  var ask = window.prompt.bind(window);
  var tell = function (what, text) { ask(MARK + what, text); };
  function depth(error) {
    return String(error.stack || '').split('\n').filter(function (l) {
      return /^\s+at /.test(l);
    }).length;
  }
  if (window.trustedTypes && window.trustedTypes.createPolicy) {
    try {
      window.trustedTypes.createPolicy('default', {
        createHTML: function (s) { return s; },
        createScriptURL: function (s) { return s; },
        createScript: function (s) {
          // A script address runs with nothing but this function on the stack;
          // eval, Function and timers are called from page code.
          if (depth(new Error()) > 1) return s;
          return ask(MARK + 'navigate', 'javascript:' + s) === 'go' ? s : null;
        }
      });
    } catch (e) {}
  }
  // A window opened on a script address would run it in a blank window that
  // asks nobody: the player is asked here, and the code runs in this page.
  var open = window.open;
  window.open = function (url) {
    var text = String(url === undefined ? '' : url);
    var m = /^\s*javascript:([\s\S]*)$/i.exec(text);
    if (!m) return open.apply(window, arguments);
    var code = m[1];
    try { code = decodeURIComponent(code); } catch (e) {}
    if (ask(MARK + 'navigate', 'javascript:' + code) === 'go') (0, eval)(code);
    return null;
  };
  window.addEventListener('load', function () {
    // The top page's body as it stands goes first, so that the player reads
    // it when it hears of the completed load; later changes follow.
    if (window === window.top && document.body) {
      var pending = false;
      var report = function () {
        pending = false;
        tell('body', document.body.innerHTML);
      };
      report();
      new MutationObserver(function () {
        if (!pending) { pending = true; setTimeout(report, 30); }
      }).observe(document.body, {subtree: true, childList: true, characterData: true, attributes: true});
    }
    tell('complete', location.href);
  });
})();
