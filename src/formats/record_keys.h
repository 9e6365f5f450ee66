// The keys of a learner record and the values with a fixed meaning.
//
// A key is stored lower case and trimmed; the keys of lesson paths 13 to 20
// and of objects 13 to 20 of lesson path 1 have stored forms of their own
// (l_1_3, o_1_1_3, ...), which records in the field carry and which must
// never change. Keys per lesson path or object are built here only.
#pragma once

#include <string>
#include <string_view>

namespace mirvane {

// The key as it is stored.
std::string NormaliseRecordKey(std::string_view key);

namespace record_key {

inline constexpr std::string_view kExists = "exists";  // "1" once the account is made
inline constexpr std::string_view kPassword = "pwd";
inline constexpr std::string_view kName = "name";
inline constexpr std::string_view kStartDate = "startdatetime";
inline constexpr std::string_view kLastDate = "lastdatetime";
inline constexpr std::string_view kAccessCount = "accesscount";
inline constexpr std::string_view kNotes = "notes";
inline constexpr std::string_view kBookmarkPath = "bookmark_lpath";
inline constexpr std::string_view kBookmarkObject = "bookmark_lobject";
inline constexpr std::string_view kBookmarkPoint = "bookmark_lpoint";
inline constexpr std::string_view kLessonLocation = "lesson_location";
inline constexpr std::string_view kRawScore = "rawscore";  // the course score
inline constexpr std::string_view kStatus = "status";      // passed or failed
inline constexpr std::string_view kEndDate = "enddatetime";
inline constexpr std::string_view kTime = "time";          // seconds spent in the course

// The status of lesson path `path`: "l" & path.
std::string LessonPath(std::string_view path);
// The status of learning object `object` of lesson path `path`: "o" & path & "_" & object.
std::string LearningObject(std::string_view path, std::string_view object);
// The score of that object: "score" & path & "_" & object.
std::string ObjectScore(std::string_view path, std::string_view object);

// Positions are joined as the texts they are ("2", " 3", "'2'" each make a
// key of their own); these take whole numbers written in decimal.
std::string LessonPath(long path);
std::string LearningObject(long path, long object);
std::string ObjectScore(long path, long object);

}  // namespace record_key

// The progress of a lesson path or learning object, as stored.
namespace record_status {

inline constexpr std::string_view kNotBegun = "0";  // also when nothing is stored
inline constexpr std::string_view kBegun = "1";
inline constexpr std::string_view kComplete = "2";

// The value of record_key::kStatus.
inline constexpr std::string_view kPassed = "p";
inline constexpr std::string_view kFailed = "f";

}  // namespace record_status

}  // namespace mirvane
