/*
  flashdetect.js - Workshop safety
  Finds the Flash player and writes a movie into the page, the way course
  pages of 2005-2008 did it: the browser's plugin list first, then the
  ActiveX control of the Internet Explorer of the time. A page asks for a
  version and writes the movie only when the player is new enough, else
  its own text in the movie's place.
*/
var FlashDetect = {

  /* The major version of the installed player, 0 when there is none. */
  version: function () {
    var version = 0;
    if (navigator.plugins && navigator.plugins.length > 0) {
      var plugin = navigator.plugins["Shockwave Flash"];
      if (plugin && plugin.description) {
        /* "Shockwave Flash 9.0 r115" */
        version = parseInt(plugin.description.split(" ")[2].split(".")[0], 10);
      }
    } else if (window.ActiveXObject) {
      try {
        var control = new ActiveXObject("ShockwaveFlash.ShockwaveFlash");
        /* "WIN 9,0,115,0" */
        version = parseInt(control.GetVariable("$version").split(" ")[1].split(",")[0], 10);
      } catch (e) {
        version = 0;
      }
    }
    return isNaN(version) ? 0 : version;
  },

  /* Writes the movie (while the page is parsed) when the player has at
     least `needed`, else `fallback`. The object is for the ActiveX
     control, the embed inside it for the plugin; the page reaches it as
     `name`. */
  write: function (movie, width, height, name, vars, needed, fallback) {
    if (this.version() < needed) {
      document.write(fallback);
      return false;
    }
    var html = '<object classid="clsid:d27cdb6e-ae6d-11cf-96b8-444553540000"' +
      ' codebase="http://fpdownload.macromedia.com/pub/shockwave/cabs/flash/swflash.cab#version=' + needed + ',0,0,0"' +
      ' width="' + width + '" height="' + height + '" id="' + name + '" align="middle">' +
      '<param name="allowScriptAccess" value="sameDomain">' +
      '<param name="movie" value="' + movie + '">' +
      '<param name="FlashVars" value="' + vars + '">' +
      '<param name="quality" value="high">' +
      '<embed src="' + movie + '" FlashVars="' + vars + '" quality="high" width="' + width + '" height="' + height +
      '" name="' + name + '" align="middle" allowScriptAccess="sameDomain" type="application/x-shockwave-flash"' +
      ' pluginspage="http://www.macromedia.com/go/getflashplayer">' +
      '</object>';
    document.write(html);
    return true;
  }
};
