// Customer Care Basics - shared page code (JavaScript 1.2, Internet Explorer 6)

function MM_preloadImages() {
  var d = document;
  if (d.images) {
    if (!d.MM_p) d.MM_p = new Array();
    var i, j = d.MM_p.length, a = MM_preloadImages.arguments;
    for (i = 0; i < a.length; i++) {
      if (a[i].indexOf("#") != 0) { d.MM_p[j] = new Image; d.MM_p[j++].src = a[i]; }
    }
  }
}

function MM_swapImgRestore() {
  var i, x, a = document.MM_sr;
  for (i = 0; a && i < a.length && (x = a[i]) && x.oSrc; i++) x.src = x.oSrc;
}

function MM_swapImage(name, src) {
  var x = document.all(name);
  if (x) {
    document.MM_sr = [x];
    if (!x.oSrc) x.oSrc = x.src;
    x.src = src;
  }
}

// Tells the player (the control raised BeforeNavigate2 for this).
function LMS(command) {
  window.navigate("javascript:" + command);
}

// Several commands, one after the other.
var pending = new Array();
function LMSQueue(command) {
  pending[pending.length] = command;
  if (pending.length == 1) setTimeout("LMSNext()", 10);
}
function LMSNext() {
  if (pending.length == 0) return;
  LMS(pending[0]);
  pending = pending.slice(1);
  if (pending.length > 0) setTimeout("LMSNext()", 250);
}

function lpoint_begin(i) {}
function setbookmark(a) {}
function setscore(s) {}
function lobject_end(m) {}
function openlobject(p, o) { document.location = "lesson/screen1.htm"; }
