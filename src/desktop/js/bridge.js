// The bridge between a page of the player's browsers and the player, put
// into every frame of every page when the frame's document is created.
//
// Only the course's own documents get it (MIRVANE.courseDocument): those of
// the program's scheme (course content and the review window's pages) and the
// blank documents they make, which share their origin. An outside page, a
// frame of another origin, or a data: document gets nothing here, and the
// player refuses whatever such a document sends it all the same (it checks
// the origin of every message).
//
// Everything goes to the player through MIRVANE.ask (a synchronous prompt):
// - NAVIGATE: a script address is about to run; the answer "go" lets it.
// - COMPLETE: the document has loaded (every frame).
// - BODY: the top document's body as it stands (kept current).
(function () {
  'use strict';
  var MESSAGE = MIRVANE.MESSAGE;
  var ask = MIRVANE.ask;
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
          return ask(MESSAGE.NAVIGATE, 'javascript:' + s) === 'go' ? s : null;
        }
      });
    } catch (e) {
      MIRVANE.failed('the script address policy', e);
    }
  }
  // A window opened on a script address would run it in a blank window that
  // asks nobody: the player is asked here, and the code runs in this page.
  var open = window.open;
  window.open = function (url) {
    var text = String(url === undefined ? '' : url);
    var m = /^\s*javascript:([\s\S]*)$/i.exec(text);
    if (!m) return open.apply(window, arguments);
    MIRVANE.runScriptAddress(m[1]);
    return null;
  };
  // Runs the code of a script address in this page once the player let it.
  function decoded(code) {
    try {
      return decodeURIComponent(code);
    } catch (e) {
      return code;  // a stray "%" that starts no escape: the address runs as written, as the engine runs it
    }
  }
  MIRVANE.runScriptAddress = function (code) {
    var text = decoded(code);
    if (ask(MESSAGE.NAVIGATE, 'javascript:' + text) === 'go') (0, eval)(text);
  };
  window.addEventListener('load', function () {
    // The top page's body as it stands goes first, so that the player reads
    // it when it hears of the completed load; later changes follow.
    if (window === window.top && document.body) {
      var pending = false;
      var report = function () {
        pending = false;
        ask(MESSAGE.BODY, document.body.innerHTML);
      };
      report();
      new MutationObserver(function () {
        if (!pending) { pending = true; setTimeout(report, 30); }
      }).observe(document.body, {subtree: true, childList: true, characterData: true, attributes: true});
    }
    ask(MESSAGE.COMPLETE, location.href);
  });
})();
