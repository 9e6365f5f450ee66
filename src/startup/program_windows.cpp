/*
 * Registers a factory for each program window under the name that start-up and the player pass to
 * app.forms.Show, and sets App's issue-report hook, so these parts meet only through App. main
 * calls it before RunStartup, whose steps show frmBackground or a login window by these names.
 */
#include "startup/program_windows.h"

#include <memory>

#include "certificate/frm_certificate.h"
#include "login/frm_login.h"
#include "login/frm_login_varenta.h"
#include "player/frm_background.h"
#include "player/frm_main.h"
#include "review/frm_review.h"
#include "review/issue_export.h"

namespace mirvane {

void RegisterProgramWindows(App& app) {
  app.forms.Register("frmBackground", [](App& a) { return std::make_unique<FrmBackground>(a); });
  app.forms.Register("frmMain", [](App& a) { return std::make_unique<FrmMain>(a); });
  app.forms.Register("frmLogin", [](App& a) { return std::make_unique<FrmLogin>(a); });
  app.forms.Register("frmLoginVarenta", [](App& a) { return std::make_unique<FrmLoginVarenta>(a); });
  app.forms.Register("frmReview", [](App& a) { return std::make_unique<FrmReview>(a); });
  app.forms.Register("frmCertificate", [](App& a) { return std::make_unique<FrmCertificate>(a); });
  // Kept as a hook on App so the part that closes the course can make the issue report without
  // knowing the review's code.
  app.ExportIssueReport = [](App& a) { ExportIssues(a); };
}

}  // namespace mirvane
