// A data folder on a full disk or a read-only file system, for real: a small
// tmpfs mounted over the drive's e-Learning folder. A save that fails is told
// once (ERR 6), the player goes on, nothing stored is lost, later writes try
// again, and no account (nor empty record) appears for a learner whose first
// write failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "platform/headless_platform.h"
#include "player/frm_main.h"
#include "session/learner_record.h"
#include "startup/startup.h"
#include "support/headless_app.h"
#include "support/scoped_mount.h"

namespace mirvane {
namespace {

class UnwritableDataTest : public ::testing::Test {
 protected:
  test::HeadlessApp t;
  App& app = t.app;
  std::unique_ptr<test::ScopedTmpfs> disk;  // goes before the platform's folder

  void SetUp() override {
    t.WriteSettings("coursecode=ABC\r\nlanguage=en\r\n");
    std::filesystem::create_directories(t.host.HostPath("C:\\e-Learning"));
    disk = std::make_unique<test::ScopedTmpfs>(t.host.HostPath("C:\\e-Learning"), 256);
    if (!disk->mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here: " << disk->why();
    Startup(app);  // the login screen, the data folder made on the small disk
    ASSERT_TRUE(app.forms.IsLoaded("frmLogin"));
    ASSERT_TRUE(t.host.files().FolderExists(app.DataFolder));
  }

  // A learner of an earlier run: an account, notes and a completed object.
  void ReturningLearner() {
    std::string saved = app.CurrentUser;
    app.CurrentUser = "ana";
    ReadRecord(app, "exists");
    ASSERT_EQ(WriteRecords(app, {{"exists", "1"}, {"pwd", "secret"}, {"notes", "my notes"},
                                 {"o1_1", "2"}}),
              FileStatus::Ok);
    app.CurrentUser = saved;
  }

  std::string Bytes(const std::string& user) { return t.FileBytes(RecordFilePath(app, user)); }
  std::set<std::string> TrackingFolder() {
    std::set<std::string> names;
    for (const auto& e :
         std::filesystem::directory_iterator(t.host.HostPath(app.DataFolder + "tracking\\"))) {
      names.insert(e.path().filename().string());
    }
    return names;
  }

  void LogIn(const std::string& id, const std::string& pwd) {
    Form& login = *app.forms.Find("frmLogin");
    login.control("txtId").text = id;
    login.control("txtPwd").text = pwd;
    login.Click("cmdOk");
  }
  bool LoggedIn() { return app.forms.IsLoaded("frmBackground") && !app.forms.IsLoaded("frmLogin"); }
  bool Navigate(const std::string& url) {
    bool cancel = false;
    app.forms.Get<FrmMain>("frmMain").BeforeNavigate2("wbContent", url, cancel);
    return cancel;
  }

  // The save-failure boxes shown so far; each must be the critical ERR 6
  // naming the record file.
  int SaveFailuresTold(const std::string& user) {
    int told = 0;
    const std::string path = t.host.HostPath(RecordFilePath(app, user));
    for (const ShownMessage& m : t.host.dialogs.shown) {
      if (!m.text.starts_with("ERR 6")) continue;
      ++told;
      EXPECT_EQ(m.text, "ERR 6: Your progress could not be saved: \"" + path +
                            "\"\r\nMake sure the disk has free space, the folder has read/write "
                            "access, and no other program holds the file. The course goes on; "
                            "later changes will be saved once this is fixed.");
      EXPECT_EQ(m.icon, MessageIcon::Critical);
      EXPECT_EQ(m.buttons, MessageButtons::Ok);
    }
    return told;
  }
};

TEST_F(UnwritableDataTest, OnAFullDiskTheLearnerIsToldOnceAndNothingStoredIsLost) {
  ReturningLearner();
  const std::string stored = Bytes("ana");
  const std::string filler = disk->Fill();

  LogIn("ana", "secret");  // the login's own writes fail: told, and the player opens
  ASSERT_TRUE(LoggedIn());
  EXPECT_EQ(SaveFailuresTold("ana"), 1);

  EXPECT_FALSE(Navigate("javascript:openlobject(1,2)"));
  EXPECT_TRUE(Navigate("javascript:lpoint_begin('0');"));
  EXPECT_TRUE(Navigate("javascript:setbookmark(\"l1/o2/p1.htm\");"));
  EXPECT_TRUE(Navigate("javascript:savenotes(lost notes)"));
  EXPECT_EQ(SaveFailuresTold("ana"), 1) << "told once, not at every page";
  EXPECT_EQ(Bytes("ana"), stored);
  EXPECT_EQ(TrackingFolder(), std::set<std::string>{"ana.tracking"});

  // Space again: the next write is saved. A new failure after it is told again.
  std::filesystem::remove(filler);
  Navigate("javascript:savenotes(kept notes)");
  EXPECT_EQ(ReadRecord(app, "notes"), "kept notes");
  EXPECT_EQ(ReadRecord(app, "o1_1"), "2");
  disk->Fill();
  Navigate("javascript:lpoint_begin('1');");
  EXPECT_EQ(SaveFailuresTold("ana"), 2);
  EXPECT_EQ(ReadRecord(app, "notes"), "kept notes");

  // Closing: the time spent cannot be saved. Told, even though it was told
  // before, and the program's status says so.
  t.host.dialogs.answers = {MessageAnswer::Yes};
  EXPECT_THROW(Navigate("javascript:tracking.end_course()"), ProgramEnded);
  EXPECT_EQ(SaveFailuresTold("ana"), 3);
  EXPECT_EQ(t.host.processes.ended, std::vector<int>{kExitNotSaved});
  EXPECT_EQ(ReadRecord(app, "notes"), "kept notes");
}

TEST_F(UnwritableDataTest, OnAFullDiskNoAccountIsMadeAndTheLoginStays) {
  ReturningLearner();  // the tracking folder is there
  const std::string filler = disk->Fill();

  for (int attempt = 1; attempt <= 2; ++attempt) {
    t.host.dialogs.answers = {MessageAnswer::Yes};  // "create it?"
    LogIn("bob", "pw");
    EXPECT_FALSE(LoggedIn());
    EXPECT_EQ(SaveFailuresTold("bob"), attempt) << "every attempt is told";
    EXPECT_EQ(TrackingFolder(), std::set<std::string>{"ana.tracking"}) << "no empty record left";
  }

  std::filesystem::remove(filler);
  t.host.dialogs.answers = {MessageAnswer::Yes};
  LogIn("bob", "pw");
  EXPECT_TRUE(LoggedIn());
  EXPECT_EQ(ReadRecord(app, "exists"), "1");
  EXPECT_EQ(ReadRecord(app, "pwd"), "pw");
}

TEST_F(UnwritableDataTest, InAReadOnlyFolderTheLearnerIsToldOnceAndNothingStoredIsLost) {
  ReturningLearner();
  const std::string stored = Bytes("ana");
  if (!disk->RemountReadOnly()) GTEST_SKIP() << "remounting read-only is not permitted here";

  LogIn("ana", "secret");
  ASSERT_TRUE(LoggedIn());
  EXPECT_EQ(SaveFailuresTold("ana"), 1);
  EXPECT_FALSE(Navigate("javascript:openlobject(1,1)"));
  EXPECT_TRUE(Navigate("javascript:lpoint_begin('2');"));
  EXPECT_TRUE(Navigate("javascript:savenotes(new notes)"));
  EXPECT_EQ(SaveFailuresTold("ana"), 1);
  EXPECT_EQ(Bytes("ana"), stored);
  EXPECT_EQ(ReadRecord(app, "notes"), "my notes");

  t.host.dialogs.answers = {MessageAnswer::Yes};
  EXPECT_THROW(Navigate("javascript:tracking.end_course()"), ProgramEnded);
  EXPECT_EQ(SaveFailuresTold("ana"), 2);
  EXPECT_EQ(t.host.processes.ended, std::vector<int>{kExitNotSaved});
  EXPECT_EQ(Bytes("ana"), stored);
  EXPECT_EQ(TrackingFolder(), std::set<std::string>{"ana.tracking"});
}

}  // namespace
}  // namespace mirvane
