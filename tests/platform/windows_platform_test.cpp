// The Windows host's own parts: programs it starts, their command lines, and
// the user's regional formats as the system keeps them.
#include "platform/windows_platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/windows_api.h"
#include "support/host_files.h"

// After <windows.h>, which it builds on.
#include <shellapi.h>

namespace mirvane {
namespace {

// What a program started with the command line finds in its arguments.
std::vector<std::string> ArgumentsOf(const std::wstring& command_line) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(command_line.c_str(), &count);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return args;
}

TEST(WindowsPlatformTest, EveryArgumentReachesTheProgramAsItWas) {
  const std::vector<std::string> args = {"plain", "two words", "", "say \"hi\"", "C:\\folder\\",
                                         "C:\\with space\\", "a\\\\\"b", "caf\xC3\xA9 \xE2\x86\x92"};
  const std::string program = "C:\\Program Files\\Course\\tester.exe";
  std::vector<std::string> expected = {program};
  expected.insert(expected.end(), args.begin(), args.end());
  EXPECT_EQ(ArgumentsOf(CommandLineText(program, args)), expected);
}

TEST(WindowsPlatformTest, StartsAProgramAndTellsWhenItCannot) {
  const std::string folder = test::NewTempFolder("mirvane-start-");
  const std::string report = folder + "\\ran.xml";
  // This test program again, running no test; its report file shows it ran.
  EXPECT_TRUE(StartProgramDetached(test::ProgramBesideTests("mirvane_tests"),
                                   {"--gtest_filter=-*", "--gtest_output=xml:" + report},
                                   ProgramWindow::Minimized));
  for (int i = 0; i < 200 && !std::filesystem::exists(report); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(std::filesystem::exists(report));
  EXPECT_FALSE(StartProgramDetached(folder + "\\missing.exe"));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the report written whole
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// The patterns read from the system give the texts the system itself makes
// for the same moment.
TEST(WindowsPlatformTest, RegionalFormatsAreTheUsersOwn) {
  const RegionalFormat format = HostRegionalFormat();
  SYSTEMTIME moment{};
  moment.wYear = 2026;
  moment.wMonth = 12;
  moment.wDay = 11;
  wchar_t date[128];
  wchar_t time[128];
  for (WORD hour : {9, 21}) {
    moment.wHour = hour;
    moment.wMinute = 5;
    moment.wSecond = 7;
    ASSERT_GT(::GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &moment, nullptr, date,
                                128, nullptr),
              0);
    ASSERT_GT(::GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &moment, nullptr, time, 128), 0);
    EXPECT_EQ(DateTimeText({2026, 12, 11, hour, 5, 7}, format),
              Utf8FromWide(date) + " " + Utf8FromWide(time))
        << "patterns " << format.short_date << " | " << format.long_time;
  }
  EXPECT_FALSE(format.decimal_separator.empty());
}

}  // namespace
}  // namespace mirvane
