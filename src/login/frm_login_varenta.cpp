/*
 * A login screen variant that asks only for an employee number. It reuses the base layout, moves
 * the id controls, hides the password row for good and splits the note into two labels. The two
 * overrides fill those labels and copy the id into the password box before each login from the
 * painted button.
 */
#include "login/frm_login_varenta.h"

#include "session/text_keys.h"
#include "session/text_table.h"

namespace mirvane {

namespace {

void Place(Control& c, double left, double top, double width, double height) {
  c.left = left;
  c.top = top;
  c.width = width;
  c.height = height;
}

}  // namespace

// The base constructor has already created every control, so this one only moves, hides, renames
// and adds controls.
FrmLoginVarenta::FrmLoginVarenta(App& app) : FrmLogin(app, "frmLoginVarenta") {
  Place(control("lblId"), 6480, 1680, 2535, 255);
  Place(control("txtId"), 9120, 1620, 1965, 345);
  Place(control("lblIdEx"), 9120, 1980, 1875, 195);
  Place(control("lblPassword"), 6540, 2700, 1335, 255);
  Place(control("txtPwd"), 8040, 2640, 2440, 345);
  Place(control("lblPwdEx"), 8040, 3008, 2955, 195);
  for (const char* name : {"lblPassword", "txtPwd", "lblPwdEx"}) control(name).visible = false;
  Place(control("lblNoteTitle"), 6540, 3780, 975, 315);

  // Two notes: the first where the password row would be, the second beside
  // the note title.
  Control& first = control("lblNote");
  first.name = "lblNote(0)";
  Place(first, 6720, 2400, 4215, 915);
  // The copy is made after the first note is placed, so the second starts with the first's font
  // and colors and then gets its own name and place.
  Control second = first;
  second.name = "lblNote(1)";
  Place(second, 7680, 3840, 3495, 795);
  AddControl(second);
}

void FrmLoginVarenta::ShowNoteTexts() {
  control("lblNote(0)").text = GetText(app_, text_key::kForgottenEmployeeNumber);
  control("lblNote(1)").text = GetText(app_, text_key::kEmployeeNumberMatters);
}

// With the id copied in, the base password check compares the record's password with the id.
void FrmLoginVarenta::StartClicked() {
  control("txtPwd").text = control("txtId").text;
  AttemptLogin();
}

}  // namespace mirvane
