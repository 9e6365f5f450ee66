/*
 * Builds the page a reviewer sees for one screen of the course. ScreenFilesOf works out the file
 * paths from the settings and the screen's position. PrepareScreenPage then does one of two
 * things: it copies the reviewer's edited page while that is newer than the content file, or it
 * renders the content file with RenderScreenContent and writes the result through PageBytes. When
 * the content cannot be shown, a one-paragraph notice page goes to the same path, so the caller
 * gets the same path either way.
 */
#include "review/screen_page.h"

#include "formats/item_reader.h"
#include "formats/text_repair.h"
#include "platform/codepage.h"
#include "platform/text.h"
#include "session/settings.h"
#include "session/text_keys.h"
#include "session/text_table.h"

namespace mirvane {

namespace {

constexpr std::string_view kScreenPageHeader =
    "<HTML><HEAD/><BODY bgcolor=\"ffffff\" topmargin=\"5\" leftmargin=\"5\" "
    "style=\"font-family:Arial;font-size:4\">";
constexpr std::string_view kPageFooter = "</BODY></HTML>";

// The label's hidden DIV holds the element's attributes until the '">' step closes it. It ends in
// '" >' with a space, like the TD before it, so that step does not match inside the label itself.
std::string Label(App& app, std::string_view key) {
  return UCase(GetText(app, key) + " <DIV style=\"display:none\" >");
}

// "&" goes first so the entities the next two steps add are not escaped again: "a<b" becomes
// "a&lt;b", not "a&amp;lt;b".
std::string EscapeHtml(std::string_view text) {
  return Replace(Replace(Replace(text, "&", "&amp;"), "<", "&lt;"), ">", "&gt;");
}

std::string NoticePage(std::string_view message) {
  return std::string(kScreenPageHeader) + "<P>" + EscapeHtml(message) + "</P>" +
         std::string(kPageFooter) + "\r\n";
}

}  // namespace

// Example: path 2, object 3 and point 5 read the settings idp2_3_5 and ido2_3. With no screen
// name, the page is DataFolder\l2_o3_p5_screen.htm.
ScreenFiles ScreenFilesOf(App& app, const ScreenPosition& at) {
  ScreenFiles f;
  f.screen_name = ReadSetting(app, "idp" + at.path + "_" + at.object + "_" + at.point);
  f.object_folder = ReadSetting(app, "ido" + at.path + "_" + at.object);
  f.content_file = app.ContentFolder + "l" + at.path + "\\" + f.object_folder + "\\" +
                   f.screen_name + ".xml";
  // Without a screen name the page still needs a name of its own.
  std::string page_name = f.screen_name.empty()
                              ? "l" + at.path + "_o" + at.object + "_p" + at.point + "_screen"
                              : f.screen_name;
  f.screen_page = app.DataFolder + page_name + ".htm";
  f.edited_file = app.DataFolder + "issues\\l" + at.path + "_o" + at.object + "_p" + at.point + ".htm";
  return f;
}

std::optional<std::string> RenderScreenContent(App& app, std::string_view content_as_read) {
  std::string text;
  ItemReader reader(content_as_read);
  std::string_view item;
  while (reader.Next(item)) {
    text += RepairText(item);
    text += "\r\n";
  }
  // The steps run in this order, each over the whole text. FONT and P tags are renamed so they no
  // longer act as FONT or P. A value "bold" or "italic" gains a space before its ">", so the later
  // '">' step leaves that tag alone.
  const std::pair<std::string, std::string> steps[] = {
      {"&amp;", "&"},
      {"&nbsp;", " "},
      {"&lt;", "<"},
      {"&gt;", ">"},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", ""},
      {"</LPOINT>", ""},
      {"<MEDIA>", "<TABLE border=\"1\" bgcolor=\"0\" celspacing=\"2\" cellpadding=\"2\" >"},
      {"</MEDIA>", "</TABLE>"},
      {"<FONT ", "<FONT_ "},
      {"</FONT ", "</FONT_ "},
      {"<AUDIO ", "</DIV><TR><TD bgcolor=\"ffcccc\" ><B>" + Label(app, text_key::kAudio)},
      {"<IMAGE ", "</DIV><TR><TD bgcolor=\"ccffcc\" ><B>" + Label(app, text_key::kImage)},
      {"<TEXT ", "</DIV><TR><TD bgcolor=\"ccccff\" ><B>" + Label(app, text_key::kText)},
      {"@@N@@", "&nbsp;&nbsp;"},
      {"<P>", "<P_>"},
      {"\"bold\"", "\"bold\" "},
      {"\"italic\"", "\"italic\" "},
      {"\">", "\"> </DIV></B><BR><DIV contentEditable=\"true\" >"},
      {"\"/>", "\"/> </DIV></B><BR>"},
      {"/>", "/> </DIV></B><BR>"},
  };
  for (const auto& [find, replace] : steps) text = Replace(text, find, replace);
  constexpr std::string_view kParametersEnd = "</PARAMETERS>";
  // Everything up to and including the first </PARAMETERS> is dropped.
  std::size_t cut = text.find(kParametersEnd);
  if (cut == std::string::npos) return std::nullopt;
  return text.substr(cut + kParametersEnd.size());
}

std::string PageBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  // NextChar moves pos past one character, so `one` holds its bytes. A character outside
  // Windows-1252 becomes a decimal reference: U+4E2D is written as "&#20013;".
  while (pos < text.size()) {
    std::size_t start = pos;
    char32_t c = NextChar(text, pos);
    std::string_view one = text.substr(start, pos - start);
    if (FitsAnsi(one)) {
      out += EncodeAnsi(one);
    } else {
      out += "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
    }
  }
  return out;
}

std::string PrepareScreenPage(App& app, const ScreenFiles& f, bool& notice) {
  FileSystem& files = app.platform.files;
  notice = false;
  // If the edited file's time cannot be read, or is equal to or older than the content file's, the
  // page is rebuilt. A failed copy also falls through to rebuilding.
  if (files.FileExists(f.edited_file)) {
    std::optional<std::int64_t> edited = files.LastModified(f.edited_file);
    std::optional<std::int64_t> content = files.LastModified(f.content_file);
    // The reviewer's edits are shown while the content has not changed since.
    if (edited && (!content || *edited > *content)) {
      if (files.FileExists(f.screen_page)) files.DeleteFile(f.screen_page);
      if (files.CopyFile(f.edited_file, f.screen_page) == FileStatus::Ok) return f.screen_page;
    }
  }

  std::string page;
  if (f.screen_name.empty() || f.object_folder.empty()) {
    page = NoticePage("No screen content file is set for this screen in the settings file "
                      "(screen name and object folder).");
    notice = true;
  } else {
    TextRead read = ReadTextFile(files, f.content_file, TextEncoding::Ansi);
    std::optional<std::string> body;
    // The read status is checked before the render result, so a failed read gets its own notice.
    if (read.status == FileStatus::Ok) body = RenderScreenContent(app, read.text);
    if (read.status != FileStatus::Ok) {
      page = NoticePage("The screen content file \"" + files.DisplayPath(f.content_file) +
                        "\" is missing or cannot be read.");
      notice = true;
    } else if (!body) {
      page = NoticePage("The screen content file \"" + files.DisplayPath(f.content_file) +
                        "\" cannot be shown: it has no </PARAMETERS>.");
      notice = true;
    } else {
      page = std::string(kScreenPageHeader) + *body + std::string(kPageFooter) + "\r\n";
    }
  }
  files.WriteFile(f.screen_page, PageBytes(page));
  return f.screen_page;
}

}  // namespace mirvane
