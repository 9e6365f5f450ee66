// The desktop end-to-end tests run in one process: the browser engine starts
// once, before the tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <string>

#include "desktop_run.h"

#include "desktop/course_scheme.h"
#include "desktop/desktop_platform.h"
#include "desktop/flash_emulator.h"

namespace {

// The browser's trace goes to the tests (desktop_run.h), not to the output.
QtMessageHandler default_handler = nullptr;

void CollectTrace(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtInfoMsg && (message.startsWith("script ") || message.startsWith("navigate ") ||
                            message.startsWith("flash-program "))) {
    mirvane::test::BrowserTrace().push_back(message.toStdString());
    return;
  }
  if (type == QtInfoMsg && (message.startsWith("unsupported ") || message.startsWith("failure ") ||
                            message.startsWith("error "))) {
    mirvane::test::PageReports().push_back(message.toStdString());
    return;
  }
  if (type == QtInfoMsg && (message.startsWith("complete ") || message.startsWith("refused "))) return;
  if (default_handler != nullptr) default_handler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("MIRVANE_TRACE_BROWSER", "1", 1);
  default_handler = qInstallMessageHandler(CollectTrace);
  ::testing::InitGoogleTest(&argc, argv);
  if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 0);
  // As the program does.
  mirvane::SetEngineSwitches();
  mirvane::AddFlashEngineSwitches();
  mirvane::RegisterCourseScheme();
  // Under a window manager when MIRVANE_TEST_WM names one: stacking,
  // ownership, focus and full screen as learners' desktops show them.
  mirvane::test::WindowManager window_manager;
  QApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(false);
  mirvane::InitDesktopResources();
  return RUN_ALL_TESTS();
}
