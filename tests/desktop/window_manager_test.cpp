// The program among real windows, checked through the X server as a window
// manager and a learner see it: which window lies above which, which has the
// keyboard, who owns whom, and what the screen shows. Input is real (through
// the X server), so the window manager raises and focuses as it does for a
// person. The same checks hold without a window manager, except those only a
// window manager carries out (taskbar hints, focus on click).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QScreen>
#include <QTest>
#include <QWebEngineView>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop/form_widget.h"
#include "desktop_run.h"

namespace mirvane {
namespace {

using test::x11::Window;

bool UnderWindowManager() { return !test::WindowManager::Name().empty(); }

// Screenshots are named by window manager and scale: wm-openbox-scale2-review.
std::string Shot(const std::string& what) {
  std::string wm = UnderWindowManager() ? test::WindowManager::Name() : "none";
  QScreen* screen = QGuiApplication::primaryScreen();
  int scale = screen != nullptr ? static_cast<int>(screen->devicePixelRatio()) : 1;
  return "wm-" + wm + "-scale" + std::to_string(scale) + "-" + what;
}

int Place(Window w) {
  std::vector<Window> order = test::x11::Stacking();
  auto it = std::find(order.begin(), order.end(), w);
  return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

bool OnTop(Window w) {
  std::vector<Window> order = test::x11::Stacking();
  return w != 0 && !order.empty() && order.back() == w;
}

// The share of the screen that is not white.
double Coloured(const std::string& png) {
  QImage image(QString::fromStdString(png));
  if (image.isNull()) return 0;
  long coloured = 0;
  for (int y = 0; y < image.height(); y += 4) {
    for (int x = 0; x < image.width(); x += 4) {
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++coloured;
    }
  }
  return static_cast<double>(coloured) / ((image.width() / 4) * (image.height() / 4));
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every line ends with CR LF: no LF without its CR, no CR without its LF.
bool CrLfThroughout(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
  }
  return text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
}

QPoint Middle(QWidget* w) { return w->mapToGlobal(w->rect().center()); }

Window XOf(QWidget* w) { return w != nullptr && w->windowHandle() != nullptr ? w->windowHandle()->winId() : 0; }

// The page of a window's browser has the keyboard.
bool PageHasKeyboard(test::DesktopRun& run, const std::string& window) {
  QWidget* view = run.Control(window, "wbContent");
  QWidget* focus = QApplication::focusWidget();
  return view != nullptr && focus != nullptr && (focus == view || view->isAncestorOf(focus));
}

TEST(WindowManagerTest, AReviewersRoundAmongRealWindows) {
  test::DesktopRun run("examples/course", {"language=es"});
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
  run.Start();

  // The login: on top, centred, the keyboard in its id box (typed for real).
  ASSERT_TRUE(run.WaitFor([&] {
    Window login = run.XWindow("frmLogin");
    return login != 0 && test::x11::Focus() == login;
  })) << "the login window never got the keyboard";
  const Window login = run.XWindow("frmLogin");
  EXPECT_TRUE(OnTop(login));
  // Centred with its frame (which the window manager adds after it appears).
  EXPECT_TRUE(run.WaitFor([&] {
    return (test::x11::FrameGeometry(login).center() - screen.center()).manhattanLength() <= 2;
  }, 3000)) << "frame at " << test::x11::FrameGeometry(login).x() << "," << test::x11::FrameGeometry(login).y();
  // Its layout in twips, at the screen's scale.
  FormWidget* login_widget = run.Window("frmLogin");
  EXPECT_EQ(login_widget->width(), Pixels(run.app().forms.Find("frmLogin")->client_width > 0
                                              ? run.app().forms.Find("frmLogin")->client_width
                                              : run.app().forms.Find("frmLogin")->width));
  EXPECT_EQ(run.Control("frmLogin", "txtId")->geometry().width(),
            Pixels(run.app().forms.Find("frmLogin")->control("txtId").width));
  QTest::qWait(300);
  run.Screenshot(Shot("login"));
  test::x11::Type("Rita");
  EXPECT_EQ(run.app().forms.Find("frmLogin")->control("txtId").text, "Rita");
  test::x11::Key("Tab");
  test::x11::Type("clave");
  // The new-account question: on top of the login, with the keyboard.
  bool asked = false;
  run.OnNextBox([&](QMessageBox* box) {
    EXPECT_TRUE(run.WaitFor([&] { return test::x11::Focus() == XOf(box); }, 5000)) << "the box lacks the keyboard";
    EXPECT_TRUE(OnTop(XOf(box)));
    EXPECT_EQ(test::x11::TransientFor(XOf(box)), login);
    test::x11::Key("Return");  // Yes
    asked = true;
  });
  test::x11::Key("Return");
  ASSERT_TRUE(run.WaitFor([&] { return asked; }));

  // The player over its backdrop, the course page on the screen.
  ASSERT_TRUE(run.WaitFor([&] {
    return run.Eval("frmMain", "wbContent",
                    "!!(window.frames[0]&&window.frames[0].document.querySelector("
                    "'a[href=\"javascript:openlobject(2,1)\"]'))")
        .toBool();
  }));
  QTest::qWait(700);
  const Window player = run.XWindow("frmMain");
  const Window backdrop = run.XWindow("frmBackground");
  ASSERT_NE(player, 0u);
  ASSERT_NE(backdrop, 0u);
  EXPECT_GT(Place(player), Place(backdrop));
  EXPECT_EQ(test::x11::TransientFor(player), backdrop);
  EXPECT_EQ(test::x11::FrameGeometry(player), screen) << "the borderless player fills the screen";
  EXPECT_EQ(test::x11::FrameGeometry(backdrop), screen) << "the backdrop has no title bar";
  std::string menu = run.Screenshot(Shot("player-menu"));
  EXPECT_GT(Coloured(menu), 0.2) << "the screen is all white: " << menu;
  EXPECT_EQ(run.Eval("frmMain", "wbContent", "window.devicePixelRatio").toDouble(), ratio)
      << "the course page is drawn at the screen's scale";
  if (UnderWindowManager()) {
    std::vector<std::string> states = test::x11::States(player);
    EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_TASKBAR"), states.end());
    EXPECT_EQ(test::x11::Focus(), player);
  }

  // A real click on the menu opens the object; the review button appears.
  std::optional<QPoint> start =
      run.PagePoint("frmMain", "wbContent", "content", "a[href=\"javascript:openlobject(2,1)\"]");
  ASSERT_TRUE(start.has_value());
  test::x11::Click(*start);
  ASSERT_TRUE(run.WaitFor([&] { return run.app().CurrentLPoint == "1" && run.Control("frmMain", "cmdReview")->isVisible(); }));
  QTest::qWait(800);

  // The review window: owned by the player, in front, with the keyboard.
  test::x11::Click(Middle(run.Control("frmMain", "cmdReview")));
  ASSERT_TRUE(run.WaitFor([&] {
    Window review = run.XWindow("frmReview");
    return review != 0 && test::x11::Focus() == review;
  })) << "the review window never got the keyboard";
  const Window review = run.XWindow("frmReview");
  EXPECT_EQ(test::x11::TransientFor(review), player);
  EXPECT_TRUE(OnTop(review));
  if (UnderWindowManager()) {
    std::vector<std::string> states = test::x11::States(review);
    EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_TASKBAR"), states.end());
  }
  ASSERT_TRUE(run.WaitFor([&] {
    return run.Eval("frmReview", "wbContent", "document.body?document.body.innerText:''").toString().contains("TEXTO");
  }));
  test::x11::Type("Falta una tilde, revisar");
  test::x11::Key("Return");
  // The virtual display's keyboard map has no accented letters: those go to
  // the widget with the keyboard, as the toolkit hands typed text over.
  test::x11::Type("Acci");
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  for (QChar c : QString::fromUtf8("\u00f3n: a\u00f1adir \u00e9nfasis")) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(QApplication::focusWidget(), &press);
  }
  EXPECT_EQ(run.app().forms.Find("frmReview")->control("txtReview").text,
            "Falta una tilde, revisar\r\nAcci\u00f3n: a\u00f1adir \u00e9nfasis");

  // A click on the course page: the player is usable, the review stays in front.
  QRect review_frame = test::x11::FrameGeometry(review);
  QPoint on_page(screen.right() - 40, screen.center().y());
  ASSERT_FALSE(review_frame.contains(on_page));
  test::x11::Click(on_page);
  QTest::qWait(500);
  EXPECT_TRUE(OnTop(review)) << "the review window fell behind the player";
  if (UnderWindowManager()) {
    EXPECT_EQ(test::x11::Focus(), player);
  }
  run.Screenshot(Shot("review-after-page-click"));

  // An edit of the screen, typed into the page, saved; then the window closes.
  std::optional<QPoint> text = run.PagePoint("frmReview", "wbContent", "", "div[contentEditable=true]");
  ASSERT_TRUE(text.has_value());
  test::x11::Click(*text);
  test::x11::Key("End");
  test::x11::Type(" corregido");
  QTest::qWait(300);
  test::x11::Click(Middle(run.Control("frmReview", "cmdSave")));
  const std::string data = run.home() + "/e-Learning/SAMPLE.coursedata/";
  ASSERT_TRUE(run.WaitFor([&] { return std::filesystem::exists(data + "issues/l2_o1_p1.htm"); }));
  test::x11::Click(Middle(run.Control("frmReview", "cmdClose")));
  ASSERT_TRUE(run.WaitFor([&] { return run.Window("frmReview") == nullptr; }));

  // The keys go back to the course page.
  ASSERT_TRUE(run.WaitFor([&] { return PageHasKeyboard(run, "frmMain"); }, 5000))
      << "focus " << test::x11::Focus() << ", player " << player << ", backdrop " << backdrop
      << ", active " << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none")
      << ", focus widget "
      << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
  if (UnderWindowManager()) {
    EXPECT_TRUE(run.WaitFor([&] { return test::x11::Focus() == player; }, 5000))
        << "focus " << test::x11::Focus() << ", player " << player << ", backdrop " << backdrop << ", review "
        << review;
  }

  // The files of the round.
  const std::string note = "Se modific\xf3 el contenido de los medios. Ver archivo relacionado de ediciones.";
  EXPECT_EQ(Bytes(data + "rawdata/rita_2-1-1.raw"),
            "Falta una tilde\\| revisar\r\nAcci\xf3n: a\xf1" "adir \xe9nfasis\r\n\r\n" + note + "\r\n");
  std::string edited = Bytes(data + "issues/l2_o1_p1.htm");
  std::string first = Bytes(data + "issues/original/l2_o1_p1.htm");
  EXPECT_NE(edited.find("corregido"), std::string::npos);
  EXPECT_EQ(first.find("corregido"), std::string::npos);
  EXPECT_NE(first.find("TEXTO"), std::string::npos);
  EXPECT_TRUE(CrLfThroughout(edited)) << edited;
  EXPECT_TRUE(CrLfThroughout(first)) << first;

  // The close question: on top, answered with Enter; the report follows.
  run.OnNextBox([&](QMessageBox* box) {
    EXPECT_TRUE(run.WaitFor([&] { return test::x11::Focus() == XOf(box); }, 5000)) << "the box lacks the keyboard";
    EXPECT_TRUE(OnTop(XOf(box)));
    EXPECT_EQ(test::x11::TransientFor(XOf(box)), player);
    QTest::qWait(300);
    run.Screenshot(Shot("close-question"));
    test::x11::Key("Return");  // Yes
  });
  run.Eval("frmMain", "wbContent", "window.frames[0].mirvane.send('javascript:tracking.end_course()')");
  ASSERT_TRUE(run.WaitFor([&] { return run.ended().has_value(); }));
  EXPECT_EQ(run.ended(), 0);
  std::vector<std::string> reports;
  for (const auto& entry : std::filesystem::directory_iterator(data + "issues")) {
    if (entry.path().extension() == ".xml") reports.push_back(Bytes(entry.path()));
  }
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("Falta una tilde, revisar"), std::string::npos) << reports[0];
}

TEST(WindowManagerTest, AWindowedPlayerStaysCentredAboveItsBackdrop) {
  test::DesktopRun run("examples/course", {"showlogin=false", "fullscreen=false"});
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  run.Start();
  ASSERT_TRUE(run.WaitFor([&] { return run.Progress().find("sUnits=") != std::string::npos; }));
  QTest::qWait(700);
  const Window player = run.XWindow("frmMain");
  const Window backdrop = run.XWindow("frmBackground");
  EXPECT_GT(Place(player), Place(backdrop));
  QRect frame = test::x11::FrameGeometry(player);
  EXPECT_EQ(frame.size(), QSize(Pixels(12135), Pixels(8940)));
  EXPECT_LE((frame.center() - screen.center()).manhattanLength(), 2);
  EXPECT_EQ(test::x11::FrameGeometry(backdrop), screen);
  if (UnderWindowManager()) {
    EXPECT_EQ(test::x11::Focus(), player);
  }
  // Around the player the backdrop shows its colour, edge to edge.
  const QImage shown = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  const int right = shown.width() - 3, bottom = shown.height() - 3;
  for (QPoint p : {QPoint(2, 2), QPoint(right, 2), QPoint(2, bottom), QPoint(right, bottom),
                   QPoint(shown.width() / 2, 2), QPoint(2, shown.height() / 2)}) {
    EXPECT_EQ(shown.pixel(p) & 0xFFFFFF, 0xFFFFFFu) << "at " << p.x() << "," << p.y() << " of " << shown.width() << "x" << shown.height();
  }
  run.Screenshot(Shot("windowed-player"));
}

}  // namespace
}  // namespace mirvane
