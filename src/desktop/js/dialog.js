// The page of a modal dialog (showModalDialog, js/compat_layer.js): put
// into the top document of the dialog's window, beside the course's page
// scripts. MIRVANE.DIALOG_ARGUMENTS holds what the calling page passed
// ({"value": ...}, or {} for nothing).
// - window.dialogArguments is that value;
// - window.returnValue, once set, is what showModalDialog returns to the
//   calling page when the dialog closes (the player keeps the last value set);
// - window.close() closes the dialog.
(function () {
  'use strict';
  if (window !== window.top) return;
  var MESSAGE = MIRVANE.MESSAGE;
  Object.defineProperty(window, 'dialogArguments', {
    value: MIRVANE.DIALOG_ARGUMENTS.value, configurable: true, writable: true
  });
  var value;
  Object.defineProperty(window, 'returnValue', {
    configurable: true,
    get: function () { return value; },
    set: function (v) {
      value = v;
      var json;
      try {
        json = JSON.stringify(v === undefined ? {} : {value: v});
      } catch (e) {
        MIRVANE.unsupported('returnValue that holds itself');
        json = '{}';
      }
      if (typeof v === 'function' || (v && v.window === v)) MIRVANE.unsupported('returnValue of a ' + typeof v);
      MIRVANE.ask(MESSAGE.DIALOG_RETURN, json);
    }
  });
  window.close = function () { MIRVANE.ask(MESSAGE.DIALOG_CLOSE, ''); };
})();
