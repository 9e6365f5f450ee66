/*
 * Feeds addresses to the player's navigation handler through the fixture's Navigate, which returns
 * true when the player cancels that navigation and false when the page is let through. javascript:
 * commands set the current path, object and point on app, write the learner's record read back by
 * Record, and act on the browser fake (its navigations, title and frames) and on the review
 * button. Plain page addresses lead to a resume question asked once, or, with a query, to a
 * refusal and a single reload. Within a test the fixture keeps one app, so messages, answers and
 * records from earlier steps show in later ones.
 */
#include "player/page_commands.h"

#include <gtest/gtest.h>

#include "player/frm_main.h"
#include "support/player_fixture.h"

namespace mirvane {
namespace {

using PageCommandsTest = test::PlayerFixture;

// The index is zero-based, so the point set is one more: '4' gives 5; a non-number reads as 0, a
// leading space is skipped, and each such address is cancelled.
TEST_F(PageCommandsTest, LearningPointIndexBecomesThePointNumber) {
  struct Case {
    const char* address;
    const char* point;
  } cases[] = {
      {"javascript:lpoint_begin('0');", "1"},
      {"javascript:lpoint_begin('4');", "5"},
      {"javascript:LPOINT_BEGIN('12');", "13"},
      {"javascript:lpoint_begin('x');", "1"},  // no number reads as 0
      {"javascript:lpoint_begin(' 2');", "3"},
  };
  // An empty point shows that the first lpoint_begin sets it from nothing.
  At("1", "1", "");
  for (const Case& c : cases) {
    EXPECT_TRUE(Navigate(c.address));
    EXPECT_EQ(app.CurrentLPoint, c.point) << c.address;
  }
  // Any lpoint_begin marks the course as started.
  EXPECT_TRUE(app.CourseStarted);
}

// The whole text between the parentheses is kept, quotes and comma included, and lowercased beyond
// ASCII too (Ñ to ñ).
TEST_F(PageCommandsTest, NotesAreStoredLowercasedAndHandedBackThroughTheTitle) {
  struct Case {
    const char* address;
    const char* notes;
  } cases[] = {
      {"javascript:savenotes(My Notes)", "my notes"},
      {"javascript:savenotes(\"Quoted, Notes\")", "\"quoted, notes\""},
      {"javascript:savenotes()", ""},
      {"javascript:savenotes(Ñandú)", "ñandú"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Navigate(c.address));
    EXPECT_EQ(Record("notes"), c.notes) << c.address;
    // loadnotes puts the stored notes in the browser title, where the page can read them.
    EXPECT_TRUE(Navigate("javascript:loadnotes()"));
    EXPECT_EQ(browser().title, c.notes);
  }
}

// The location is cut from a fixed frame, the text after setbookmark(" and before "); then
// lowercased; the &lpointindex part is dropped, and without the final ";" the cut still takes two
// characters off the end, losing the "m".
TEST_F(PageCommandsTest, BookmarkTakesTheLocationBetweenItsFrame) {
  struct Case {
    const char* address;
    const char* location;
  } cases[] = {
      {"javascript:setbookmark(\"l1/o2/p3.htm\");", "l1/o2/p3.htm"},
      {"javascript:setbookmark(\"p3.htm&lpointindex=2\");", "p3.htm"},
      {"javascript:setbookmark(\"l1/o2/p3.htm\")", "l1/o2/p3.ht"},  // no semicolon: one more is lost
      {"javascript:setbookmark(\"Course/Page.HTM\");", "course/page.htm"},
  };
  At("2", "3", "4");
  for (const Case& c : cases) {
    EXPECT_TRUE(Navigate(c.address));
    EXPECT_EQ(Record("lesson_location"), c.location) << c.address;
  }
  // Bookmark numbers come from the position set by At, not from setbookmark, padded to four
  // digits: 2 gives 0002.
  EXPECT_EQ(Record("bookmark_lpath"), "0002");
  EXPECT_EQ(Record("bookmark_lobject"), "0003");
  EXPECT_EQ(Record("bookmark_lpoint"), "0004");
}

// The arguments are split at the first comma and double quotes are removed, but single quotes and
// spaces stay: "2,3,4" leaves object "3,4". Every case resets the point to 1.
TEST_F(PageCommandsTest, OpeningALearningObjectSetsThePosition) {
  struct Case {
    const char* address;
    const char* path;
    const char* object;
  } cases[] = {
      {"javascript:openlobject(2,3)", "2", "3"},
      {"javascript:openlobject(\"2\",\"3\")", "2", "3"},
      {"javascript:openlobject(2,3,4)", "2", "3,4"},
      {"javascript:openlobject('2', 3)", "'2'", " 3"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Navigate(c.address)) << "the page's own function opens the object";
    EXPECT_EQ(app.CurrentLPath, c.path) << c.address;
    EXPECT_EQ(app.CurrentLObject, c.object) << c.address;
    EXPECT_EQ(app.CurrentLPoint, "1");
  }
}

// Unlike fullscreen, this setting is read with spaces trimmed and in any case, so " True " shows
// the button.
TEST_F(PageCommandsTest, ReviewButtonAppearsOnOpeningInReviewModeAndGoesAtTheObjectsEnd) {
  struct Case {
    const char* review;
    bool shown;
  } cases[] = {{"review= True \r\n", true}, {"review=false\r\n", false}, {"", false}};
  for (const Case& c : cases) {
    Settings(c.review);
    Navigate("javascript:openlobject(1,1)");
    EXPECT_EQ(player().control("cmdReview").visible, c.shown) << c.review;
    // lobject_end hides the button whatever the setting.
    Navigate("javascript:lobject_end()");
    EXPECT_FALSE(player().control("cmdReview").visible);
  }
}

// Traced: with 5 points in object 3 of path 2, lpoint_begin('1') moves to point 2, marks l2 and
// o2_3 as begun ("1") and bookmarks point 0002.
TEST_F(PageCommandsTest, LearningPointsMarkProgressAndTheBookmarkFollows) {
  Settings("totallpoints2_3=5\r\nforbiddenscreens=.2_3_3.\r\n");
  At("2", "3", "1");
  Navigate("javascript:lpoint_begin('1');");
  EXPECT_EQ(Record("l2"), "1");
  EXPECT_EQ(Record("o2_3"), "1");
  EXPECT_EQ(Record("bookmark_lpoint"), "0002");

  Navigate("javascript:lpoint_begin('2');");  // screen 3 is a test screen: no bookmark
  EXPECT_EQ(Record("bookmark_lpoint"), "0002");
  EXPECT_EQ(Record("o2_3"), "1");

  Navigate("javascript:lpoint_begin('4');");  // the last point completes the object
  EXPECT_EQ(Record("o2_3"), "2");
  EXPECT_EQ(Record("bookmark_lpoint"), "0005");

  WriteRecord(app, "l2", "2");
  Navigate("javascript:lpoint_begin('0');");  // a "2" is never lowered
  EXPECT_EQ(Record("o2_3"), "2");
  EXPECT_EQ(Record("l2"), "2");
}

// With two objects in path 1, the path is completed only once both o1_1 and o1_2 read "2";
// lobject_end lets the page through here.
TEST_F(PageCommandsTest, LearningObjectEndCompletesTheLessonPathAndRelaunches) {
  Settings("totallobjects1=2\r\n");
  At("1", "1", "3");
  WriteRecord(app, "o1_1", "2");
  EXPECT_FALSE(Navigate("javascript:lobject_end()"));
  EXPECT_EQ(Record("l1"), "");
  WriteRecord(app, "o1_2", "2");
  Navigate("javascript:lobject_end()");
  EXPECT_EQ(Record("l1"), "2");
  // Completing a path relaunches the course from qxlaunch.htm in the content folder.
  EXPECT_EQ(browser().navigations.back(), app.ContentFolder + "qxlaunch.htm");

  At("2", "1", "1");  // no objects: complete at once
  Navigate("javascript:lobject_end()");
  EXPECT_EQ(Record("l2"), "2");
}

// Point 4 is a forbidden screen, so lobject_end there only unloads frmReview and hides the review
// button: nothing is completed or relaunched, and the setbookmark after it in the same address is
// skipped.
TEST_F(PageCommandsTest, ObjectEndOnATestScreenWaitsForTheNextMarker) {
  Settings("forbiddenscreens=.1_1_4.\r\n");
  At("1", "1", "4");
  app.forms.Load("frmReview");
  player().control("cmdReview").visible = true;
  std::size_t navigations = browser().navigations.size();
  EXPECT_FALSE(Navigate("javascript:lobject_end(); javascript:setbookmark(\"x.htm\");"));
  EXPECT_FALSE(app.forms.IsLoaded("frmReview"));
  EXPECT_FALSE(player().control("cmdReview").visible);
  EXPECT_EQ(browser().navigations.size(), navigations) << "no relaunch";
  EXPECT_EQ(Record("lesson_location"), "") << "later checks do not run";
  EXPECT_EQ(Record("l1"), "");

  // With "next" the end goes through: path 1 has no totallobjects setting, so it completes at once
  // and the course relaunches.
  Navigate("javascript:lobject_end(\"next\")");
  EXPECT_EQ(browser().navigations.size(), navigations + 1);
  EXPECT_EQ(Record("l1"), "2");
}

// lpoint_begin('6') sets point 7 and its bookmark before setbookmark runs on the same address.
TEST_F(PageCommandsTest, ChecksRunInOrderOnOneAddress) {
  At("1", "2", "1");
  EXPECT_TRUE(Navigate("javascript:lpoint_begin('6');setbookmark(\"p7.htm\");"));
  EXPECT_EQ(Record("bookmark_lpoint"), "0007");
  EXPECT_EQ(Record("lesson_location"), "p7.htm");
}

TEST_F(PageCommandsTest, MuteTogglesTheSoundAndLetsThePageRun) {
  EXPECT_TRUE(app.AudioEnabled);
  // mute flips AudioEnabled and lets the page through; the mixed-case form flips it back.
  EXPECT_FALSE(Navigate("javascript:mute()"));
  EXPECT_FALSE(app.AudioEnabled);
  Navigate("JavaScript:Mute()");
  EXPECT_TRUE(app.AudioEnabled);
}

// A file address with a query is cancelled, reported as a critical message in lowercase and
// reloaded with everything after '?' removed.
TEST_F(PageCommandsTest, QueriesAreRefusedAndThePageReloadedOnceWithoutThem) {
  std::string address = "file:///C:/Course/Page.htm?x=1";
  EXPECT_TRUE(Navigate(address));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text,
            "ERR 3: QueryString error, while opening URL.\r\nAll parameters have been trimmed."
            "\r\n\r\nURL: file:///c:/course/page.htm?x=1");
  EXPECT_EQ(Messages()[0].icon, MessageIcon::Critical);
  EXPECT_EQ(browser().navigations.back(), "file:///c:/course/page.htm?");
  // The browser reports the player's own reload: it passes.
  EXPECT_FALSE(Navigate("file:///c:/course/page.htm?"));
  EXPECT_EQ(Messages().size(), 1u);
  // The same address from a page is refused again.
  EXPECT_TRUE(Navigate("file:///c:/course/page.htm?"));
  EXPECT_EQ(Messages().size(), 2u);
}

// A '?' inside a javascript: command is no page query: the bookmark keeps it and no reload is
// made.
TEST_F(PageCommandsTest, AQueryInACommandStillRunsTheCommand) {
  At("1", "1", "1");
  std::size_t navigations = browser().navigations.size();
  EXPECT_TRUE(Navigate("javascript:setbookmark(\"p.htm?a=1\");"));
  EXPECT_EQ(Record("lesson_location"), "p.htm?a=1");
  EXPECT_EQ(browser().navigations.size(), navigations) << "a cut script address is not run";
}

// Yes restores path, object and point from the four-digit bookmarks, writes the point into the
// second frame's body and the location into the first frame, and, with review on, shows the review
// button.
TEST_F(PageCommandsTest, ResumeIsOfferedOnceAndRestoresThePosition) {
  Settings("review=true\r\n");
  WriteRecord(app, "lesson_location", "l2/o3/p4.htm");
  WriteRecord(app, "bookmark_lpath", "0002");
  WriteRecord(app, "bookmark_lobject", "0003");
  WriteRecord(app, "bookmark_lpoint", "0004");
  t.host.dialogs.answers = {MessageAnswer::Yes};
  EXPECT_TRUE(Navigate("file:///c:/course/mycourse.htm"));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, "Would you like to return to the point where you left the course?");
  EXPECT_EQ(Messages()[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(Messages()[0].icon, MessageIcon::Question);
  EXPECT_EQ(app.CurrentLPath, "2");
  EXPECT_EQ(app.CurrentLObject, "3");
  EXPECT_EQ(app.CurrentLPoint, "4");
  EXPECT_EQ(browser().frame_body[1], "4");
  EXPECT_EQ(browser().frame_location[0], "l2/o3/p4.htm");
  EXPECT_TRUE(player().control("cmdReview").visible);
  // The question is asked only once per run; later pages pass.
  EXPECT_FALSE(Navigate("file:///c:/course/course.htm"));
  EXPECT_EQ(Messages().size(), 1u) << "asked once a run";
}

// Without a stored location no question is asked and the course is not started; after No it is
// started but the path stays empty.
TEST_F(PageCommandsTest, ResumeDeclinedOrNothingStored) {
  EXPECT_FALSE(Navigate("course.htm"));
  EXPECT_TRUE(Messages().empty()) << "nothing stored, nothing asked";
  EXPECT_FALSE(app.CourseStarted);

  WriteRecord(app, "lesson_location", "p.htm");
  t.host.dialogs.answers = {MessageAnswer::No};
  EXPECT_FALSE(Navigate("course.htm"));
  EXPECT_TRUE(app.CourseStarted);
  EXPECT_EQ(app.CurrentLPath, "");
  EXPECT_FALSE(Navigate("course.htm"));
  EXPECT_EQ(Messages().size(), 1u);
}

// Numbers and lengths no course has (negative, not finite, not whole, beyond
// 16 bits, texts of a megabyte) are refused whole: the navigation is
// cancelled, the position stays and the record keeps every byte.
TEST_F(PageCommandsTest, PositionsAndTextsNoCourseHasAreRefused) {
  // Limits traced: 32767 is the largest point, so index '32767' (point 32768) is refused while
  // '32766' is taken; bookmarks allow 4096 characters and notes 65536, one more being refused.
  const std::string megabyte(1 << 20, '7');
  const std::string refused[] = {
      "javascript:lpoint_begin('-1');",
      "javascript:lpoint_begin('-" + std::string(400, '9') + "');",
      "javascript:lpoint_begin('1e400');",
      "javascript:lpoint_begin('2.5');",
      "javascript:lpoint_begin('32767');",  // point 32768
      "javascript:lpoint_begin('" + megabyte + "');",
      "javascript:openlobject(0,1)",
      "javascript:openlobject(1,-2)",
      "javascript:openlobject(1,32768)",
      "javascript:openlobject(1.5,1)",
      "javascript:openlobject(abc,1)",
      "javascript:openlobject(1,1e309)",
      "javascript:openlobject(1," + megabyte + ")",
      "javascript:openlobject(1,1                 )",  // a text longer than any position
      "javascript:setbookmark(\"" + std::string(4097, 'a') + "\");",
      "javascript:savenotes(" + std::string(65537, 'n') + ")",
  };
  At("2", "3", "4");
  WriteRecord(app, "notes", "kept");
  // The record file is compared byte for byte before and after each refused address.
  const std::string before = t.FileBytes(RecordFilePath(app, "ana"));
  for (const std::string& address : refused) {
    // Every refused address is cancelled.
    EXPECT_TRUE(Navigate(address)) << address.substr(0, 60);
    EXPECT_EQ(app.CurrentLPath + "/" + app.CurrentLObject + "/" + app.CurrentLPoint, "2/3/4")
        << address.substr(0, 60);
    EXPECT_EQ(t.FileBytes(RecordFilePath(app, "ana")), before) << address.substr(0, 60);
  }

  // The largest of each is taken.
  Navigate("javascript:openlobject(32767,\"32767\")");
  EXPECT_EQ(app.CurrentLPath + "/" + app.CurrentLObject, "32767/32767");
  Navigate("javascript:lpoint_begin('32766');");
  EXPECT_EQ(app.CurrentLPoint, "32767");
  // At the largest position the learning point still marks the object as begun.
  EXPECT_EQ(Record("o32767_32767"), "1");
  Navigate("javascript:setbookmark(\"" + std::string(4096, 'a') + "\");");
  EXPECT_EQ(Record("lesson_location"), std::string(4096, 'a'));
  Navigate("javascript:savenotes(" + std::string(65536, 'n') + ")");
  EXPECT_EQ(Record("notes"), std::string(65536, 'n'));
}

// No address, however it is cut or broken, makes the interpreter fail.
TEST_F(PageCommandsTest, MalformedAddressesNeverFail) {
  const char* addresses[] = {
      "", "?", "??", "savenotes", "savenotes(", "x savenotes", "setbookmark", "setbookmark(\"",
      "setbookmark(\"a", "lpoint_begin", "lpoint_begin('", "lpoint_begin('7", "openlobject",
      "openlobject(", "openlobject(1", "openlobject)1,2(", "openlobject(12)", "setscore",
      "setscore(", "setscoreext(", "lobject_end", "tracking.end_course", "course.htm?",
      "javascript:lpoint_begin('0');lobject_end();setbookmark(\"\");openlobject(,);setscore(\"\")",
      "\xff\xfe broken utf-8 setbookmark(\"\xc3\");", "loadnotes savenotes(é)",
  };
  // Addresses cut short, reversed, empty, chaining several commands or holding invalid UTF-8.
  for (const char* address : addresses) {
    EXPECT_NO_THROW(Navigate(address)) << address;
  }
  // frmMain is still loaded, so no address ended the player.
  EXPECT_TRUE(app.forms.IsLoaded("frmMain"));
}

}  // namespace
}  // namespace mirvane
