// What every page script of the player shares. The program puts it first into
// each script it makes of these files (page_scripts.h), right after MIRVANE,
// the program's constants (page_constants.h): the course's origins, the mark
// of the player's messages and their kinds, the emulator's and the dialogs'
// addresses, and whether the trace is on.
//
// It adds to MIRVANE:
// - courseDocument: whether this document is one of the course's own (of the
//   program's scheme, or a blank document one of them made); the program
//   runs the other page scripts only there;
// - ask(kind, text): a message to the player through a synchronous prompt,
//   the one call that the engine reports with the origin of the asking
//   document; the answer is the player's;
// - unsupported(name): tells the trace that the page used what the player
//   cannot give it (once per name and document), so that a course's
//   administrator sees why a page misbehaves;
// - failed(where, error): tells the trace that a page script of the player
//   failed, instead of the failure going unseen;
// - provide(target, name, value) and provideGetter(target, name, get, set):
//   add what the engine lacks and never replace what it has;
// - activeX: the programs that `new ActiveXObject(name)` makes (the
//   compatibility layer makes the object, other scripts add programs).
// An error that stops a page's own script is told to the trace as well.
(function () {
  'use strict';
  var origin = '';
  try {
    origin = String(window.location.origin);
  } catch (e) {
    origin = '';  // a document whose address this script may not read is no document of the course
  }
  MIRVANE.courseDocument = MIRVANE.COURSE_ORIGINS.indexOf(origin) >= 0;
  if (!MIRVANE.courseDocument) return;

  // Kept before any page script can replace it.
  var prompt = window.prompt.bind(window);
  MIRVANE.ask = function (kind, text) {
    return prompt(MIRVANE.MARK + kind, text === undefined ? '' : String(text));
  };

  var told = {};
  MIRVANE.unsupported = function (name) {
    if (!MIRVANE.TRACE || told[name]) return;
    told[name] = true;
    MIRVANE.ask(MIRVANE.MESSAGE.UNSUPPORTED, name + ' ' + location.href);
  };

  MIRVANE.failed = function (where, error) {
    if (!MIRVANE.TRACE) return;
    var text = error && error.message ? error.name + ': ' + error.message : String(error);
    MIRVANE.ask(MIRVANE.MESSAGE.FAILURE, where + ': ' + text + ' ' + location.href);
  };

  MIRVANE.provide = function (target, name, value) {
    if (!target || name in target) return false;
    Object.defineProperty(target, name, {value: value, configurable: true, writable: true, enumerable: false});
    return true;
  };

  MIRVANE.provideGetter = function (target, name, get, set) {
    if (!target || name in target) return false;
    Object.defineProperty(target, name, {get: get, set: set, configurable: true, enumerable: false});
    return true;
  };

  // Programs by name, tried in the order added: each a test of the
  // lowercased name and a function that makes the object.
  var programs = [];
  MIRVANE.activeX = {
    add: function (test, make) { programs.push({test: test, make: make}); },
    make: function (name) {
      var lower = String(name).toLowerCase().trim();
      for (var i = 0; i < programs.length; i++) {
        if (programs[i].test.test(lower)) return programs[i].make(lower);
      }
      return null;
    }
  };

  if (MIRVANE.TRACE) {
    window.addEventListener('error', function (event) {
      // A script of another origin (the emulator's) stops with the bare
      // "Script error." and no source: nothing of the page's own to tell.
      if (!event.filename) return;
      MIRVANE.ask(MIRVANE.MESSAGE.PAGE_ERROR, String(event.message) + ' ' + event.filename + ':' + event.lineno);
    });
  }
})();
