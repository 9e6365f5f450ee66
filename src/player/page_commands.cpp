#include "player/page_commands.h"

#include <cmath>
#include <utility>

#include "formats/record_keys.h"
#include "platform/browser.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "player/frm_main.h"
#include "player/scoring.h"
#include "session/learner_record.h"
#include "session/settings.h"
#include "session/text_keys.h"
#include "session/text_table.h"

namespace mirvane {

namespace {

// The address as the steps below see it: lowercased, with character positions
// counted from 1.
struct Address {
  std::string text;
  std::size_t length;

  bool Contains(std::string_view keyword) const { return text.find(keyword) != std::string::npos; }
  std::size_t Position(std::string_view keyword, std::size_t start = 1) const {
    return InStr(text, keyword, start);
  }
};

// The number a text begins with, written back as text ("00012" is "12").
std::string NumberOf(std::string_view text) { return DecimalText(LeadingNumberValue(text)); }

// What no course holds: the page is broken or hostile, and the address is
// refused whole (cancelled, nothing stored, the position kept).
//
// Lesson paths, objects and points are numbered from 1 in 16-bit whole
// numbers; a point's index counts from 0, so it lies in 0..32766.
constexpr double kLastPosition = 32767;
// A position from openlobject is kept as the page wrote it ("2", " 3",
// "'2'" build their own keys), but never longer than this.
constexpr std::size_t kLongestPositionText = 16;
// A bookmarked page address: far beyond any address of a course page.
constexpr std::size_t kLongestLocation = 4096;
// A learner's notes: more than anyone types into a notes screen, small
// enough that every later write of the record stays quick.
constexpr std::size_t kLongestNotes = 65536;

bool IsWholeIn(double value, double first, double last) {
  return std::isfinite(value) && value == std::floor(value) && value >= first && value <= last;
}

// A lesson path or object number as openlobject passes it: its number
// (single quotes, double quotes and blanks aside) whole and 1..32767.
bool IsPositionText(std::string_view text) {
  if (Len(text) > kLongestPositionText) return false;
  return IsWholeIn(LeadingNumberValue(Replace(text, "'", "")), 1, kLastPosition);
}

bool ReviewSettingOn(App& app) { return Trim(LCase(ReadSetting(app, "review"))) == "true"; }

// A query in a course address is refused, and the page loaded without it. The
// player's own reload of the cut address arrives here again and passes.
void QueryCheck(App& app, FrmMain& player, const Address& a, bool& cancel) {
  std::size_t p = a.Position("?");
  if (p == 0) return;
  cancel = true;
  ShowMessage(app.platform.dialogs, GetText(app, text_key::kQueryRefused) + "\r\n\r\nURL: " + a.text,
              MessageButtons::Ok, MessageIcon::Critical);
  std::string cut = Left(a.text, p);
  // A script address cut short is no script any more: there is nothing to reload.
  if (cut.starts_with("javascript:")) return;
  player.own_cut_navigation = cut;
  player.content().Navigate(cut);
}

void ResumeOffer(App& app, FrmMain& player, bool& cancel) {
  std::string location = ReadRecord(app, record_key::kLessonLocation);
  if (location.empty() || app.CourseStarted) return;
  app.CourseStarted = true;
  MessageAnswer answer = ShowMessage(app.platform.dialogs, GetText(app, text_key::kResumeQuestion),
                                     MessageButtons::YesNo, MessageIcon::Question);
  if (answer != MessageAnswer::Yes) return;
  cancel = true;
  app.CurrentLPath = NumberOf(ReadRecord(app, record_key::kBookmarkPath));
  app.CurrentLObject = NumberOf(ReadRecord(app, record_key::kBookmarkObject));
  app.CurrentLPoint = NumberOf(ReadRecord(app, record_key::kBookmarkPoint));
  player.content().SetFrameBodyHtml(1, app.CurrentLPoint);
  if (ReviewSettingOn(app)) player.control("cmdReview").visible = true;
  player.content().SetFrameLocation(0, location);
}

void SaveNotes(App& app, const Address& a, bool& cancel) {
  std::size_t p = a.Position("savenotes");
  // The notes stand between the character after the keyword and the last
  // character of the address.
  cancel = true;
  if (a.length < p + 10 || a.length - p - 10 > kLongestNotes) return;
  WriteRecord(app, record_key::kNotes, Mid(a.text, p + 10, a.length - p - 10));
}

void LearningPointBegins(App& app, FrmMain& player, const Address& a, bool& cancel) {
  app.CourseStarted = true;
  app.forms.Unload("frmReview");
  cancel = true;
  std::size_t first = a.Position("'");
  std::size_t second = first == 0 ? 0 : a.Position("'", first + 1);
  if (second == 0) return;  // no index between quotes: nothing to begin
  const double index = LeadingNumberValue(Mid(a.text, first + 1, second - first - 1));
  if (!IsWholeIn(index, 0, kLastPosition - 1)) return;
  app.CurrentLPoint = DecimalText(index + 1);

  const std::string path_key = record_key::LessonPath(app.CurrentLPath);
  const std::string object_key = record_key::LearningObject(app.CurrentLPath, app.CurrentLObject);
  // What to store is decided first and stored with one write (one flush to
  // the disk); an entry with no key stores nothing. No entry's key is read
  // after another entry writes it, so the record ends as with a write each.
  const bool path_begun = ReadRecord(app, path_key) != record_status::kComplete;
  const bool object_begun = ReadRecord(app, object_key) != record_status::kComplete;
  const bool object_complete =
      ReadSetting(app, "totallpoints" + app.CurrentLPath + "_" + app.CurrentLObject) ==
      app.CurrentLPoint;
  const bool bookmark = !player.IsForbiddenScreen();
  const std::string point = "000" + app.CurrentLPoint;
  WriteRecords(app, {{path_begun ? path_key : std::string_view(), record_status::kBegun},
                     {object_begun ? object_key : std::string_view(), record_status::kBegun},
                     {object_complete ? object_key : std::string_view(), record_status::kComplete},
                     {bookmark ? record_key::kBookmarkPoint : std::string_view(), point}});
}

// False when the address stops here (the end of a test object reported on
// its test screen without the "next" marker).
bool LearningObjectEnds(App& app, FrmMain& player, const Address& a) {
  app.forms.Unload("frmReview");
  player.control("cmdReview").visible = false;
  if (player.IsForbiddenScreen() && !a.Contains("(\"next\")")) return false;
  player.LaunchCourse();

  double objects = RoundHalfEven(LeadingNumberValue(ReadSetting(app, "totallobjects" + app.CurrentLPath)));
  bool complete = true;
  {
    // The objects' statuses from one read of the record file, let go before
    // the write below. Stops at the first object not complete, so a huge
    // count costs nothing.
    RecordSnapshot record(app);
    for (double m = 1; m <= objects; ++m) {
      if (record.Read(record_key::LearningObject(app.CurrentLPath, DecimalText(m))) !=
          record_status::kComplete) {
        complete = false;
        break;
      }
    }
  }
  if (complete) WriteRecord(app, record_key::LessonPath(app.CurrentLPath), record_status::kComplete);
  if (app.ScorePending) {
    EvaluateTestResult(app, player);
    app.ScorePending = false;
  }
  return true;
}

void SetBookmark(App& app, const Address& a, bool& cancel) {
  cancel = true;
  std::size_t p = a.Position("setbookmark");
  // Two characters after the keyword and three at the end frame the location.
  if (a.length < p + 15 || a.length - p - 15 > kLongestLocation) return;
  std::string location = Mid(a.text, p + 13, a.length - p - 15);
  std::size_t index = location.find("&lpointindex");
  if (index != std::string::npos) location.resize(index);
  // The four parts of a bookmark go to the disk together: one flush, and
  // never a bookmark half of the old screen and half of the new.
  const std::string path = "000" + app.CurrentLPath;
  const std::string object = "000" + app.CurrentLObject;
  const std::string point = "000" + app.CurrentLPoint;
  WriteRecords(app, {{record_key::kBookmarkPath, path},
                     {record_key::kBookmarkObject, object},
                     {record_key::kBookmarkPoint, point},
                     {record_key::kLessonLocation, location}});
}

void OpenLearningObject(App& app, FrmMain& player, const Address& a, bool& cancel) {
  if (ReviewSettingOn(app)) player.control("cmdReview").visible = true;
  std::size_t p = a.Position("openlobject");
  std::size_t open = a.Position("(", p);
  std::size_t close = open == 0 ? 0 : a.Position(")", open);
  if (close == 0) return;
  std::string inner = Mid(a.text, open, close - open + 1);
  inner = Replace(Replace(Replace(inner, "(", ""), ")", ""), "\"", "");
  std::size_t comma = inner.find(',');
  if (comma == std::string::npos) return;  // no object: the position stays
  std::string path = inner.substr(0, comma);
  std::string object = inner.substr(comma + 1);
  if (!IsPositionText(path) || !IsPositionText(object)) {
    // Nothing opens that the player could not follow: its progress would
    // be stored under the position before.
    cancel = true;
    return;
  }
  app.CurrentLPath = std::move(path);
  app.CurrentLObject = std::move(object);
  // Built rather than assigned from "1": GCC 12 at -O2 reports a false overlap there.
  app.CurrentLPoint = std::string(1, '1');
}

}  // namespace

void RunPageCommands(App& app, FrmMain& player, const std::string& url, bool& cancel) {
  Address a{LCase(url), 0};
  a.length = Len(a.text);

  if (!player.own_cut_navigation.empty() && a.text == player.own_cut_navigation) {
    player.own_cut_navigation.clear();
  } else {
    QueryCheck(app, player, a, cancel);
  }
  if (a.Contains("course.htm")) ResumeOffer(app, player, cancel);
  if (a.Contains("javascript:mute()")) app.AudioEnabled = !app.AudioEnabled;
  if (a.Contains("loadnotes")) {
    cancel = true;
    player.content().SetTitle(ReadRecord(app, record_key::kNotes));
  }
  if (a.Contains("savenotes")) SaveNotes(app, a, cancel);
  if (a.Contains("lpoint_begin")) LearningPointBegins(app, player, a, cancel);
  if (a.Contains("lobject_end") && !LearningObjectEnds(app, player, a)) return;
  if (a.Contains("setbookmark")) SetBookmark(app, a, cancel);
  if (a.Contains("openlobject")) OpenLearningObject(app, player, a, cancel);
  if (a.Contains("tracking.end_course()")) CloseCourse(app, player, cancel);
  if (a.Contains("setscore")) RecordScore(app, player, a.text, cancel);
}

}  // namespace mirvane
