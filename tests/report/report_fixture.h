// A course data folder on the headless platform, with a settings copy and
// learner records written byte for byte as the player stores them.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "formats/record_keys.h"
#include "formats/value_encoding.h"
#include "platform/headless_platform.h"
#include "report/course_reading.h"

namespace mirvane::test {

inline constexpr const char* kReportDataPath = "C:\\e-Learning\\";
inline constexpr const char* kReportCourse = "C:\\e-Learning\\ABC.coursedata\\";

using Items = std::initializer_list<std::pair<std::string, std::string>>;

// The bytes of a record holding `items` in order: each key in its stored
// form, both encoded, items separated by CR as the player leaves them.
inline std::string RecordBytes(Items items) {
  std::string text;
  for (const auto& [key, value] : items) {
    text += "\r" + EncodeValue(NormaliseRecordKey(key)) + "^" + EncodeValue(value);
  }
  return text + "\r\n";
}

struct ReportFolder {
  // Host paths as they stand, as the report program reads the folders it finds.
  HeadlessPlatform host{"C:\\Course\\", true, false};

  explicit ReportFolder(std::string_view settings =
                            "coursecode=ABC\r\ntotallpaths=2\r\ntotallobjects1=2\r\n"
                            "totallobjects2=1\r\nforbiddenscreens=.2_1_3.\r\nmasteryscore=70\r\n") {
    files().CreateFolder(kReportDataPath);
    files().CreateFolder(kReportCourse);
    files().CreateFolder(std::string(kReportCourse) + "tracking\\");
    if (!settings.empty()) Settings(settings);
  }

  FileSystem& files() { return host.files(); }
  void Settings(std::string_view text) {
    ASSERT_EQ(files().WriteFile(std::string(kReportCourse) + "mirvane.ini", text), FileStatus::Ok);
  }
  void RecordFile(const std::string& id, std::string_view bytes) {
    ASSERT_EQ(files().WriteFile(std::string(kReportCourse) + "tracking\\" + id + ".tracking", bytes),
              FileStatus::Ok);
  }
  void Record(const std::string& id, Items items) { RecordFile(id, RecordBytes(items)); }

  report::Report Read(std::vector<RegionalFormat> formats = {RegionalFormat{}}) {
    report::ReadOptions options;
    options.date_formats = std::move(formats);
    return report::ReadReport(host.platform(), {kReportCourse}, options);
  }
};

}  // namespace mirvane::test
