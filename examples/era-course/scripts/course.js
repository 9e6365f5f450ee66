/*
  course.js - Workshop safety
  What every page of the course uses. Written for the browser control the
  course was made for: handlers are attached with attachEvent, the texts
  are read from content/texts.xml with the ActiveX XML program.

  A page calls the player by opening an address with a command word in it,
  one at a time (Course.send waits 200 ms between two).
*/
var Course = {
  queue: [],
  busy: false,

  send: function (address) {
    Course.queue.push(address);
    if (!Course.busy) Course.pump();
  },

  pump: function () {
    if (Course.queue.length == 0) {
      Course.busy = false;
      return;
    }
    Course.busy = true;
    window.location.href = Course.queue.shift();
    window.setTimeout(Course.pump, 200);
  },

  /* A screen begins: its number from 0 and, except on the test, its own
     address as the bookmark. */
  begin: function (index, bookmark) {
    Course.send("javascript:lpoint_begin('" + index + "');");
    if (bookmark) Course.send('javascript:setbookmark("' + bookmark + '");');
  },

  /* The course's texts: one XML file, read once. */
  texts: null,
  xml: function () {
    if (Course.texts == null) {
      var doc = new ActiveXObject("Microsoft.XMLDOM");
      doc.async = false;
      var depth = location.pathname.split("/").length - 2;
      var up = "";
      for (var i = 0; i < depth; i++) up += "../";
      if (!doc.load(up + "content/texts.xml")) {
        alert("The course texts could not be read: " + doc.parseError.reason);
      }
      Course.texts = doc;
    }
    return Course.texts;
  },

  /* The text of an element of a screen: Course.text("l1o1p1", "title"). */
  text: function (screen, name) {
    var node = Course.xml().selectSingleNode("//screen[@id='" + screen + "']/" + name);
    return node ? node.text : "";
  },

  /* Fills the elements whose id is a text name of the screen. */
  fill: function (screen, names) {
    for (var i = 0; i < names.length; i++) {
      document.all(names[i]).innerText = Course.text(screen, names[i]);
    }
  },

  on: function (element, name, handler) {
    element.attachEvent("on" + name, handler);
  }
};

/* Commands the player lets run in the page. */
function lpoint_begin(index) { }
function setbookmark(address) { }
function savenotes(notes) { }
function setscore(score) { }
function lobject_end(marker) { }
function openlobject(path, object) { }
