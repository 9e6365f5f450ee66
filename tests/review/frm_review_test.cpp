/*
 * These tests drive the review window that the player's cmdReview button opens on screen 1-2-3:
 * its labels, the screen page it shows, the comment it saves and reads back, the page files it
 * writes, and how it behaves when closed or when a save fails. SetUp writes settings that map the
 * screen to the content file intro under object folder obj2. Open clicks the button, gives the
 * headless browser its body markup, and then fires DocumentComplete, so the window reads that
 * markup as the page first shown. Comments go to rawdata\ana_1-2-3.raw in the data folder. Edited
 * pages go to issues\l1_o2_p3.htm, and the first view goes under issues\original.
 */
#include "review/frm_review.h"

#include <gtest/gtest.h>

#include "player/frm_main.h"
#include "support/player_fixture.h"

namespace mirvane {
namespace {

class ReviewTest : public test::PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    Settings("review=true\r\nidp1_2_3=intro\r\nido1_2=obj2\r\n");
    t.host.files().CreateFolder("C:\\Course\\l1");
    t.host.files().CreateFolder("C:\\Course\\l1\\obj2");
    t.host.files().WriteFile("C:\\Course\\l1\\obj2\\intro.xml",
                             "<LPOINT><PARAMETERS/></PARAMETERS><MEDIA></MEDIA></LPOINT>");
    At("1", "2", "3");
    player().control("cmdReview").visible = true;
  }

  // The browser's markup is set before DocumentComplete fires, so the page the window takes as the
  // first view is that markup. A caller can pass a different markup to test a second opening.
  FrmReview& Open(const std::string& markup = "<P>original</P>") {
    player().Click("cmdReview");
    FrmReview& review = app.forms.Get<FrmReview>("frmReview");
    Browser().body_html = markup;
    review.DocumentComplete("wbContent", "file:///c:/data/intro.htm");
    return review;
  }
  HeadlessBrowser& Browser() {
    return *HeadlessPlatform::BrowserOf(*app.forms.Find("frmReview"), "wbContent");
  }
  std::string CommentFile() { return t.FileBytes(app.DataFolder + "rawdata\\ana_1-2-3.raw"); }
  // Both names come from the opening screen (lpath 1, object 2, point 3) as l1_o2_p3, and they sit
  // under the course data folder's issues folder.
  const std::string kEdited = "C:\\e-Learning\\ABC.coursedata\\issues\\l1_o2_p3.htm";
  const std::string kFirstView = "C:\\e-Learning\\ABC.coursedata\\issues\\original\\l1_o2_p3.htm";
};

TEST_F(ReviewTest, LoadLabelsTheWindowAndShowsTheScreenPage) {
  app.Language = "fr";
  FrmReview& review = Open();
  // The caption and every button and label follow app.Language, which is set before the window
  // opens.
  EXPECT_EQ(review.caption, "Analyse d'écran en cours: 1 - 2 - 3");
  EXPECT_EQ(review.control("cmdSave").text, "&Garder");
  EXPECT_EQ(review.control("cmdClose").text, "&Fermer");
  EXPECT_EQ(review.control("lblContents").text, "Contenus");
  EXPECT_EQ(review.control("lblComments").text, "Commentaires");
  // The window navigates once, to an HTML copy of the screen in the data folder, and takes its
  // comment file name from the learner and the screen.
  EXPECT_EQ(Browser().navigations, std::vector<std::string>{app.DataFolder + "intro.htm"});
  EXPECT_EQ(review.comment_file(), "ana_1-2-3.raw");
  EXPECT_NE(std::find(t.host.transcript.begin(), t.host.transcript.end(),
                      "window shown: frmReview owner frmMain"),
            t.host.transcript.end());
  // The button again only brings the open window to the front.
  player().Click("cmdReview");
  // Clicking again returns the same form object, and the browser does not navigate a second time.
  EXPECT_EQ(&app.forms.Get<FrmReview>("frmReview"), &review);
  EXPECT_EQ(Browser().navigations.size(), 1u);
}

TEST_F(ReviewTest, CommentsComeBackAfterSavingAndReopening) {
  // Each typed text is saved when the window closes and read back on a new opening. A typed
  // backslash and bar come back as a comma. Spaces at the start of each line are dropped. A line
  // that opens with a quoted part comes back as that part alone. Empty text stays empty.
  struct Case {
    std::string typed;
    std::string back;
  } cases[] = {
      {"One, two, three", "One, two, three"},
      {"slash \\| bar", "slash , bar"},
      {"  first line\r\n   indented", "first line\r\nindented"},
      {"\"quoted\" and more\r\nnext", "quoted\r\nnext"},
      {"", ""},
  };
  for (const Case& c : cases) {
    FrmReview& review = Open();
    review.control("txtReview").text = c.typed;
    PressKey(review, "txtReview", 27);  // Esc closes, and closing saves
    EXPECT_FALSE(app.forms.IsLoaded("frmReview"));
    // ReleaseUnloaded frees the closed form, so the reference taken at the start of this pass must
    // not be used after this line; the next Open builds a new window.
    app.forms.ReleaseUnloaded();
    EXPECT_EQ(Open().control("txtReview").text, c.back) << c.typed;
    // The second opening is also unloaded and released, so every case starts with no window.
    app.forms.Unload("frmReview");
    app.forms.ReleaseUnloaded();
  }
}

TEST_F(ReviewTest, ClosingAtOnceLeavesAnEmptyComment) {
  Open();
  app.forms.RequestClose("frmReview");
  // Closing without typing still writes the comment file, as one CR LF. The page was not changed,
  // so no edited file is written, and the screen's HTML copy in the data folder is removed.
  EXPECT_EQ(CommentFile(), "\r\n");
  EXPECT_FALSE(t.host.files().FileExists(kEdited));
  EXPECT_FALSE(t.host.files().FileExists(app.DataFolder + "intro.htm")) << "the screen page goes";
  EXPECT_EQ(t.FileBytes(kFirstView),
            "<HTML><HEAD/><BODY bgcolor=\"ffffff\" topmargin=\"5\" leftmargin=\"5\">\r\n"
            "<P>original</P>\r\n</BODY></HTML>\r\n");
}

TEST_F(ReviewTest, AnEditIsStoredAndNotedOnce) {
  FrmReview& review = Open();
  review.control("txtReview").text = "Typo here";
  // U+2192 is stored as the decimal reference &#8594; (0x2192 = 8594) in the edited file.
  Browser().body_html = "<P>corrected \u2192</P>";
  review.Click("cmdSave");
  // Saving a changed page appends the edit note to the text box after an empty line.
  EXPECT_EQ(review.control("txtReview").text,
            "Typo here\r\n\r\nMedia content modified. View the associated edits file.");
  EXPECT_EQ(t.FileBytes(kEdited),
            "<HTML><HEAD/><BODY bgcolor=\"ffffff\" topmargin=\"5\" leftmargin=\"5\">\r\n"
            "<P>corrected &#8594;</P>\r\n</BODY></HTML>\r\n");
  // Closing with the page unchanged since the save adds no second note. The comment file holds the
  // text box once, ending in CR LF.
  review.Click("cmdClose");  // no further change: no second note
  EXPECT_EQ(CommentFile(), "Typo here\r\n\r\nMedia content modified. View the associated edits file.\r\n");

  // A second opening keeps the first view as it was.
  app.forms.ReleaseUnloaded();
  // The second opening shows different markup, yet the first-view file still holds the markup of
  // the first opening.
  Open("<P>corrected</P>");
  EXPECT_NE(t.FileBytes(kFirstView).find("<P>original</P>"), std::string::npos);
}

TEST_F(ReviewTest, EveryLineOfThePageFilesEndsWithCrLf) {
  // The browser hands its markup over with LF alone (and a pasted text may
  // bring CR LF or a lone CR): the files break every line with CR LF.
  const std::string header = "<HTML><HEAD/><BODY bgcolor=\"ffffff\" topmargin=\"5\" leftmargin=\"5\">\r\n";
  // The body ends in LF, so after conversion it ends in CR LF, and the CR LF written before
  // </BODY> leaves an empty line.
  FrmReview& review = Open("<TABLE>\n<TR><TD>a</TD></TR>\n</TABLE>\n");
  EXPECT_EQ(t.FileBytes(kFirstView),
            header + "<TABLE>\r\n<TR><TD>a</TD></TR>\r\n</TABLE>\r\n\r\n</BODY></HTML>\r\n");
  // U+00E1 is written as the single byte 0xE1, while U+2192 earlier became a reference. The lone
  // CR and the LF LF both turn into CR LF breaks.
  Browser().body_html = "<TABLE>\n<TR><TD>\u00e1\r\nb\rc</TD></TR>\n\n</TABLE>";
  review.Click("cmdSave");
  EXPECT_EQ(t.FileBytes(kEdited),
            header + "<TABLE>\r\n<TR><TD>\xe1\r\nb\r\nc</TD></TR>\r\n\r\n</TABLE>\r\n</BODY></HTML>\r\n");
}

TEST_F(ReviewTest, PathsStayWithTheScreenOfTheOpening) {
  FrmReview& review = Open();
  // The edited file still takes its name from 1-2-3, and no file is made for 1-2-4.
  At("1", "2", "4");  // the position moves while the window stays open
  Browser().body_html = "<P>edit</P>";
  review.Click("cmdSave");
  EXPECT_TRUE(t.host.files().FileExists(kEdited));
  EXPECT_FALSE(t.host.files().FileExists(app.DataFolder + "issues\\l1_o2_p4.htm"));
  EXPECT_NE(CommentFile(), "");
}

TEST_F(ReviewTest, ThePlayerClosesItAtANewPointAndAtTheObjectsEnd) {
  FrmReview& review = Open();
  review.control("txtReview").text = "seen";
  // Moving to a new point closes the window, and the player then still moves on to point 4.
  Navigate("javascript:lpoint_begin('3');");
  EXPECT_FALSE(app.forms.IsLoaded("frmReview"));
  EXPECT_EQ(CommentFile(), "seen\r\n") << "closing by the player saves";
  EXPECT_EQ(app.CurrentLPoint, "4");

  // The position returns to 1-2-3, so this opening uses the same screen and comment file.
  At("1", "2", "3");
  Open();
  Navigate("javascript:lobject_end()");
  EXPECT_FALSE(app.forms.IsLoaded("frmReview"));
}

TEST_F(ReviewTest, AnUnreadableCommentIsEmptyAndAnUnwritableOneKeepsTheWindow) {
  t.host.files().CreateFolder(app.DataFolder + "rawdata");
  // An existing comment file with no bytes opens as empty text.
  t.host.files().WriteFile(app.DataFolder + "rawdata\\ana_1-2-3.raw", "");
  FrmReview& review = Open();
  EXPECT_EQ(review.control("txtReview").text, "");

  // The comment file's name is taken by a folder: the save fails.
  t.host.files().DeleteFile(app.DataFolder + "rawdata\\ana_1-2-3.raw");
  t.host.files().CreateFolder(app.DataFolder + "rawdata\\ana_1-2-3.raw");
  review.control("txtReview").text = "keep me";
  // With a folder at the comment file's path, RequestClose returns false, and the window stays
  // loaded with the typed text intact.
  EXPECT_FALSE(app.forms.RequestClose("frmReview"));
  EXPECT_TRUE(app.forms.IsLoaded("frmReview"));
  EXPECT_EQ(review.control("txtReview").text, "keep me");
}

TEST_F(ReviewTest, AScreenThatCannotBeShownKeepsTheWindowUsable) {
  // Without an idp setting the screen has no content file, so the browser shows a notice in its
  // place. That notice is not stored as a first view, but the comment is still saved on close.
  Settings("review=true\r\n");  // no screen name for 1.2.3
  FrmReview& review = Open("<P>No screen content file is set</P>");
  EXPECT_FALSE(t.host.files().FileExists(kFirstView)) << "a notice is no first view";
  review.control("txtReview").text = "where is the screen?";
  review.Click("cmdClose");
  EXPECT_EQ(CommentFile(), "where is the screen?\r\n");
}

}  // namespace
}  // namespace mirvane
