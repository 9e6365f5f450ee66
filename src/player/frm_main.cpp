/*
 * Builds the borderless player window with its course browser and hidden review button, and routes
 * their events. Each navigation of the browser goes to the page commands, each finished load goes
 * to the progress writer, and a click on the review button shows the review window owned by this
 * one. On load the window stamps the run's start time and sends the browser to the launch page in
 * the content folder. It then replaces the button's placeholder caption with the text table's
 * entry.
 */
#include "player/frm_main.h"

#include "platform/browser.h"
#include "player/page_commands.h"
#include "player/progress.h"
#include "session/settings.h"
#include "session/text_keys.h"
#include "session/text_table.h"

namespace mirvane {

FrmMain::FrmMain(App& app) : Form("frmMain"), app_(app) {
  back_color = kWhite;
  border = BorderStyle::None;
  control_box = false;
  min_button = false;
  max_button = false;
  show_in_taskbar = false;
  centered = true;
  left = 0;
  top = 0;
  width = 12135;
  height = 8940;

  AddControl("wbContent", ControlKind::Browser, 0, 0, 4455, 2295);  // resized at once
  Control& review = AddControl("cmdReview", ControlKind::Button, 120, 8160, 1215, 315);
  review.visible = false;
  review.mouse_pointer = MousePointer::Arrow;
  review.font = {"MS Sans Serif", 8.25, true, false, false};
  review.text = "#REVIEW";
}

Browser& FrmMain::content() { return *browser("wbContent"); }

void FrmMain::LaunchCourse() { content().Navigate(app_.ContentFolder + kLaunchPage); }

std::string FrmMain::ScreenId() const {
  // Path 2, object 3 and point 1 give ".2_3_1."; the dots keep ".1_1_1." from matching inside
  // ".11_1_1." when the setting is searched.
  return "." + app_.CurrentLPath + "_" + app_.CurrentLObject + "_" + app_.CurrentLPoint + ".";
}

bool FrmMain::IsForbiddenScreen() {
  return ReadSetting(app_, "forbiddenscreens").find(ScreenId()) != std::string::npos;
}

void FrmMain::UnloadAllForms(std::string_view FormToIgnore) {
  for (const std::string& name : app_.forms.LoadedNames()) {
    // The comparison with FormToIgnore is exact, case included.
    if (name != FormToIgnore) app_.forms.Unload(name);
  }
}

void FrmMain::Form_Load() {
  StartTime = app_.platform.clock.UnixSeconds();
  LaunchCourse();
  control("cmdReview").text = GetText(app_, text_key::kReview);
}

void FrmMain::Form_Resize() {
  Control& browser = control("wbContent");
  // The browser is made larger than the window and raised 330, so its edges lie outside the
  // window; the button is kept 530 above the bottom.
  browser.width = width + 220;
  browser.height = height + 740;
  browser.top = -330;
  browser.left = 0;
  control("cmdReview").top = height - 530;
}

void FrmMain::Click(std::string_view control) {
  if (control == "cmdReview") app_.forms.Show("frmReview", ShowMode::Modeless, "frmMain");
}

void FrmMain::BeforeNavigate2(std::string_view control, const std::string& url, bool& cancel) {
  if (control == "wbContent") RunPageCommands(app_, *this, url, cancel);
}

void FrmMain::DocumentComplete(std::string_view control, const std::string& url) {
  if (control == "wbContent") WriteProgressOnLoad(app_, *this, url);
}

}  // namespace mirvane
