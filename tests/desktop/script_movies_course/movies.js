/* What the pages of this course share: the movie's script address and its
   command land here, with what the page could reach of its movie then. */
var heard = [];
function moviesays(form) { heard.push('says ' + form); }
function leaving(target) { heard.push('leaving ' + target); }
/* The plugin's detection as pages of the time wrote it, each page one way. */
function flashByPlugins() {
  var p = navigator.plugins && navigator.plugins["Shockwave Flash"];
  if (!p || !p.description) return 0;
  return parseInt(p.description.replace(/^[^\d]*/, ""), 10);
}
function flashByMimeTypes() {
  var t = navigator.mimeTypes && navigator.mimeTypes["application/x-shockwave-flash"];
  return t && t.enabledPlugin ? parseInt(t.enabledPlugin.description.split(" ")[2], 10) : 0;
}
function flashByActiveX() {
  try {
    var player = new ActiveXObject("ShockwaveFlash.ShockwaveFlash");
    var version = player.GetVariable("$version");   // "WIN 32,0,0,0"
    return parseInt(version.split(" ")[1].split(",")[0], 10);
  } catch (e) {
    return 0;
  }
}
/* A handler of a movie's commands, by the movie's name. */
function listen(name) {
  window[name + '_DoFSCommand'] = function (command, args) {
    var movie = document[name];
    heard.push(command + ' ' + args + ' document:' + (movie ? movie.nodeName : 'none') +
               ' window:' + (window[name] === movie) +
               ' embeds:' + (document.embeds[name] === movie ? 'named' : 'no') +
               ' loaded:' + (movie ? movie.PercentLoaded() : -1));
    if (movie) movie.SetVariable('heard', args);
  };
}
