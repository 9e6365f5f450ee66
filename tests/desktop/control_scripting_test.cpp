// The old browser control's scripting in course pages (js/compat_layer.js),
// in the real engine: each member a page of that time used behaves as it did
// then, the page defaults of documents without a standards doctype are the
// control's, a modal dialog answers its caller, and every use of what the
// player cannot give reaches the trace with its page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QTest>
#include <QWebEngineView>
#include <algorithm>

#include "desktop_run.h"

namespace mirvane {
namespace {

// Runs `js` in the course page (frame "main") with `w` its window and `d` its
// document; an exception comes back as its text.
QString InMain(test::DesktopRun& run, const QString& js) {
  // The code is wrapped in a function and its value passed through String(), so every result,
  // including numbers, booleans and undefined, compares as text. A thrown error comes back as
  // "threw " plus the error, so a failing check shows its error in the mismatch report.
  return run.Eval("frmMain", "wbContent",
                  QString("(function(){try{var w=window.frames['main'];var d=w.document;return String(%1);}"
                          "catch(e){return 'threw '+e;}})()")
                      .arg(js))
      .toString();
}

// Opens `page` in the course frame and returns whether it became ready. It returns false if the
// wait times out.
bool Open(test::DesktopRun& run, const QString& page) {
  // The comma expression hands back 1 rather than the assigned address.
  InMain(run, QString("(w.location.href='%1', 1)").arg(page));
  return run.WaitFor([&] {
    // The path is checked before `ready`, so a `ready` still true on the page being left cannot
    // end the wait early.
    return InMain(run, "w.location.pathname") == "/" + page && InMain(run, "w.ready === true") == "true";
  });
}

// A report counts only when a whole line matches exactly; a line that merely contains `line` does
// not.
bool Reported(const std::string& line) {
  const auto& reports = test::PageReports();
  return std::find(reports.begin(), reports.end(), line) != reports.end();
}

// All cases run in turn on one loaded page, so what a case sets up stays for the cases after it.
// The report checks at the end depend on cases earlier in the table having run.
TEST(ControlScriptingTest, EachMemberOfTheOldControlBehavesAsItDid) {
  test::DesktopRun run("tests/desktop/control_course", {});
  run.Start();
  ASSERT_TRUE(run.WaitFor([&] { return run.Window("frmMain") != nullptr && InMain(run, "w.ready === true") == "true"; }));
  // One check on the course page; an empty `setup` or `click` is skipped.
  struct Case {
    const char* what;
    const char* setup;  // run first (may be empty)
    const char* click;  // then an element clicked with the mouse (may be empty)
    // Polled until it reads `expected` or three seconds pass.
    const char* check;  // what must then read `expected` (within a few seconds)
    // UTF-8 text, compared after conversion.
    const char* expected;
  } cases[] = {
      // Events.
      {"attachEvent on the window, once, with window.event", "", "", "w.log.join('|')", "window load true"},
      {"attachEvent on an element: window.event, srcElement, this, returnValue",
       "d.getElementById('link').attachEvent('onclick', function () { w.clicked = w.event.type + ' ' + "
       "w.event.srcElement.id + ' ' + (this === w); w.event.returnValue = false; })",
       "#link", "w.clicked + ' ' + w.location.hash", "click link true "},
      // The handler attached above cancels the click too: fireEvent answers false.
      {"fireEvent runs the handlers without the element's action",
       "d.getElementById('link').attachEvent('onclick', function (e) { w.fired = w.event.type + ' ' + e.type; })",
       "", "d.getElementById('link').fireEvent('onclick') + ' ' + w.fired + ' ' + w.location.hash",
       "false click click "},
      {"fireEvent with an event object of createEventObject",
       "d.getElementById('field').attachEvent('onkeydown', function () { w.key = w.event.keyCode; "
       "w.event.returnValue = false; })",
       "", "(function () { var e = d.createEventObject(); e.keyCode = 13; "
           "return d.getElementById('field').fireEvent('onkeydown', e) + ' ' + w.key; })()",
       "false 13"},
      {"detachEvent",
       "(function () { w.count = 0; w.counter = function () { w.count++; }; var f = d.getElementById('field'); "
       "f.attachEvent('onfocus', w.counter); f.fireEvent('onfocus'); f.detachEvent('onfocus', w.counter); "
       "f.fireEvent('onfocus'); })()",
       "", "w.count", "1"},
      // Styles.
      {"currentStyle", "", "",
       "d.getElementById('floated').currentStyle.styleFloat + ' ' + d.getElementById('floated').currentStyle.color",
       "left rgb(1, 2, 3)"},
      {"filter: alpha(opacity=N) in a style attribute, and element.filters", "", "",
       "getComputedStyle(d.getElementById('half')).opacity + ' ' + d.getElementById('half').filters.alpha.opacity",
       "0.5 50"},
      {"a filter's opacity set", "d.getElementById('half').filters.alpha.opacity = 20", "",
       "getComputedStyle(d.getElementById('half')).opacity + ' ' + d.getElementById('half').style.filter",
       "0.2 alpha(opacity=20)"},
      {"style.filter set", "d.getElementById('floated').style.filter = 'alpha(opacity=70)'", "",
       "getComputedStyle(d.getElementById('floated')).opacity", "0.7"},
      {"style.cssText set", "d.getElementById('para').style.cssText = 'color: red; filter: alpha(opacity=60)'", "",
       "getComputedStyle(d.getElementById('para')).opacity + ' ' + d.getElementById('para').style.color", "0.6 red"},
      {"a linked style sheet's alpha filter", "", "",
       "getComputedStyle(d.getElementById('sheet')).opacity + ' ' + "
       "d.getElementById('sheet').filters.item('DXImageTransform.Microsoft.Alpha').opacity",
       "0.3 30"},
      {"a style element's alpha filter in the long form", "", "",
       "getComputedStyle(d.getElementById('inlinesheet')).opacity + ' ' + d.getElementById('inlinesheet').filters[0].Opacity",
       "0.4 40"},
      {"another filter: nothing, and no error",
       "d.getElementById('field').style.filter = 'progid:DXImageTransform.Microsoft.Blur(pixelradius=2)'", "",
       "d.getElementById('field').filters.length + ' ' + typeof d.getElementById('field').filters[0].apply()",
       "1 undefined"},
      // ActiveX programs.
      {"Microsoft.XMLHTTP", "", "",
       "(function () { var x = new w.ActiveXObject('Microsoft.XMLHTTP'); x.open('GET', 'text.txt', false); x.send(); "
       "return x.status + ' ' + x.responseText; })()",
       "200 plain text"},
      {"Msxml2.XMLHTTP with its XML, positions from 0", "", "",
       "(function () { var x = new w.ActiveXObject('Msxml2.XMLHTTP'); x.open('GET', 'data.xml', false); x.send(); "
       "var r = x.responseXML; return r.documentElement.childNodes.length + ' ' + "
       "r.selectSingleNode('root/item[1]').text + ' ' + r.parseError.errorCode; })()",
       "2 Niño 0"},
      {"Microsoft.XMLDOM: a file in ISO-8859-1, its paths, text and xml", "", "",
       "(function () { var x = new w.ActiveXObject('Microsoft.XMLDOM'); x.async = false; var ok = x.load('data.xml'); "
       "return ok + ' ' + x.parseError.errorCode + ' ' + x.readyState + ' ' + x.documentElement.childNodes.length + "
       "' ' + x.selectSingleNode('//item[@id=\"a\"]').text + ' ' + x.selectNodes('root/item').length + ' ' + "
       "x.selectNodes('root/item').item(1).text + ' ' + x.documentElement.firstChild.xml; })()",
       "true 0 4 2 Café 2 Niño <item id=\"a\">Café</item>"},
      {"Msxml2.DOMDocument.6.0: XPath positions from 1, loadXML", "", "",
       "(function () { var x = new w.ActiveXObject('Msxml2.DOMDocument.6.0'); "
       "var ok = x.loadXML('<list><i>one</i><i>two</i></list>'); "
       "return ok + ' ' + x.selectSingleNode('list/i[1]').text + ' ' + x.xml; })()",
       "true one <list><i>one</i><i>two</i></list>"},
      {"a parse error and a missing file", "", "",
       "(function () { var x = new w.ActiveXObject('Msxml2.DOMDocument'); x.async = false; "
       "var bad = x.loadXML('<a><b></a>'); var e = x.parseError; "
       "var missing = x.load('nothere.xml'); "
       "return bad + ' ' + (e.errorCode !== 0) + ' ' + e.line + ' ' + (e.reason.length > 0) + ' ' + missing + ' ' + "
       "x.parseError.errorCode; })()",
       "false true 1 true false -2146697210"},
      {"an asynchronous load tells onreadystatechange",
       "(function () { var x = new w.ActiveXObject('Microsoft.XMLDOM'); x.onreadystatechange = function () { "
       "if (x.readyState == 4) w.loaded = x.documentElement.nodeName + ' ' + x.documentElement.childNodes.length; }; "
       "x.load('data.xml'); })()",
       "", "w.loaded", "root 2"},
      {"a program the player does not have", "", "",
       "(function () { try { new w.ActiveXObject('Scripting.FileSystemObject'); return 'made'; } "
       "catch (e) { return e.message + ' ' + e.number; } })()",
       "Automation server can't create object -2146827859"},
      // The document and the window.
      {"document.frames, document.parentWindow", "", "",
       "d.frames.length + ' ' + (d.frames[0] === w.frames[0]) + ' ' + (d.parentWindow === w)", "1 true true"},
      {"document.all.tags, element.all", "", "",
       "d.all.tags('P').length + ' ' + d.all.tags('div').length + ' ' + d.body.all.tags('b').length", "1 4 1"},
      {"document.createElement with markup", "", "",
       "(function () { var e = d.createElement('<input name=\"choice\" type=\"radio\" checked>'); "
       "return e.name + ' ' + e.type + ' ' + e.checked + ' ' + (e.ownerDocument === d); })()",
       "choice radio true true"},
      {"document.selection over the page",
       "w.getSelection().selectAllChildren(d.querySelector('b'))", "",
       "d.selection.type + ' ' + d.selection.createRange().text + ' ' + d.selection.createRange().parentElement().tagName",
       "Text chosen B"},
      {"document.selection.empty()", "d.selection.empty()", "",
       "d.selection.type + ' ' + w.getSelection().isCollapsed", "None true"},
      {"a selection in a text box, its text written", "", "",
       "(function () { var a = d.getElementById('area'); a.focus(); a.setSelectionRange(6, 11); "
       "var r = d.selection.createRange(); var was = r.text; r.text = 'there'; return was + '|' + a.value; })()",
       "world|Hello there"},
      {"a text range moved by characters", "", "",
       "(function () { var f = d.getElementById('field'); var r = f.createTextRange(); r.collapse(true); "
       "r.moveStart('character', 2); r.moveEnd('character', 1); r.select(); "
       "var caret = d.selection.createRange(); var before = f.createTextRange(); before.setEndPoint('EndToStart', caret); "
       "return f.selectionStart + ' ' + f.selectionEnd + ' ' + r.text + ' ' + before.text.length; })()",
       "2 3 c 2"},
      {"body.createTextRange", "", "",
       "(function () { var r = d.body.createTextRange(); r.moveToElementText(d.getElementById('para')); return r.text; })()",
       "Some chosen text."},
      {"window.clipboardData", "", "",
       "w.clipboardData.setData('Text', 'copied ñ') + ' ' + w.clipboardData.getData('Text')", "true copied ñ"},
      {"window.external.AddFavorite: nothing, and no error", "", "",
       "typeof w.external.AddFavorite('http://example.com/', 'Example')", "undefined"},
      {"what else pages of the time called", "", "",
       "(function () { var s = d.createStyleSheet(); s.cssText = '#para { text-indent: 7px }'; "
       "var p = d.createElement('p'); p.innerHTML = '<b>x</b>'; d.body.appendChild(p); p.removeNode(false); "
       "return w.execScript('1 + 1') + ' ' + getComputedStyle(d.getElementById('para')).textIndent + ' ' + "
       "(w.navigator.userLanguage === w.navigator.language) + ' ' + d.body.lastChild.nodeName; })()",
       "2 7px true B"},
  };
  // The order of the table matters, since the cases share the page's state.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Setup results are ignored; only `check` is compared.
    if (*c.setup) InMain(run, c.setup);
    if (*c.click) {
      // A real mouse click in frame "main"; if the element cannot be clicked the test stops here.
      ASSERT_TRUE(run.ClickInPage("frmMain", "wbContent", "main", c.click));
    }
    QString got;
    // The wait's own result is ignored. `got` keeps the last value read, so the EXPECT below
    // reports what the page last answered after a timeout.
    run.WaitFor([&] { return (got = InMain(run, c.check)) == QString::fromUtf8(c.expected); }, 3000);
    // Compares the last value read by the wait above.
    EXPECT_EQ(got.toStdString(), c.expected);
  }
  // The clipboardData case must have reached the application's real clipboard, not only the page's
  // own view of it.
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "copied ñ");

  // Every use of what the player cannot give, with its page.
  for (const char* line : {"unsupported ActiveXObject Scripting.FileSystemObject mirvane://content/course.htm",
                           "unsupported filter DXImageTransform.Microsoft.Blur mirvane://content/course.htm",
                           "unsupported window.external.AddFavorite mirvane://content/course.htm"}) {
    // Each line comes from a case in the table: the FileSystemObject program, the Blur filter and
    // AddFavorite.
    EXPECT_TRUE(Reported(line)) << line;
  }
  // The VBScript page is loaded only after the table's checks, since leaving the course page drops
  // the state they built.
  ASSERT_TRUE(Open(run, "vbscript.htm"));
  // The report is sent while the page runs, so it is waited for rather than read at once.
  EXPECT_TRUE(run.WaitFor([&] { return Reported("unsupported VBScript mirvane://content/vbscript.htm"); }));
  // rfind at position 0 tests for a prefix, so this fails on any report line beginning with
  // "failure".
  for (const std::string& line : test::PageReports()) EXPECT_EQ(line.rfind("failure", 0), std::string::npos) << line;

  // window.navigate goes through the player as every navigation does.
  InMain(run, "w.navigate('standards.htm')");
  // The new address is the only sign that navigate() took effect, so it is waited for.
  ASSERT_TRUE(run.WaitFor([&] { return InMain(run, "w.location.pathname") == "/standards.htm"; }));
  // The trace is not cleared in this test, so the count covers the whole run. Exactly one line
  // means navigate() produced a single navigation to this page through the player.
  EXPECT_EQ(std::count(test::BrowserTrace().begin(), test::BrowserTrace().end(),
                       "navigate mirvane://content/standards.htm"),
            1);
}

// The pages are measured one after another in a single run. The first page is the one the course
// opens with, so it needs no navigation.
TEST(ControlScriptingTest, PagesWithoutAStandardsDoctypeGetTheControlsDefaults) {
  test::DesktopRun run("tests/desktop/control_course", {});
  run.Start();
  // The course page loaded by Start() is the first case, so this wait also readies it for
  // measuring.
  ASSERT_TRUE(run.WaitFor([&] { return run.Window("frmMain") != nullptr && InMain(run, "w.ready === true") == "true"; }));
  // "top right bottom left margins, width of the scroll bar"
  const QString layout =
      "(function () { var s = getComputedStyle(d.body); return [s.marginTop, s.marginRight, s.marginBottom, "
      "s.marginLeft, w.innerWidth - d.documentElement.clientWidth].join(' '); })()";
  // A page of the course and its layout line as `layout` builds it.
  struct Case {
    const char* page;
    const char* expected;
  } cases[] = {
      {"course.htm", "15px 10px 15px 10px 15"},     // the control's defaults, its scroll bar always there
      {"standards.htm", "8px 8px 8px 8px 0"},       // a standards doctype: the engine's
      {"attributes.htm", "0px 10px 15px 0px 0"},    // topmargin, leftmargin, scroll="no"
      {"styled.htm", "3px 3px 3px 3px 15"},         // the page's own style comes first
  };
  // Later pages are opened on top of earlier ones in this one run, so their order does not affect
  // the results.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    // course.htm is already shown after Start(), so it is measured without navigating.
    if (std::string(c.page) != "course.htm") {
      ASSERT_TRUE(Open(run, c.page));
    }
    // The last number is the window's inner width less the document's client width. For example,
    // "15" means a 15-pixel scroll bar takes room, and "0" means none.
    EXPECT_EQ(InMain(run, layout).toStdString(), c.expected);
  }
}

// The dialog is opened twice: first answered with its OK button, then closed from the window. Each
// pass checks what the waiting script receives.
TEST(ControlScriptingTest, AModalDialogTakesItsArgumentsAndAnswersTheScriptThatWaitedForIt) {
  test::DesktopRun run("tests/desktop/control_course", {});
  run.Start();
  ASSERT_TRUE(run.WaitFor([&] { return run.Window("frmMain") != nullptr && InMain(run, "w.ready === true") == "true"; }));
  for (const bool chosen : {true, false}) {
    SCOPED_TRACE(chosen ? "chosen" : "closed");
    // The #ask element opens the dialog from the course page.
    ASSERT_TRUE(run.ClickInPage("frmMain", "wbContent", "main", "#ask"));
    QDialog* dialog = nullptr;
    // The dialog comes from PageDialog() as a widget and must be a QDialog.
    ASSERT_TRUE(run.WaitFor([&] { return (dialog = qobject_cast<QDialog*>(run.PageDialog())) != nullptr; }));
    // Checked from inside the dialog's own page, so this also waits until the page has loaded
    // there.
    ASSERT_TRUE(run.WaitFor([&] { return run.EvalInDialog(dialog, "document.getElementById('args').innerText").toString() == "41 a,b"; }));
    // Application modal: the player's windows take no input while it is open.
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog->size(), QSize(320, 200));
    // The title is set once the dialog's page is loaded, so it is waited for.
    EXPECT_TRUE(run.WaitFor([&] { return dialog->windowTitle() == "Choose"; }));
    QWidget* player = run.Window("frmMain");
    // Only the centre is tested: the dialog must sit over the player, not at any exact position.
    EXPECT_TRUE(player->geometry().contains(dialog->geometry().center()));
    if (chosen) {
      // Gives the dialog time to draw before the screenshot.
      QTest::qWait(300);
      run.Screenshot("modal-dialog");
      // The page's own OK button is clicked through script, and the comma hands back 1.
      run.EvalInDialog(dialog, "document.getElementById('ok').click(), 1");
    } else {
      // Closing the window without choosing must still answer the waiting script.
      dialog->close();
    }
    // The dialog must be gone before the answer is read.
    ASSERT_TRUE(run.WaitFor([&] { return run.PageDialog() == nullptr; }));
    // `answered` reads "undefined" until the page's script has the dialog's reply.
    ASSERT_TRUE(run.WaitFor([&] { return InMain(run, "w.answered") != "undefined"; }));
    // A choice returns the dialog's value, including non-ASCII text; closing gives "nothing".
    EXPECT_EQ(InMain(run, "w.answered").toStdString(), chosen ? "42 año" : "nothing");
    // Reset so the next pass's wait cannot be ended by this pass's answer.
    InMain(run, "w.answered = undefined");
  }
}

}  // namespace
}  // namespace mirvane
