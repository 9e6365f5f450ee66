/*
 * Drives the course login screen of a headless app through typed text, clicks and the Enter key.
 * It then checks the dialogs shown, the learner record written and which windows stay loaded. The
 * LoginTest fixture writes a settings file, runs the start-up and finds the login form by name, so
 * Start must run before Login, Type or Click. Other cases cover the tester program started once
 * per data folder, the support-course links, the screen texts from the text table and the varenta
 * screen, whose start button copies the id into the password box.
 */
#include "login/frm_login.h"

#include <gtest/gtest.h>

#include "login/frm_login_varenta.h"
#include "session/learner_record.h"
#include "session/text_table.h"
#include "startup/startup.h"
#include "support/headless_app.h"

namespace mirvane {
namespace {

// A course whose start-up shows the login screen; the learner types and clicks.
class LoginTest : public ::testing::Test {
 protected:
  test::HeadlessApp t;
  App& app = t.app;

  // The course code line always comes first and any extra settings follow it. window_ records
  // which login form this start is expected to show.
  void Start(const std::string& extra = "", const char* window = "frmLogin") {
    t.WriteSettings("coursecode=ABC\r\n" + extra);
    Startup(app);
    ASSERT_TRUE(app.forms.IsLoaded(window));
    window_ = window;
  }
  Form& Login() { return *app.forms.Find(window_); }
  void Type(const std::string& id, const std::string& pwd = "") {
    Login().control("txtId").text = id;
    // The password box is written only when a password is given or the box is visible. A hidden
    // box therefore keeps whatever a varenta click copied into it, which
    // EnterUsesTheIdCopiedByTheLastClick relies on.
    if (!pwd.empty() || Login().control("txtPwd").visible) Login().control("txtPwd").text = pwd;
  }
  void Click(const char* control) { Login().Click(control); }
  // Code 13 is the Enter key, pressed in the id box.
  void Enter() { PressKey(Login(), "txtId", 13); }
  // A login counts as done only when the background form is loaded and the login form has gone.
  bool LoggedIn() { return app.forms.IsLoaded("frmBackground") && !app.forms.IsLoaded(window_); }
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const ShownMessage& m : t.host.dialogs.shown) texts.push_back(m.text);
    return texts;
  }
  // ListRecord reads the record of App::CurrentUser, so the wanted user is switched in for the
  // read and the previous user is put back afterwards.
  std::vector<std::pair<std::string, std::string>> Record(const std::string& user) {
    std::string saved = app.CurrentUser;
    app.CurrentUser = user;
    auto entries = ListRecord(app);
    app.CurrentUser = saved;
    return entries;
  }
  // CreateFolder makes one level at a time, so every parent is created first. The check i > 2
  // skips the backslash of the drive. For "C:\Course\tester\kelsortester" the folder is
  // "C:\Course\tester": the backslash at index 9 creates "C:\Course", and then the folder itself
  // is created.
  void Put(const std::string& path) {
    std::string folder = path.substr(0, path.rfind('\\'));
    // Create each folder level of the path below C:\Course.
    for (std::size_t i = 0; i < folder.size(); ++i) {
      if (folder[i] == '\\' && i > 2) t.host.files().CreateFolder(folder.substr(0, i));
    }
    t.host.files().CreateFolder(folder);
    ASSERT_EQ(t.host.files().WriteFile(path, "program"), FileStatus::Ok) << path;
  }

  std::string window_;
};

// The typed id "  Ana " is trimmed and lowercased to "ana", while the password keeps its trailing
// space. A new account starts with an access count of 0, and its start and last times are the
// same.
TEST_F(LoginTest, FirstLoginCreatesTheAccountAndOpensThePlayer) {
  Start();
  EXPECT_EQ(Login().height, kLoginHeight);
  Type("  Ana ", "Secret ");
  t.host.dialogs.answers = {MessageAnswer::Yes};
  Click("lblOk");
  EXPECT_EQ(Texts(), std::vector<std::string>{"The username does not exist, do you want to create it?"});
  EXPECT_EQ(t.host.dialogs.shown[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(t.host.dialogs.shown[0].icon, MessageIcon::None);
  EXPECT_TRUE(LoggedIn());
  EXPECT_EQ(app.CurrentUser, "ana");
  EXPECT_EQ(Record("ana"), (std::vector<std::pair<std::string, std::string>>{
                               {"exists", "1"},
                               {"pwd", "Secret "},
                               {"startdatetime", "12/11/2026 9:30:15 AM"},
                               {"lastdatetime", "12/11/2026 9:30:15 AM"},
                               {"accesscount", "0"}}));
  EXPECT_EQ(t.host.windows.closed, std::vector<std::string>{"frmLogin"});
}

// The id is matched without regard to case, but the password must match exactly. A count of 40000
// becoming 40001 shows that the count keeps going past 32767.
TEST_F(LoginTest, LaterLoginsCountAndCompareThePasswordExactly) {
  Start();
  app.CurrentUser = "ana";
  ReadRecord(app, "exists");
  WriteRecord(app, "exists", "1");
  WriteRecord(app, "pwd", "Secret");
  struct Case {
    const char* id;
    const char* pwd;
    bool accepted;
  } cases[] = {{"ANA", "secret", false}, {"ana", "Secret ", false}, {"Ana", "Secret", true}};
  for (const Case& c : cases) {
    t.host.dialogs.shown.clear();
    Type(c.id, c.pwd);
    Click("Image1");
    EXPECT_EQ(LoggedIn(), c.accepted) << c.id << "/" << c.pwd;
    if (!c.accepted) {
      EXPECT_EQ(Texts(), std::vector<std::string>{"ERR 2: Invalid login data"});
    }
  }
  app.CurrentUser = "ana";
  EXPECT_EQ(ReadRecord(app, "accesscount"), "0");
  app.forms.Show("frmLogin");
  Type("ana", "Secret");
  // A login through lblOk and one through cmdOk each raise the access count by one.
  Click("lblOk");
  EXPECT_EQ(ReadRecord(app, "accesscount"), "1");
  WriteRecord(app, "accesscount", "40000");
  app.forms.Show("frmLogin");
  Type("ana", "Secret");
  Click("cmdOk");
  EXPECT_EQ(ReadRecord(app, "accesscount"), "40001");
}

// Every case starts a fresh app, so settings and dialogs never carry over from one case to the
// next. Each case expects exactly the first message that the rules produce.
TEST_F(LoginTest, InputRules) {
  struct Case {
    const char* settings;
    const char* id;
    const char* pwd;
    const char* message;  // nullptr: passes the rules (then asked l7, answered No)
  } cases[] = {
      {"", "ana", "", "ERR 1: You must type a password"},
      {"", "ana", "   ", "ERR 1: You must type a password"},
      {"", "  ", "pw", "ERR 1: You must type a password"},
      {"usernamelength=8\r\n", "abcdefgh", "pw", nullptr},
      {"usernamelength=8\r\n", "abcdefghi", "pw",
       "The username must maximum have a length of 8 characters."},
      {"usernamelength=abc\r\n", "a", "pw",
       "The username must maximum have a length of abc characters."},
      {"usernamelength=0\r\n", "a-very-long-learner-id", "pw", nullptr},
      {"usernameformat=numerical\r\n", " 00123 ", "pw", nullptr},
      {"usernameformat=numerical\r\n", "12a", "pw",
       "The username must be conformed exclusively by numbers. It can't have any letters."},
      {"usernameformat=numerical\r\n", "abc", "pw",
       "The username must be conformed exclusively by numbers. It can't have any letters."},
      {"usernameformat=Numerical\r\n", "abc", "pw", nullptr},
      {"", "..\\..\\x", "pw", "ERR 2: Invalid login data"},
      {"", "a/b", "pw", "ERR 2: Invalid login data"},
      {"", "con", "pw", "ERR 2: Invalid login data"},
  };
  for (const Case& c : cases) {
    test::HeadlessApp fresh;
    fresh.WriteSettings(std::string("coursecode=ABC\r\n") + c.settings);
    Startup(fresh.app);
    Form& login = *fresh.app.forms.Find("frmLogin");
    login.control("txtId").text = c.id;
    login.control("txtPwd").text = c.pwd;
    fresh.host.dialogs.answers = {MessageAnswer::No};
    login.Click("lblOk");
    // Exactly one dialog means a failed rule stops the login before the new-account question is
    // asked.
    ASSERT_EQ(fresh.host.dialogs.shown.size(), 1u) << c.settings << c.id;
    EXPECT_EQ(fresh.host.dialogs.shown[0].text,
              c.message != nullptr ? c.message
                                   : "The username does not exist, do you want to create it?")
        << c.settings << c.id;
    EXPECT_TRUE(fresh.app.forms.IsLoaded("frmLogin"));
    EXPECT_EQ(login.control("txtId").text, c.id) << "the boxes keep what was typed";
    // Nothing but (at most) an empty record of the id itself is on the disk.
    EXPECT_FALSE(fresh.host.files().FileExists("C:\\e-Learning\\x.tracking"));
  }
}

// Each click asks again, and each No leaves the record empty and the login screen open.
TEST_F(LoginTest, DecliningTheNewAccountWritesNothingAndAsksAgain) {
  Start();
  Type("bob", "pw");
  t.host.dialogs.answers = {MessageAnswer::No, MessageAnswer::No};
  Click("lblOk");
  Click("lblOk");
  EXPECT_EQ(t.host.dialogs.shown.size(), 2u);
  EXPECT_TRUE(Record("bob").empty());
  EXPECT_FALSE(LoggedIn());
}

// With askforpassword=false the whole password row is hidden. A new account stores the id exactly
// as typed, " Carl ", as its password, while the learner itself is "carl".
TEST_F(LoginTest, WithoutPasswordTheIdAloneLogsIn) {
  Start("askforpassword=false\r\n");
  for (const char* hidden : {"lblPassword", "txtPwd", "lblPwdEx"}) {
    EXPECT_FALSE(Login().control(hidden).visible) << hidden;
  }
  Type(" Carl ");
  t.host.dialogs.answers = {MessageAnswer::Yes};
  Enter();
  ASSERT_TRUE(LoggedIn());
  // Index 1 is the pwd entry, following the order the record lists its entries in.
  EXPECT_EQ(Record("carl")[1], (std::pair<std::string, std::string>{"pwd", " Carl "}));

  // An existing account: no comparison at all.
  app.CurrentUser = "dora";
  ReadRecord(app, "exists");
  WriteRecord(app, "exists", "1");
  WriteRecord(app, "pwd", "something else");
  app.forms.Show("frmLogin");
  Type("Dora");
  Click("lblOk");
  // The stored password differs from anything typed, yet the login still succeeds.
  EXPECT_TRUE(LoggedIn());
}

// A file named kelsortester without ".exe" still counts as the tester. Starting it ends this
// program with no window shown and writes ABC.chk in the course data folder. The next start finds
// that file, shows the taller login with the two Flash links and starts nothing. Deleting the file
// makes the tester run once more.
TEST_F(LoginTest, TesterRunsOnceForADataFolder) {
  t.WriteSettings("coursecode=ABC\r\n");
  Put("C:\\Course\\tester\\kelsortester");  // the program file without ".exe"
  EXPECT_THROW(Startup(app), ProgramEnded);
  ASSERT_EQ(t.host.processes.started.size(), 1u);
  EXPECT_EQ(t.host.processes.started[0].path, "C:\\Course\\tester\\kelsortester");
  EXPECT_EQ(t.host.processes.started[0].window, ProgramWindow::Normal);
  EXPECT_EQ(t.FileBytes("C:\\e-Learning\\ABC.coursedata\\ABC.chk"), "true\r\n");
  EXPECT_TRUE(t.host.windows.shown.empty());

  // A second App on the same host sees the files the first one wrote.
  App second(t.host.platform());
  RegisterProgramWindows(second);
  Startup(second);
  Form& login = *second.forms.Find("frmLogin");
  EXPECT_EQ(login.height, kLoginHeightWithLinks);
  EXPECT_EQ(login.control("lblUninstallFlash").text, "Uninstall Adobe Flash player");
  EXPECT_EQ(login.control("lblInstallFlash").text, "Install Adobe Flash player");
  EXPECT_EQ(t.host.processes.started.size(), 1u);

  t.host.files().DeleteFile("C:\\e-Learning\\ABC.coursedata\\ABC.chk");
  App third(t.host.platform());
  RegisterProgramWindows(third);
  EXPECT_THROW(Startup(third), ProgramEnded);
  EXPECT_EQ(t.host.processes.started.size(), 2u);
}

// When the tester fails to start, the login keeps its standard height and no marker file is
// written.
TEST_F(LoginTest, ATesterThatCannotStartShowsTheLogin) {
  t.WriteSettings("coursecode=ABC\r\n");
  Put("C:\\Course\\tester\\kelsortester.exe");
  t.host.processes.start_succeeds = false;
  Startup(app);
  EXPECT_TRUE(app.forms.IsLoaded("frmLogin"));
  EXPECT_EQ(app.forms.Find("frmLogin")->height, kLoginHeight);
  EXPECT_FALSE(t.host.files().FileExists("C:\\e-Learning\\ABC.coursedata\\ABC.chk"))
      << "the tester never ran, so the next start tries again";
  EXPECT_EQ(t.host.windows.shown, std::vector<std::string>{"frmLogin"});
}

// showxcourses=true shows the support-course frame. Each program that is missing reports ERR 4 and
// starts nothing. The Flash uninstaller starts minimized and leaves the login open. A support
// course whose own program starts ends this program with exit code 0.
TEST_F(LoginTest, FlashLinksAndSupportCourses) {
  Start("showxcourses=true\r\n");
  EXPECT_TRUE(Login().control("frmXCourses").visible);
  EXPECT_EQ(Login().control("lblXCourse1").text, "Introduction to computers");
  Click("lblInstallFlash");
  Click("lblXCourse1");  // not installed: reported, and the login stays
  EXPECT_EQ(Texts(), (std::vector<std::string>{"ERR 4: File is missing.", "ERR 4: File is missing."}));
  EXPECT_TRUE(t.host.processes.started.empty());

  Put("C:\\Course\\tester\\files\\tests\\uninstall_flash_player.exe");
  Click("lblUninstallFlash");
  ASSERT_EQ(t.host.processes.started.size(), 1u);
  EXPECT_EQ(t.host.processes.started[0].window, ProgramWindow::Minimized);
  EXPECT_TRUE(app.forms.IsLoaded("frmLogin"));

  Put("C:\\Course\\K2\\mirvane");
  EXPECT_THROW(Click("lblXCourse2"), ProgramEnded);
  EXPECT_EQ(t.host.processes.started[1].path, "C:\\Course\\K2\\mirvane");
  EXPECT_EQ(t.host.processes.ended, std::vector<int>{0});
}

// A support course folder without a program this host can start plays in
// this player, on that folder: a course copied without its program, or one
// whose program is made for another system.
TEST_F(LoginTest, ASupportCourseWithoutItsOwnProgramPlaysInThisPlayer) {
  struct Case {
    const char* what;
    std::vector<std::string> files;  // in the folder K1 of the course
    bool own_start_succeeds;
    bool player_start_succeeds;
    std::vector<std::pair<std::string, std::string>> started;  // program path, course folder
    bool ended;
  };
  // An empty program path in started means this player itself was started on the course folder. In
  // "a program that cannot start here" the own mirvane.exe fails first, and the player then starts
  // on C:\Course\K1\. A folder without mirvane.ini starts nothing at all.
  const std::vector<Case> cases = {
      {"its own program", {"mirvane", "mirvane.ini"}, true, true, {{"C:\\Course\\K1\\mirvane", ""}}, true},
      {"a course without a program", {"mirvane.ini"}, true, true, {{"", "C:\\Course\\K1\\"}}, true},
      {"a program that cannot start here",
       {"mirvane.exe", "mirvane.ini"}, false, true,
       {{"C:\\Course\\K1\\mirvane.exe", ""}, {"", "C:\\Course\\K1\\"}}, true},
      {"no course at all", {"readme.txt"}, true, true, {}, false},
      {"this player cannot start", {"mirvane.ini"}, true, false, {{"", "C:\\Course\\K1\\"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HeadlessApp h;
    h.WriteSettings("coursecode=ABC\r\nshowxcourses=true\r\n");
    h.host.files().CreateFolder("C:\\Course\\K1\\");
    for (const std::string& name : c.files) {
      ASSERT_EQ(h.host.files().WriteFile("C:\\Course\\K1\\" + name, "x"), FileStatus::Ok);
    }
    h.host.processes.start_succeeds = c.own_start_succeeds;
    h.host.processes.player_start_succeeds = c.player_start_succeeds;
    Startup(h.app);
    Form& login = *h.app.forms.Find("frmLogin");
    // When something starts, this program ends with code 0 and shows no dialog. When nothing
    // starts, a single ERR 4 is shown and the login stays.
    if (c.ended) {
      EXPECT_THROW(login.Click("lblXCourse1"), ProgramEnded);
      EXPECT_EQ(h.host.processes.ended, std::vector<int>{0});
      EXPECT_TRUE(h.host.dialogs.shown.empty());
    } else {
      login.Click("lblXCourse1");
      EXPECT_TRUE(h.host.processes.ended.empty());
      ASSERT_EQ(h.host.dialogs.shown.size(), 1u);
      EXPECT_EQ(h.host.dialogs.shown[0].text, "ERR 4: File is missing.");
      EXPECT_TRUE(h.app.forms.IsLoaded("frmLogin"));
    }
    std::vector<std::pair<std::string, std::string>> started;
    // Every start, whether of the course's own program or of this player, uses a normal window.
    for (const StartedProgram& p : h.host.processes.started) {
      EXPECT_EQ(p.window, ProgramWindow::Normal);
      started.emplace_back(p.path, p.course_folder);
    }
    EXPECT_EQ(started, c.started);
  }
}

// The value must be exactly "true", so "True" leaves the support courses hidden.
TEST_F(LoginTest, ShowxcoursesMustBeExactlyTrue) {
  Start("showxcourses=True\r\n");
  EXPECT_FALSE(Login().control("frmXCourses").visible);
}

// Closing the window and pressing cancel both end the program before anything is written, so no
// tracking file exists for "ana".
TEST_F(LoginTest, ClosingOrCancellingEndsWithoutWriting) {
  Start();
  Type("ana", "pw");
  EXPECT_THROW(app.forms.RequestClose("frmLogin"), ProgramEnded);
  EXPECT_TRUE(Record("ana").empty());
  EXPECT_FALSE(t.host.files().FileExists("C:\\e-Learning\\ABC.coursedata\\tracking\\ana.tracking"));

  test::HeadlessApp other;
  other.WriteSettings("coursecode=ABC\r\n");
  Startup(other.app);
  EXPECT_THROW(other.app.forms.Find("frmLogin")->Click("cmdCancel"), ProgramEnded);
}

// The unquoted welcome line is cut at its comma and trimmed, which gives "Hello". The quoted
// instructions line keeps its comma and is trimmed. The id example is trimmed and quoted inside
// the example text.
TEST_F(LoginTest, WelcomeAndInstructionsFromTheSettings) {
  Start("loginwelcomemessage=  Hello, learner\r\n\"logininstructionsmessage=  Read this, then start  \"\r\n"
        "idexample= 007 \r\n");
  EXPECT_EQ(Login().control("lblWelcome").text, "Hello");
  EXPECT_EQ(Login().control("lblInstructions").text, "Read this, then start");
  EXPECT_EQ(Login().control("lblIdEx").text, "Example: type \"007\"");
  EXPECT_EQ(Login().control("lblPwdEx").text, "Example: type \"305172\"");
}

// Every text the two screens show, in each language, comes from the text table.
TEST_F(LoginTest, ScreenTextsInEveryLanguage) {
  struct Case {
    const char* language;
    const char* title;
    const char* id_label;
    const char* varenta_id_label;
    const char* note;
    const char* notes0;
    const char* notes1;
  } cases[] = {
      {"es", "Área de entrada al curso", "Usuario:", "Número de Empleado:",
       "Recordar el usuario y la contraseña para volver a ingresar al curso.",
       "Si no recuerdas tu Número de Empleado, regresa a la pantalla de Tu Espacio y consulta en: "
       "Autogestión > Actualización de información.",
       "Es muy IMPORTANTE que ingreses CORRECTAMENTE tu Número de Empleado."},
      {"en", "Course login", "Login:", "Login:",
       "Remember your username and password to enter the course again.", "[l43]", "[l44]"},
      {"fr", "Zone d'accès au cours", "Utilisateur:", "Utilisateur:",
       "Memoriser l'utilisateur et le mot de passe pour revenir au cours.",
       "Si vous ne vous souvenez pas de votre nombre d'employés, retourne à l'écran de Votre "
       "Espace.",
       "Il est très IMPORTANT que vous avez entrez CORRECTEMENT votre Nombre d'Employés."},
      {"pt", "Área de entrada ao curso", "Matrícula:", "Número de empregado:", "",
       "Caso você não se lembre de seu número de empregado regresse à tela \"Seu Espaço\" e "
       "consulte em: Autogestão > Atualização de informação.",
       "É muito importante que ingresse corretamente seu número de empregado."},
  };
  for (const Case& c : cases) {
    for (bool varenta : {false, true}) {
      test::HeadlessApp fresh;
      fresh.WriteSettings(std::string("coursecode=ABC\r\nshowxcourses=true\r\nlanguage=") +
                          c.language + (varenta ? "\r\ncustomize=varenta\r\n" : "\r\n"));
      Startup(fresh.app);
      Form& login = *fresh.app.forms.Find(varenta ? "frmLoginVarenta" : "frmLogin");
      App& a = fresh.app;
      EXPECT_EQ(login.control("lblTitle").text, c.title);
      EXPECT_EQ(login.control("lblId").text, varenta ? c.varenta_id_label : c.id_label);
      EXPECT_EQ(login.control("lblPassword").text, GetText(a, "l6") + ":");
      EXPECT_EQ(login.control("lblNoteTitle").text, GetText(a, "l19") + ":");
      EXPECT_EQ(login.control("lblOk").text, GetText(a, "l9"));
      EXPECT_EQ(login.control("cmdOk").text, GetText(a, "l9"));
      EXPECT_EQ(login.control("cmdCancel").text, GetText(a, "l4"));
      EXPECT_EQ(login.control("lblName").text, GetText(a, "l12") + ":");
      EXPECT_EQ(login.control("lblWelcome").text, GetText(a, "l18"));
      EXPECT_EQ(login.control("lblInstructions").text, GetText(a, "l2"));
      EXPECT_EQ(login.control("lblIdEx").text, GetText(a, "l21") + " \"lvoskar\"");
      EXPECT_EQ(login.control("frmXCourses").text, GetText(a, "l36"));
      EXPECT_EQ(login.control("lblXCourse2").text, GetText(a, "l38"));
      // The varenta screen has the indexed notes lblNote(0) and lblNote(1) and has no plain
      // lblNote control.
      if (varenta) {
        EXPECT_EQ(login.control("lblNote(0)").text, c.notes0);
        EXPECT_EQ(login.control("lblNote(1)").text, c.notes1);
        EXPECT_EQ(login.FindControl("lblNote"), nullptr);
      } else {
        EXPECT_EQ(login.control("lblNote").text, c.note);
      }
    }
  }
}

// Every varenta test starts with customize=varenta and expects frmLoginVarenta to be the login
// form.
class VarentaLoginTest : public LoginTest {
 protected:
  void SetUp() override { Start("customize=varenta\r\n", "frmLoginVarenta"); }
};

// The varenta password row is hidden even though askforpassword keeps its default. The id box and
// the second note are placed at these fixed positions.
TEST_F(VarentaLoginTest, LayoutHidesThePasswordRow) {
  for (const char* hidden : {"lblPassword", "txtPwd", "lblPwdEx"}) {
    EXPECT_FALSE(Login().control(hidden).visible) << hidden;
  }
  const Control& id = Login().control("txtId");
  EXPECT_EQ(std::vector<double>({id.left, id.top, id.width, id.height}),
            std::vector<double>({9120, 1620, 1965, 345}));
  const Control& note = Login().control("lblNote(1)");
  EXPECT_EQ(std::vector<double>({note.left, note.top, note.width, note.height}),
            std::vector<double>({7680, 3840, 3495, 795}));
}

// Enter does not copy the id into the hidden password box, so the password is still empty and ERR
// 1 is shown. lblOk copies "4711 " with its space, and that becomes the password. Typing "4711"
// later names the same trimmed learner, but its password "4711" no longer matches.
TEST_F(VarentaLoginTest, TheStartButtonCopiesTheIdAndEnterDoesNot) {
  Type("4711 ");
  Enter();
  EXPECT_EQ(Texts(), std::vector<std::string>{"ERR 1: You must type a password"});

  t.host.dialogs.answers = {MessageAnswer::Yes};
  Click("lblOk");
  ASSERT_TRUE(LoggedIn());
  EXPECT_EQ(Record("4711")[1], (std::pair<std::string, std::string>{"pwd", "4711 "}));

  // Typed later without the trailing space: same learner, but the id that
  // serves as the password differs.
  app.forms.Show("frmLoginVarenta");
  t.host.dialogs.shown.clear();
  Type("4711");
  Click("Image1");
  EXPECT_EQ(Texts(), std::vector<std::string>{"ERR 2: Invalid login data"});
  Type("4711 ");
  Click("Image1");
  EXPECT_TRUE(LoggedIn());
}

// The hidden password box still holds "12" from the declined click, since Type writes no password
// to a hidden box.
TEST_F(VarentaLoginTest, EnterUsesTheIdCopiedByTheLastClick) {
  Type("12");
  t.host.dialogs.answers = {MessageAnswer::No};
  Click("lblOk");  // copies "12", then declined
  Type("99");
  t.host.dialogs.answers = {MessageAnswer::Yes};
  Enter();  // logs in 99 with the password "12"
  ASSERT_TRUE(LoggedIn());
  EXPECT_EQ(Record("99")[1], (std::pair<std::string, std::string>{"pwd", "12"}));
}

// With askforpassword=false, the Enter key, Image1 and lblOk each log the learner in by the id
// alone.
TEST(VarentaWithoutPasswordTest, EveryWayLogsInWithTheIdAlone) {
  for (const char* way : {"enter", "Image1", "lblOk"}) {
    test::HeadlessApp t;
    t.WriteSettings("coursecode=ABC\r\ncustomize=varenta\r\naskforpassword=false\r\n");
    Startup(t.app);
    Form& login = *t.app.forms.Find("frmLoginVarenta");
    login.control("txtId").text = "555";
    t.host.dialogs.answers = {MessageAnswer::Yes};
    // way is a const char*, so it is wrapped in a std::string to compare its text rather than its
    // pointer.
    if (std::string(way) == "enter") {
      PressKey(login, "txtId", 13);
    } else {
      login.Click(way);
    }
    EXPECT_TRUE(t.app.forms.IsLoaded("frmBackground")) << way;
  }
}

}  // namespace
}  // namespace mirvane
