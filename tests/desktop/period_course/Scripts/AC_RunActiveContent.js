// Generated content helper (the kind authoring tools of 2006 put beside
// every page with a movie). Builds the object/embed pair from name and value
// pairs and writes it into the page while it is parsed; DetectFlashVer tells
// whether the installed player is new enough.

var isIE  = (navigator.appVersion.indexOf("MSIE") != -1) ? true : false;
var isWin = (navigator.appVersion.toLowerCase().indexOf("win") != -1) ? true : false;

function ControlVersion() {
  var version;
  var axo;
  try {
    axo = new ActiveXObject("ShockwaveFlash.ShockwaveFlash.7");
    version = axo.GetVariable("$version");
  } catch (e) {
  }
  if (!version) {
    try {
      axo = new ActiveXObject("ShockwaveFlash.ShockwaveFlash.6");
      version = "WIN 6,0,21,0";
      axo.AllowScriptAccess = "always";
      version = axo.GetVariable("$version");
    } catch (e) {
    }
  }
  if (!version) {
    try {
      axo = new ActiveXObject("ShockwaveFlash.ShockwaveFlash");
      version = axo.GetVariable("$version");
    } catch (e) {
      version = -1;
    }
  }
  return version;
}

function GetSwfVer() {
  var flashVer = -1;
  if (navigator.plugins != null && navigator.plugins.length > 0) {
    if (navigator.plugins["Shockwave Flash 2.0"] || navigator.plugins["Shockwave Flash"]) {
      var swVer2 = navigator.plugins["Shockwave Flash 2.0"] ? " 2.0" : "";
      var flashDescription = navigator.plugins["Shockwave Flash" + swVer2].description;
      var descArray = flashDescription.split(" ");
      var tempArrayMajor = descArray[2].split(".");
      var versionMajor = tempArrayMajor[0];
      var versionMinor = tempArrayMajor[1];
      var versionRevision = descArray[3];
      if (versionRevision == "") versionRevision = descArray[4];
      if (versionRevision.charAt(0) == "d" || versionRevision.charAt(0) == "r") {
        versionRevision = versionRevision.substring(1);
      }
      flashVer = versionMajor + "." + versionMinor + "." + versionRevision;
    }
  } else if (isIE && isWin) {
    flashVer = ControlVersion();
  }
  return flashVer;
}

function DetectFlashVer(reqMajorVer, reqMinorVer, reqRevision) {
  var versionStr = GetSwfVer();
  if (versionStr == -1) return false;
  if (versionStr != 0) {
    var versionArray;
    if (isIE && isWin) {
      versionArray = versionStr.split(" ")[1].split(",");
    } else {
      versionArray = versionStr.split(".");
    }
    var versionMajor = parseInt(versionArray[0], 10);
    var versionMinor = parseInt(versionArray[1], 10);
    var versionRevision = parseInt(versionArray[2], 10);
    if (versionMajor > reqMajorVer) return true;
    if (versionMajor == reqMajorVer) {
      if (versionMinor > reqMinorVer) return true;
      if (versionMinor == reqMinorVer && versionRevision >= reqRevision) return true;
    }
  }
  return false;
}

function AC_AddExtension(src, ext) {
  if (src.indexOf('?') != -1) return src.replace(/\?/, ext + '?');
  return src + ext;
}

function AC_Generateobj(objAttrs, params, embedAttrs) {
  var str = '<object ';
  for (var i in objAttrs) str += i + '="' + objAttrs[i] + '" ';
  str += '>';
  for (var i in params) str += '<param name="' + i + '" value="' + params[i] + '" /> ';
  str += '<embed ';
  for (var i in embedAttrs) str += i + '="' + embedAttrs[i] + '" ';
  str += ' ></embed></object>';
  document.write(str);
}

function AC_FL_RunContent() {
  var ret = AC_GetArgs(arguments, ".swf", "movie", "clsid:d27cdb6e-ae6d-11cf-96b8-444553540000",
                       "application/x-shockwave-flash");
  AC_Generateobj(ret.objAttrs, ret.params, ret.embedAttrs);
}

function AC_GetArgs(args, ext, srcParamName, classid, mimeType) {
  var ret = new Object();
  ret.embedAttrs = new Object();
  ret.params = new Object();
  ret.objAttrs = new Object();
  for (var i = 0; i < args.length; i = i + 2) {
    var currArg = args[i].toLowerCase();
    switch (currArg) {
      case "classid":
        break;
      case "pluginspage":
        ret.embedAttrs[args[i]] = args[i + 1];
        break;
      case "src":
      case "movie":
        args[i + 1] = AC_AddExtension(args[i + 1], ext);
        ret.embedAttrs["src"] = args[i + 1];
        ret.params[srcParamName] = args[i + 1];
        break;
      case "id":
      case "width":
      case "height":
      case "align":
      case "name":
        ret.embedAttrs[args[i]] = ret.objAttrs[args[i]] = args[i + 1];
        break;
      case "codebase":
        ret.objAttrs[args[i]] = args[i + 1];
        break;
      default:
        ret.embedAttrs[args[i]] = ret.params[args[i]] = args[i + 1];
    }
  }
  ret.objAttrs["classid"] = classid;
  if (mimeType) ret.embedAttrs["type"] = mimeType;
  return ret;
}
