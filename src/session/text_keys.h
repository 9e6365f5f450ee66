// The keys of the user-interface texts (GetText, text_table.h), named by what
// each text says: the key is what the table is written in, the name is what
// the code reads.
#pragma once

#include <string_view>

namespace mirvane::text_key {

inline constexpr std::string_view kCourseLogin = "l1";
inline constexpr std::string_view kLoginInstructions = "l2";
inline constexpr std::string_view kOk = "l3";
inline constexpr std::string_view kCancel = "l4";
inline constexpr std::string_view kUserId = "l5";  // "Usuario"; the employee number when customised
inline constexpr std::string_view kPassword = "l6";
inline constexpr std::string_view kCreateAccountQuestion = "l7";
inline constexpr std::string_view kCloseQuestion = "l8";
inline constexpr std::string_view kStart = "l9";
inline constexpr std::string_view kViewReports = "l10";
inline constexpr std::string_view kCourseReports = "l11";
inline constexpr std::string_view kName = "l12";
inline constexpr std::string_view kStartDate = "l13";
inline constexpr std::string_view kLastAccessDate = "l14";
inline constexpr std::string_view kFinishDate = "l15";
inline constexpr std::string_view kScore = "l16";
inline constexpr std::string_view kTime = "l17";
inline constexpr std::string_view kWelcome = "l18";
inline constexpr std::string_view kNoteTitle = "l19";
inline constexpr std::string_view kRememberNote = "l20";  // empty in Portuguese
inline constexpr std::string_view kExampleType = "l21";
inline constexpr std::string_view kResumeQuestion = "l22";
inline constexpr std::string_view kReview = "l23";
inline constexpr std::string_view kClose = "l24";
inline constexpr std::string_view kSave = "l25";
inline constexpr std::string_view kReviewingScreen = "l26";
inline constexpr std::string_view kPassedMessage = "l27";  // with _SCORE_
inline constexpr std::string_view kFailedMessage = "l28";  // with _SCORE_
inline constexpr std::string_view kPrint = "l29";
inline constexpr std::string_view kAudio = "l30";
inline constexpr std::string_view kImage = "l31";
inline constexpr std::string_view kText = "l32";
inline constexpr std::string_view kContents = "l33";
inline constexpr std::string_view kComments = "l34";
inline constexpr std::string_view kMediaModified = "l35";  // an edit note of the issue report
inline constexpr std::string_view kSupportCourses = "l36";
inline constexpr std::string_view kIntroductionToComputers = "l37";
inline constexpr std::string_view kIntroductionToCourse = "l38";
inline constexpr std::string_view kUninstallFlash = "l39";
inline constexpr std::string_view kInstallFlash = "l40";
inline constexpr std::string_view kUserIdTooLong = "l41";  // with %USERNAMELENGTH%
inline constexpr std::string_view kUserIdNotNumbers = "l42";
inline constexpr std::string_view kForgottenEmployeeNumber = "l43";  // customised login only
inline constexpr std::string_view kEmployeeNumberMatters = "l44";  // customised login only
inline constexpr std::string_view kNoPassword = "e1";
inline constexpr std::string_view kInvalidLogin = "e2";
inline constexpr std::string_view kQueryRefused = "e3";
inline constexpr std::string_view kFileMissing = "e4";
inline constexpr std::string_view kCannotCreateRecord = "e5";  // with %FOLDER%; ends the program
inline constexpr std::string_view kNotSaved = "e6";  // with %FOLDER%

}  // namespace mirvane::text_key
