// Reading the courses of a data folder for the report: the settings copy that
// start-up places in each course's data folder, read as the player reads its
// settings, and every learner record in its tracking folder.
//
// Reading only: nothing under the data folder is written, created, locked or
// repaired. Each file is read once, whole; the player replaces a record by
// renaming a new file over it, so a read gets the old record or the new one.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"
#include "report/report_model.h"

namespace mirvane::report {

struct ReadOptions {
  // The regional formats tried, in order, on the dates the player wrote.
  std::vector<RegionalFormat> date_formats;
};

// Reads the course of one data folder (a path text ending in a separator).
// Problems with the folder or its files go to `report.problems`; a course
// whose settings copy cannot be read is left out of `report.courses`.
void ReadCourse(const Platform& platform, const std::string& folder, const ReadOptions& options,
                Report& report);

// The report of the given data folders, in order.
Report ReadReport(const Platform& platform, const std::vector<std::string>& folders,
                  const ReadOptions& options);

}  // namespace mirvane::report
