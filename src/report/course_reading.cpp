/*
 * Builds the report model of a course data folder. The settings copy gives a CourseStructure:
 * lesson paths, their object counts, test screens and the pass mark. Each learner record in the
 * tracking folder is then decoded into a LearnerReport through one RecordKeys table, which maps
 * every encoded key the report reads to a slot. Records are shared out over up to four threads,
 * each with its own Scratch, and merged back in file-list order before Summarise fills in the
 * course totals. ReadReport runs ReadCourse for each folder in turn, appending to one Report.
 */
#include "report/course_reading.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <thread>
#include <unordered_map>

#include "formats/course_layout.h"
#include "formats/item_reader.h"
#include "formats/record_file.h"
#include "formats/record_keys.h"
#include "formats/settings_file.h"
#include "formats/value_encoding.h"
#include "platform/codepage.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "report/date_reading.h"

namespace mirvane::report {

namespace {

// A course bigger than this is surely a mistyped count; the player itself
// would build a progress string of millions of characters for it.
constexpr long kMostObjects = 100000;

// Keys of one record that the report reads, by slot.
enum FixedSlot : int {
  // The order must match kFixedKeys, and the fixed keys take the first slots in RecordKeys, so
  // value[kExists] and similar lookups index the slot table directly; kFixedSlots is their count,
  // 14.
  kExists, kName, kStart, kLast, kAccessCount, kNotes, kBookmarkPath, kBookmarkObject,
  kBookmarkPoint, kLessonLocation, kRawScore, kStatus, kEndDate, kTime, kFixedSlots
};
constexpr std::string_view kFixedKeys[kFixedSlots] = {
    record_key::kExists,         record_key::kName,           record_key::kStartDate,
    record_key::kLastDate,       record_key::kAccessCount,    record_key::kNotes,
    record_key::kBookmarkPath,   record_key::kBookmarkObject, record_key::kBookmarkPoint,
    record_key::kLessonLocation, record_key::kRawScore,       record_key::kStatus,
    record_key::kEndDate,        record_key::kTime};

// is_transparent, together with std::equal_to<>, lets Find look up a std::string_view without
// building a std::string for each item.
struct ViewHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view v) const { return std::hash<std::string_view>{}(v); }
};

// The encoded key of every item the report reads, found in one hash look-up
// per item of a record: a record of a big course holds thousands of items and
// a data folder thousands of records.
class RecordKeys {
 public:
  // Slots are laid out as fixed keys, then paths, then objects, then scores; e.g. two paths of 3
  // and 1 objects give fixed 0..13, paths 14..15, objects 16..19 and scores 20..23.
  explicit RecordKeys(const CourseStructure& s) {
    for (std::string_view key : kFixedKeys) Add(key);
    const int paths = static_cast<int>(s.objects_per_path.size());
    path_slot_ = static_cast<int>(names_.size());
    for (int i = 1; i <= paths; ++i) Add(record_key::LessonPath(i));
    object_slot_ = static_cast<int>(names_.size());
    ForEachObject(s, [&](int i, int j) { Add(record_key::LearningObject(i, j)); });
    score_slot_ = static_cast<int>(names_.size());
    ForEachObject(s, [&](int i, int j) { Add(record_key::ObjectScore(i, j)); });
    // emplace keeps the first slot when two keys encode alike, so the later key is never found.
    for (std::size_t k = 0; k < encoded_.size(); ++k) slots_.emplace(encoded_[k], static_cast<int>(k));
  }

  int size() const { return static_cast<int>(names_.size()); }
  int path_slot() const { return path_slot_; }
  int object_slot() const { return object_slot_; }
  int score_slot() const { return score_slot_; }
  const std::string& name(int slot) const { return names_[slot]; }

  // -1 for a key the report does not read.
  int Find(std::string_view encoded_key) const {
    auto found = slots_.find(encoded_key);
    return found == slots_.end() ? -1 : found->second;
  }

 private:
  template <typename F>
  static void ForEachObject(const CourseStructure& s, F f) {
    for (std::size_t i = 0; i < s.objects_per_path.size(); ++i) {
      for (int j = 1; j <= s.objects_per_path[i]; ++j) f(static_cast<int>(i) + 1, j);
    }
  }
  void Add(std::string_view key) {
    names_.emplace_back(key);
    // Stored forms (l13 is stored as l_1_3): the key as the player stores it.
    encoded_.push_back(EncodeValue(NormaliseRecordKey(key)));
  }

  std::vector<std::string> names_;
  std::vector<std::string> encoded_;
  std::unordered_map<std::string, int, ViewHash, std::equal_to<>> slots_;
  int path_slot_ = 0, object_slot_ = 0, score_slot_ = 0;
};

// What reading one record needs, kept from one record to the next so that a
// data folder of thousands of records is read without allocating for each.
struct Scratch {
  std::vector<std::string_view> raw;
  std::vector<char> found;
  std::vector<std::string> value;
  std::vector<std::string_view> unknown_keys;
};

// The number a stored number text stands for, as the player reads it.
long WholeValue(std::string_view text) { return static_cast<long>(WholeNumber(LeadingNumberValue(text))); }

// A count from the settings, as the player reads it: none when missing, not
// a number in the regional format, not above 0 or beyond 16 bits.
long CountOf(const RegionalFormat& regional, std::string_view text) {
  // e.g. "2" gives 2, while "0", "40000" or a text that is not a number give 0, which the callers
  // treat as no paths or no objects.
  std::optional<double> n = ConvertRegionalNumber(text, regional);
  if (!n) return 0;
  const double whole = RoundHalfEven(*n);
  return whole >= 1 && whole <= 32767 ? static_cast<long>(whole) : 0;
}

// Trailing separators are stripped first, so "D:\x\Algebra.coursedata\" gives
// "Algebra.coursedata".
std::string BaseName(std::string_view folder) {
  std::string f(folder);
  while (!f.empty() && (f.back() == '/' || f.back() == '\\')) f.pop_back();
  std::size_t cut = f.find_last_of("/\\");
  return cut == std::string::npos ? f : f.substr(cut + 1);
}

std::string WithSeparator(std::string folder) {
  // Unlike the helper in course_folders, this always appends a backslash.
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '\\';
  return folder;
}

struct Settings {
  CourseStructure structure;
  std::string code;
};

Settings ReadSettings(const Platform& platform, const std::string& folder, Report& report,
                      const std::string& settings_path) {
  Settings result;
  SettingsFile settings(platform.files, folder);
  const RegionalFormat& regional = platform.clock.Regional();
  CourseStructure& s = result.structure;
  // A missing or invalid count gives 0 paths, and so an empty structure.
  const long paths = CountOf(regional, settings.Read("totallpaths"));
  long total = 0;
  for (long i = 1; i <= paths; ++i) {
    long objects = CountOf(regional, settings.Read("totallobjects" + std::to_string(i)));
    // The cap is checked before the path is added: with 60000 objects counted so far and 50000 in
    // path 3, paths 1 and 2 are kept and the problem names path 2.
    if (total + objects > kMostObjects) {
      report.problems.push_back({settings_path, "the course has more than " +
                                                    std::to_string(kMostObjects) +
                                                    " learning objects; the report stops at lesson path " +
                                                    std::to_string(i - 1)});
      break;
    }
    // first_object is a running sum: counts 3, 0 and 2 give 0, 3 and 3.
    s.first_object.push_back(static_cast<int>(total));
    s.objects_per_path.push_back(static_cast<int>(objects));
    total += objects;
  }
  s.total_objects = static_cast<int>(total);
  for (std::size_t i = 0; i < s.objects_per_path.size(); ++i) {
    for (int j = 1; j <= s.objects_per_path[i]; ++j) {
      s.object_keys.push_back(record_key::LearningObject(static_cast<long>(i) + 1, j));
    }
  }
  s.test_objects.assign(static_cast<std::size_t>(total), false);
  // Test screens are written ".n_m_p." one after the other.
  for (const std::string& id : [&] {
         std::vector<std::string> ids;
         std::string text = settings.Read("forbiddenscreens");
         std::size_t start = 0;
         // The text is split on dots and empty parts are dropped: ".1_2_1.2_1_1." gives "1_2_1"
         // and "2_1_1". The loop ends on the part after the last dot.
         while (start <= text.size()) {
           std::size_t dot = text.find('.', start);
           std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
           if (!part.empty()) ids.push_back(part);
           if (dot == std::string::npos) break;
           start = dot + 1;
         }
         return ids;
       }()) {
    std::size_t u1 = id.find('_');
    std::size_t u2 = u1 == std::string::npos ? std::string::npos : id.find('_', u1 + 1);
    // An id needs at least two underscores; only the first two fields, path and object, are used.
    if (u2 == std::string::npos) continue;
    std::optional<double> n = ConvertRegionalNumber(id.substr(0, u1), regional);
    std::optional<double> m = ConvertRegionalNumber(id.substr(u1 + 1, u2 - u1 - 1), regional);
    if (!n || !m) continue;
    const double i = *n, j = *m;
    // The path range is tested before objects_per_path is indexed. A fractional path number is
    // truncated for the bound and then rejected by the whole-number tests.
    if (i < 1 || i > static_cast<double>(s.objects_per_path.size()) || j < 1 ||
        j > s.objects_per_path[static_cast<std::size_t>(i) - 1] || i != static_cast<long>(i) ||
        j != static_cast<long>(j)) {
      continue;
    }
    // The flat index is first_object[i-1] + j - 1; e.g. path 2 starting at 3, object 2 gives 4.
    s.test_objects[static_cast<std::size_t>(s.first_object[static_cast<std::size_t>(i) - 1] + j - 1)] = true;
  }
  const std::string mastery = settings.Read("masteryscore");
  // With no mastery score the pass mark is 70.
  s.pass_mark = mastery.empty() ? 70 : WholeValue(mastery);
  result.code = settings.Read("coursecode");
  return result;
}

// An empty text leaves `when` unset; the text itself is always kept.
DateValue Date(const std::string& text, const ReadOptions& options) {
  DateValue d;
  d.text = text;
  if (!text.empty()) d.when = ReadDateTime(text, options.date_formats);
  return d;
}

// One learner from the text of their record; false (and a problem) when the
// record is no learner's.
bool ReadLearner(const RecordKeys& keys, const CourseStructure& s, std::string_view text,
                 const std::string& path, const ReadOptions& options, Scratch& scratch,
                 LearnerReport& learner, std::vector<Problem>& problems) {
  // The Scratch vectors are resized for this structure on every call. The raw views point into
  // `text`, so they are valid only during this call.
  const std::size_t slots = static_cast<std::size_t>(keys.size());
  std::vector<std::string_view>& raw = scratch.raw;
  std::vector<char>& found = scratch.found;
  std::vector<std::string>& value = scratch.value;
  std::vector<std::string_view>& unknown_keys = scratch.unknown_keys;
  raw.assign(slots, std::string_view());
  found.assign(slots, 0);
  // value is only resized here; it is cleared slot by slot below, which keeps each string's
  // capacity.
  value.resize(slots);
  unknown_keys.clear();
  int items = 0;
  int known = 0;
  ItemReader reader(text);
  std::string_view item;
  std::string_view key;
  std::string_view stored;
  while (reader.Next(item)) {
    if (item.empty()) continue;
    ++items;
    if (!SplitRecordItem(item, key, stored)) continue;
    const int slot = keys.Find(key);
    if (slot < 0) {
      // Unknown keys are gathered only while no known key has been met, and at most 64 of them;
      // they serve only the test of whether the file is a learner record at all.
      if (known == 0 && unknown_keys.size() < 64) unknown_keys.push_back(key);
      continue;
    }
    ++known;
    raw[static_cast<std::size_t>(slot)] = stored;  // the last item of a key wins
    found[static_cast<std::size_t>(slot)] = 1;
  }
  // items counts every non-empty item, even those that do not split into key and value, so an
  // empty file is told apart from a foreign one.
  if (items == 0) {
    problems.push_back({path, "empty record file (an id typed at login that never became an "
                              "account); skipped"});
    return false;
  }
  if (known == 0) {
    // A record without a single known key is still read when any of its keys decodes to non-empty
    // text.
    const bool any_decodes = std::any_of(unknown_keys.begin(), unknown_keys.end(), [](auto k) {
      std::optional<std::string> key = DecodeValue(k);
      return key && !key->empty();
    });
    if (!any_decodes) {
      problems.push_back({path, "not a learner record: nothing in it decodes; skipped"});
      return false;
    }
  }

  int undecodable = 0;
  for (std::size_t k = 0; k < slots; ++k) {
    value[k].clear();
    // Only slots that were found are decoded. A value that fails to decode is left empty and
    // counted.
    if (found[k] && !ReadStoredValue(raw[k], value[k])) ++undecodable;
  }
  // A record whose exists value is empty or missing is skipped, even though its other items were
  // read.
  if (value[kExists].empty()) {
    problems.push_back({path, "no account in this record (its \"exists\" entry is missing or "
                              "empty, so the player would not know this learner); skipped"});
    return false;
  }
  if (undecodable > 0) {
    problems.push_back({path, std::to_string(undecodable) +
                                  " value(s) do not decode and read as empty, as the player "
                                  "reads them"});
  }

  learner.name = value[kName];
  learner.first_login = Date(value[kStart], options);
  learner.last_login = Date(value[kLast], options);
  learner.logins = value[kAccessCount];
  learner.notes = !value[kNotes].empty();
  learner.lesson_location = value[kLessonLocation];
  learner.bookmark = !value[kLessonLocation].empty() || !value[kBookmarkPath].empty() ||
                     !value[kBookmarkObject].empty() || !value[kBookmarkPoint].empty();
  learner.end_date = Date(value[kEndDate], options);
  // time_seconds stays unset when no time is stored.
  if (!value[kTime].empty()) learner.time_seconds = LeadingNumberValue(value[kTime]);

  // Empty counts as not begun. Any text other than the three known statuses is kept in odd_values
  // under its key name and reads as kOddStatus.
  const auto status_of = [&](int slot) {
    const std::string& v = value[static_cast<std::size_t>(slot)];
    if (v.empty() || v == record_status::kNotBegun) return kNotBegun;
    if (v == record_status::kBegun) return kBegun;
    if (v == record_status::kComplete) return kComplete;
    learner.odd_values.emplace_back(keys.name(slot), v);
    return kOddStatus;
  };
  const int paths = static_cast<int>(s.objects_per_path.size());
  learner.path_status.reserve(static_cast<std::size_t>(paths));
  for (int i = 0; i < paths; ++i) learner.path_status += status_of(keys.path_slot() + i);
  learner.object_status.reserve(static_cast<std::size_t>(s.total_objects));
  std::int64_t score_sum = 0;
  for (int o = 0; o < s.total_objects; ++o) {
    const char status = status_of(keys.object_slot() + o);
    learner.object_status += status;
    if (status == kComplete) ++learner.complete_objects;
    const std::string& score_text = value[static_cast<std::size_t>(keys.score_slot() + o)];
    if (score_text.empty()) continue;
    // The score is capped at the int maximum before narrowing; scores of 0 or below are neither
    // listed nor summed.
    const long score = std::min(WholeValue(score_text), 2147483647L);
    if (score > 0) {
      learner.object_scores.emplace_back(o, static_cast<int>(score));
      score_sum += score;
    }
  }

  // The course score the player stored; when it holds none while objects
  // have scores, the score the player would compute from them.
  const long raw_score = value[kRawScore].empty() ? 0 : WholeValue(value[kRawScore]);
  // A stored score above 0 wins. Otherwise the positive object scores are averaged with half-even
  // rounding and 97 or more becomes 100: 95 and 100 average 97.5, round to 98, and give 100, while
  // 90 and 95 give 92.
  if (raw_score > 0) {
    learner.course_score = raw_score;
  } else if (!learner.object_scores.empty()) {
    const long mean = static_cast<long>(RoundHalfEven(
        static_cast<double>(score_sum) / static_cast<double>(learner.object_scores.size())));
    learner.course_score = mean >= 97 ? 100 : mean;
  }
  // A course score decides against the pass mark; only without one does the stored status give the
  // result.
  if (learner.course_score) {
    learner.result = *learner.course_score >= s.pass_mark ? Result::Passed : Result::Failed;
  } else if (value[kStatus] == record_status::kFailed) {
    learner.result = Result::Failed;  // tests taken, every score 0
  } else if (value[kStatus] == record_status::kPassed) {
    learner.result = Result::Passed;
  }

  // Complete needs at least one object and every object complete. Begun needs any status other
  // than not begun, a score or a result.
  const bool any_status =
      learner.path_status.find_first_not_of(kNotBegun) != std::string::npos ||
      learner.object_status.find_first_not_of(kNotBegun) != std::string::npos;
  if (s.total_objects > 0 && learner.complete_objects == s.total_objects) {
    learner.progress = Progress::Complete;
  } else if (any_status || learner.course_score || learner.result != Result::None) {
    learner.progress = Progress::Begun;
  }
  // With no objects the share is 0, not a division by zero.
  learner.complete_share =
      s.total_objects > 0 ? static_cast<double>(learner.complete_objects) / s.total_objects : 0;
  return true;
}

// Course totals are counted over all learners. An object is listed as scored when the settings
// mark it as a test or any learner has a positive score on it, and scored_objects holds these in
// index order.
void Summarise(CourseReport& course) {
  CourseSummary& sum = course.summary;
  const CourseStructure& s = course.structure;
  sum.object_complete.assign(static_cast<std::size_t>(s.total_objects), 0);
  sum.object_begun.assign(static_cast<std::size_t>(s.total_objects), 0);
  std::vector<bool> scored(static_cast<std::size_t>(s.total_objects), false);
  for (int o = 0; o < s.total_objects; ++o) scored[static_cast<std::size_t>(o)] = s.test_objects[static_cast<std::size_t>(o)];
  double score_total = 0;
  for (const LearnerReport& l : course.learners) {
    ++sum.learners;
    if (l.progress != Progress::NotBegun) ++sum.begun;
    if (l.progress == Progress::Complete) ++sum.completed;
    if (l.result == Result::Passed) ++sum.passed;
    if (l.result == Result::Failed) ++sum.failed;
    if (l.course_score) {
      ++sum.scored;
      score_total += static_cast<double>(*l.course_score);
      // The band is the score's tens, e.g. 85 gives 8; scores past the top band are clamped into
      // the last one.
      const long band = std::clamp<long>(*l.course_score / 10, 0, kScoreBands - 1);
      ++sum.distribution[static_cast<std::size_t>(band)];
    }
    for (int o = 0; o < s.total_objects; ++o) {
      // Every learner's object_status holds total_objects characters, as built by ReadLearner from
      // the same structure.
      const char c = l.object_status[static_cast<std::size_t>(o)];
      if (c == kComplete) ++sum.object_complete[static_cast<std::size_t>(o)];
      else if (c != kNotBegun) ++sum.object_begun[static_cast<std::size_t>(o)];
    }
    for (const auto& [o, score] : l.object_scores) scored[static_cast<std::size_t>(o)] = true;
  }
  sum.average_score = sum.scored > 0 ? score_total / sum.scored : 0;
  for (int o = 0; o < s.total_objects; ++o) {
    if (scored[static_cast<std::size_t>(o)]) course.scored_objects.push_back(o);
  }
}

}  // namespace

// upper_bound counts the paths starting at or before the index, and empty paths are then stepped
// back over. With counts 3, 0 and 2, giving first_object 0, 3 and 3, index 3 gives {3, 1} and
// index 2 gives {1, 3}. The result is {0, 0} when no path fits.
std::pair<int, int> ObjectNumbers(const CourseStructure& s, int index) {
  auto next = std::upper_bound(s.first_object.begin(), s.first_object.end(), index);
  // Lesson paths without objects share their first index with the next one:
  // the object belongs to the last path that starts at or before it and has objects.
  std::size_t path = static_cast<std::size_t>(next - s.first_object.begin());
  while (path > 0 && s.objects_per_path[path - 1] == 0) --path;
  if (path == 0) return {0, 0};
  return {static_cast<int>(path), index - s.first_object[path - 1] + 1};
}

void ReadCourse(const Platform& platform, const std::string& folder, const ReadOptions& options,
                Report& report) {
  // This path text always ends in a backslash, even for a folder given with forward slashes.
  const std::string data_folder = WithSeparator(folder);
  FileSystem& files = platform.files;
  const std::string settings_path = data_folder + kSettingsFileName;
  // Without a settings copy the structure is unknown, so no record is read.
  if (!files.FileExists(settings_path)) {
    report.problems.push_back({files.DisplayPath(folder),
                               "no settings copy (mirvane.ini) in this data folder, so the "
                               "course's structure is unknown; course skipped"});
    return;
  }
  Settings settings;
  // A settings read that throws SettingsFileError skips the whole course.
  try {
    settings = ReadSettings(platform, data_folder, report, files.DisplayPath(settings_path));
  } catch (const SettingsFileError& error) {
    report.problems.push_back({error.path(), std::string("the settings copy cannot be read (") +
                                                 FileStatusText(error.status()) +
                                                 "); course skipped"});
    return;
  }

  CourseReport course;
  course.folder = files.DisplayPath(folder);
  course.structure = std::move(settings.structure);
  course.code = settings.code;
  // With no course code, the folder's base name is used, minus the data extension when its
  // lower-case form ends with it; e.g. "Algebra.CourseData" becomes "Algebra".
  if (course.code.empty()) {
    course.code = BaseName(folder);
    if (EndsWith(LCase(course.code), kCourseDataExtension)) {
      course.code.resize(course.code.size() - kCourseDataExtension.size());
    }
  }

  // Built once per course and only read afterwards, so all threads share it.
  const RecordKeys keys(course.structure);
  const std::string tracking = data_folder + std::string(kTrackingFolder);
  const std::vector<std::string> names =
      files.ListFiles(tracking, "*" + std::string(kRecordExtension));

  // Each record is read on its own, so the records are shared out between
  // the processor's cores; each file's learner and problems keep their place.
  struct Read {
    std::optional<LearnerReport> learner;
    std::vector<Problem> problems;
  };
  std::vector<Read> reads(names.size());
  // Takes every step-th file starting at `first`, with one Scratch per call, reused across those
  // files.
  const auto read_some = [&](std::size_t first, std::size_t step) {
    Scratch scratch;
    for (std::size_t i = first; i < names.size(); i += step) {
      const std::string& file = names[i];
      const std::string path = tracking + file;
      const std::string shown = files.DisplayPath(path);
      // The id is the file name minus the record extension; unsafe ids are skipped before the file
      // is read.
      const std::string id = file.substr(0, file.size() - kRecordExtension.size());
      if (!IsSafeUserId(id)) {
        reads[i].problems.push_back(
            {shown, "the learner id \"" + id + "\" is not a valid file name for the player; skipped"});
        continue;
      }
      FileRead read = files.ReadFile(path);
      if (read.status != FileStatus::Ok) {
        reads[i].problems.push_back(
            {shown, std::string("cannot be read (") + FileStatusText(read.status) + "); skipped"});
        continue;
      }
      // The record bytes are decoded as ANSI, and the bytes are dropped at once so that only the
      // text is held while the learner is read.
      const std::string text = DecodeText(read.bytes, TextEncoding::Ansi);
      read.bytes = std::string();
      LearnerReport learner;
      learner.id = id;
      learner.anonymous = id == kAnonymousUser;
      if (ReadLearner(keys, course.structure, text, shown, options, scratch, learner,
                      reads[i].problems)) {
        reads[i].learner = std::move(learner);
      }
    }
  };
  // Fewer than 64 records are read on one thread. Otherwise hardware_concurrency is clamped to
  // 1..4, so a value of 0, meaning unknown, becomes 1.
  const std::size_t threads =
      names.size() < 64 ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
  std::vector<std::thread> helpers;
  for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(read_some, t, threads);
  // The calling thread takes share 0 and then waits for the helpers.
  read_some(0, threads);
  for (std::thread& helper : helpers) helper.join();
  course.learners.reserve(reads.size());
  // Results are merged in list order, so learners and problems come out the same for any thread
  // count.
  for (Read& r : reads) {
    if (r.learner) course.learners.push_back(std::move(*r.learner));
    for (Problem& p : r.problems) report.problems.push_back(std::move(p));
  }
  // Releases the per-file results before the summary.
  reads = {};
  Summarise(course);

  const std::string issues = data_folder + std::string(kIssuesFolder);
  // Each .xml file is an issue report named without its extension; the html path is set only when
  // a matching .html file exists.
  for (const std::string& name : files.ListFiles(issues, "*.xml")) {
    IssueReportFile issue;
    issue.name = name.substr(0, name.size() - 4);
    issue.xml_path = files.DisplayPath(issues + name);
    const std::string html = issues + issue.name + ".html";
    if (files.FileExists(html)) issue.html_path = files.DisplayPath(html);
    course.issue_reports.push_back(std::move(issue));
  }
  report.courses.push_back(std::move(course));
}

Report ReadReport(const Platform& platform, const std::vector<std::string>& folders,
                  const ReadOptions& options) {
  Report report;
  for (const std::string& folder : folders) ReadCourse(platform, folder, options, report);
  return report;
}

// The text helpers return the empty text for a value outside their enum.
const char* ProgressText(Progress p) {
  switch (p) {
    case Progress::NotBegun: return "not begun";
    case Progress::Begun: return "begun";
    case Progress::Complete: return "complete";
  }
  return "";
}

const char* ResultText(Result r) {
  switch (r) {
    case Result::None: return "";
    case Result::Passed: return "passed";
    case Result::Failed: return "failed";
  }
  return "";
}

const char* StatusText(char status) {
  switch (status) {
    case kNotBegun: return "not begun";
    case kBegun: return "begun";
    case kComplete: return "complete";
    // Any other status character, such as kOddStatus, reads "other".
    default: return "other";
  }
}

}  // namespace mirvane::report
