/* A movie-object helper of the kind sites used from 2005 (written afresh for
   this course): it finds the player's version, builds the markup the
   browser wants - an embed where the browser lists plugins, an object for
   the ActiveX control - and puts it into an element, replacing that
   element's "no Flash" content only when the player is new enough. */
if (typeof tutor == "undefined") var tutor = new Object();

tutor.PlayerVersion = function (parts) {
  this.major = parts[0] != null ? parseInt(parts[0], 10) : 0;
  this.minor = parts[1] != null ? parseInt(parts[1], 10) : 0;
  this.rev = parts[2] != null ? parseInt(parts[2], 10) : 0;
};
tutor.PlayerVersion.prototype.atLeast = function (v) {
  if (this.major != v.major) return this.major > v.major;
  if (this.minor != v.minor) return this.minor > v.minor;
  return this.rev >= v.rev;
};

tutor.installedVersion = function () {
  var found = new tutor.PlayerVersion([0, 0, 0]);
  if (navigator.plugins && navigator.mimeTypes.length) {
    var x = navigator.plugins["Shockwave Flash"];
    if (x && x.description) {
      found = new tutor.PlayerVersion(x.description.replace(/([a-zA-Z]|\s)+/, "")
                                                   .replace(/(\s+r|\s+b[0-9]+)/, ".").split("."));
    }
  } else if (window.ActiveXObject) {
    try {
      var axo = new ActiveXObject("ShockwaveFlash.ShockwaveFlash");
      found = new tutor.PlayerVersion(axo.GetVariable("$version").split(" ")[1].split(","));
    } catch (e) {
    }
  }
  return found;
};

function SWFObject(swf, id, w, h, ver, c) {
  this.params = new Object();
  this.variables = new Object();
  this.attributes = { swf: swf, id: id, width: w, height: h };
  this.required = new tutor.PlayerVersion(String(ver).split("."));
  if (c) this.addParam("bgcolor", c);
  this.addParam("quality", "high");
}

SWFObject.prototype.addParam = function (name, value) { this.params[name] = value; };
SWFObject.prototype.addVariable = function (name, value) { this.variables[name] = value; };

SWFObject.prototype.variablePairs = function () {
  var pairs = [];
  for (var key in this.variables) pairs.push(key + "=" + escape(this.variables[key]));
  return pairs.join("&");
};

SWFObject.prototype.getSWFHTML = function () {
  var a = this.attributes;
  var html = "";
  if (navigator.plugins && navigator.mimeTypes && navigator.mimeTypes.length) {
    html = '<embed type="application/x-shockwave-flash" src="' + a.swf + '" width="' + a.width +
           '" height="' + a.height + '" id="' + a.id + '" name="' + a.id + '"';
    for (var key in this.params) html += " " + key + '="' + this.params[key] + '"';
    var vars = this.variablePairs();
    if (vars.length > 0) html += ' flashvars="' + vars + '"';
    html += "/>";
  } else {
    html = '<object id="' + a.id + '" classid="clsid:D27CDB6E-AE6D-11cf-96B8-444553540000" width="' + a.width +
           '" height="' + a.height + '"><param name="movie" value="' + a.swf + '" />';
    for (var key in this.params) html += '<param name="' + key + '" value="' + this.params[key] + '" />';
    var pairs = this.variablePairs();
    if (pairs.length > 0) html += '<param name="flashvars" value="' + pairs + '" />';
    html += "</object>";
  }
  return html;
};

SWFObject.prototype.write = function (elementId) {
  if (!tutor.installedVersion().atLeast(this.required)) return false;
  var n = typeof elementId == "string" ? document.getElementById(elementId) : elementId;
  n.innerHTML = this.getSWFHTML();
  return true;
};
