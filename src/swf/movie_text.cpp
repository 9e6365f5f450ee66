/*
 * Turns the line-based movie description into a Movie. Read splits the text at newlines, Tokens
 * breaks each line into words, and Line dispatches on the first word, building the current frame
 * in movie_ and its actions in actions_ until the next frame line or the end finishes them. Every
 * fault is a LineError caught once in Read, which prefixes the line number; the first fault ends
 * reading with ok false. The order is enforced: one movie line first, then a frame line before any
 * object or action.
 */
#include "swf/movie_text.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "swf/actions.h"

namespace mirvane::swf {

namespace {

// A fault of the line being read; its number is added where it is caught.
struct LineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// quoted marks a word with any quoted part, so "&" or "jump" written in quotes count as text, not
// as syntax.
struct Token {
  std::string text;
  bool quoted = false;
};

std::vector<Token> Tokens(std::string_view line) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // "#" starts a comment only as a line's first word; later on it is part of a word.
    if (c == '#' && out.empty()) break;
    Token t;
    // A word, which may hold a quoted part (key="a value").
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
      if (line[i] != '"') {
        t.text += line[i++];
        continue;
      }
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char q = line[i++];
        if (q == '"') {
          closed = true;
          break;
        }
        if (q == '\\') {
          // A backslash at the very end leaves closed false, so it is reported as an unclosed
          // quote.
          if (i >= line.size()) break;
          char e = line[i++];
          if (e == 'n') {
            t.text += '\n';
          } else if (e == '"' || e == '\\') {
            t.text += e;
          } else {
            throw LineError(std::string("unknown escape \\") + e);
          }
        } else {
          t.text += q;
        }
      }
      if (!closed) throw LineError("a quoted text is not closed");
    }
    out.push_back(std::move(t));
  }
  return out;
}

std::int32_t Integer(const std::string& text, const std::string& what) {
  std::int32_t value = 0;
  // from_chars takes no leading "+" and reports out-of-range values, so "+5", "12px" and
  // "3000000000" are all refused.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    throw LineError(what + " is not a whole number: " + text);
  }
  return value;
}

double Decimal(const std::string& text, const std::string& what) {
  try {
    std::size_t used = 0;
    double value = std::stod(text, &used);
    // The whole text must be used and the value finite, so "12fps" and "inf" are refused; stod's
    // own exceptions land in the same error.
    if (used == text.size() && std::isfinite(value)) return value;
  } catch (const std::exception&) {
  }
  throw LineError(what + " is not a number: " + text);
}

// A length in pixels, written as twips.
std::int32_t Pixels(const std::string& text, const std::string& what, std::int32_t least) {
  std::int32_t px = Integer(text, what);
  // The 100000 bound keeps px * 20 within 2,000,000 twips, far inside 32 bits.
  if (px < least || px > 100000) throw LineError(what + " is out of range: " + text);
  return px * 20;
}

Rgb Color(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') throw LineError("a colour is written #rrggbb: " + text);
  unsigned value = 0;
  // Six hex digits after "#": #336699 gives r 0x33, g 0x66, b 0x99.
  auto [end, ec] = std::from_chars(text.data() + 1, text.data() + 7, value, 16);
  if (ec != std::errc() || end != text.data() + 7) throw LineError("a colour is written #rrggbb: " + text);
  return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value)};
}

// key=value words after the statement's name; each key at most once and
// only the ones given.
std::map<std::string, std::string> Settings(const std::vector<Token>& tokens,
                                            std::initializer_list<const char*> keys,
                                            std::initializer_list<const char*> required) {
  std::map<std::string, std::string> out;
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    const std::string& word = tokens[i].text;
    // The first "=" splits the word, so text=a=b gives the value a=b.
    std::size_t eq = word.find('=');
    if (eq == std::string::npos) throw LineError("expected key=value: " + word);
    std::string key = word.substr(0, eq);
    bool known = false;
    for (const char* k : keys) known = known || key == k;
    if (!known) throw LineError("unknown key " + key + " for " + tokens[0].text);
    if (!out.emplace(key, word.substr(eq + 1)).second) throw LineError("key " + key + " given twice");
  }
  for (const char* k : required) {
    if (!out.contains(k)) throw LineError(tokens[0].text + " needs " + k + "=");
  }
  return out;
}

bool IsName(const std::string& text) {
  if (text.empty()) return false;
  if (!(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
  for (char c : text) {
    // A name starts with a letter or "_"; "." ":" and "/" are allowed after that.
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == ':' || c == '/')) {
      return false;
    }
  }
  return true;
}

// One operand: a quoted text, a whole number or a variable's name.
void PushOperand(ActionList& actions, const Token& t) {
  if (t.quoted) {
    actions.Push({PushValue::String(t.text)});
  } else if (!t.text.empty() && (std::isdigit(static_cast<unsigned char>(t.text[0])) || t.text[0] == '-')) {
    actions.Push({PushValue::Integer(Integer(t.text, "the number"))});
  } else if (IsName(t.text)) {
    actions.Push({PushValue::String(t.text)});
    actions.Simple(kActionGetVariable);
  } else {
    throw LineError("not a text, number or variable: " + t.text);
  }
}

// Operands joined by "&" (text joined to text), from tokens[first] up to
// `end`; leaves the value on the stack.
void PushExpression(ActionList& actions, const std::vector<Token>& tokens, std::size_t first, std::size_t end) {
  if (first >= end) throw LineError("a value is missing");
  for (std::size_t i = first; i < end; ++i) {
    // Even places from first hold operands and odd places an unquoted "&": a & "b" pushes a,
    // GetVariable, "b", then StringAdd.
    bool operand = (i - first) % 2 == 0;
    if (!operand) {
      if (tokens[i].quoted || tokens[i].text != "&") throw LineError("expected & between values: " + tokens[i].text);
      continue;
    }
    PushOperand(actions, tokens[i]);
    if (i > first) actions.Simple(kActionStringAdd);
  }
  // An even count means the expression ends on "&", as in `set x a &`.
  if ((end - first) % 2 == 0) throw LineError("a value is missing after &");
}

// Where the expression that begins at `first` ends: the next word that is
// neither "&" nor follows one.
std::size_t ExpressionEnd(const std::vector<Token>& tokens, std::size_t first) {
  std::size_t i = first + 1;
  while (i < tokens.size() && !tokens[i].quoted && tokens[i].text == "&") i += 2;
  return std::min(i, tokens.size());
}

bool Constant(const std::vector<Token>& tokens, std::size_t first, std::size_t end) {
  // Only a single quoted word is constant; a bare number or name goes through the stack form.
  return end == first + 1 && tokens[first].quoted;
}

// geturl and fscommand: an address (or command) and a target (or arguments).
void GetUrl(ActionList& actions, const std::vector<Token>& tokens, const std::string& prefix) {
  if (tokens.size() < 2) throw LineError(tokens[0].text + " needs a value");
  std::size_t url_end = ExpressionEnd(tokens, 1);
  std::size_t target_end = url_end < tokens.size() ? ExpressionEnd(tokens, url_end) : url_end;
  if (target_end != tokens.size()) throw LineError("too many values for " + tokens[0].text);
  bool has_target = url_end < tokens.size();
  // When both parts are constant, the prefix is joined now into one ActionGetURL; otherwise the
  // address (with the prefix joined by StringAdd) and then the target ("" when none) are pushed
  // for GetUrl2.
  if (Constant(tokens, 1, url_end) && (!has_target || Constant(tokens, url_end, target_end))) {
    actions.GetUrl(prefix + tokens[1].text, has_target ? tokens[url_end].text : "");
    return;
  }
  if (!prefix.empty()) actions.Push({PushValue::String(prefix)});
  PushExpression(actions, tokens, 1, url_end);
  if (!prefix.empty()) actions.Simple(kActionStringAdd);
  if (has_target) {
    PushExpression(actions, tokens, url_end, target_end);
  } else {
    actions.Push({PushValue::String("")});
  }
  actions.GetUrl2();
}

// if A OP B jump LABEL
void If(ActionList& actions, const std::vector<Token>& tokens) {
  // Exactly six words; a quoted "jump" is refused.
  if (tokens.size() != 6 || tokens[4].quoted || tokens[4].text != "jump") {
    throw LineError("write: if VALUE OP VALUE jump LABEL");
  }
  const std::string& op = tokens[2].text;
  PushOperand(actions, tokens[1]);
  PushOperand(actions, tokens[3]);
  if (op == "==") {
    actions.Simple(kActionEquals2);
  } else if (op == "!=") {
    actions.Simple(kActionEquals2);
    actions.Simple(kActionNot);
  } else if (op == "<") {
    actions.Simple(kActionLess2);
  } else if (op == ">") {
    actions.Simple(kActionGreater);
  } else if (op == "<=") {
    // "<=" is written as not-greater, and ">=" below as not-less.
    actions.Simple(kActionGreater);
    actions.Simple(kActionNot);
  } else if (op == ">=") {
    actions.Simple(kActionLess2);
    actions.Simple(kActionNot);
  } else {
    throw LineError("unknown comparison " + op + " (== != < > <= >=)");
  }
  // The label may come later in the frame; it is looked up when the frame is finished.
  actions.If(tokens[5].text);
}

class Reader {
 public:
  MovieText Read(std::string_view text) {
    MovieText out;
    int number = 0;
    std::size_t start = 0;
    try {
      // The "<=" reads a final empty line after a trailing newline, and an empty text is one empty
      // line, which then fails for lack of a movie line.
      while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++number;
        Line(Tokens(text.substr(start, end - start)));
        start = end + 1;
      }
      if (!seen_movie_) throw LineError("the description has no movie line");
      if (movie_.frames.empty()) throw LineError("the movie has no frame");
      // Earlier frames are finished when the next frame line comes; the last frame is finished
      // here.
      EndFrame();
    } catch (const LineError& e) {
      // For faults found after the loop (no movie, no frame, the last frame's branches), number is
      // the count of lines read.
      out.error = "line " + std::to_string(number) + ": " + e.what();
      return out;
    }
    out.ok = true;
    out.movie = std::move(movie_);
    return out;
  }

 private:
  void Line(const std::vector<Token>& tokens) {
    if (tokens.empty()) return;
    const std::string& what = tokens[0].text;
    if (tokens[0].quoted) throw LineError("a line begins with a statement, not a text");
    if (what == "movie") return MovieLine(tokens);
    if (!seen_movie_) throw LineError("the first statement is movie");
    if (what == "frame") {
      if (tokens.size() != 1) throw LineError("frame takes nothing more");
      // The previous frame's actions are finished first, and the fresh ActionList means labels
      // belong to one frame only.
      if (!movie_.frames.empty()) EndFrame();
      movie_.frames.emplace_back();
      actions_ = ActionList();
      return;
    }
    if (movie_.frames.empty()) throw LineError(what + " stands before the first frame");
    // Objects and actions always go into the last frame begun.
    Frame& frame = movie_.frames.back();
    if (what == "rect") {
      auto s = Settings(tokens, {"x", "y", "width", "height", "color"}, {"x", "y", "width", "height", "color"});
      FilledRectangle r;
      // Positions may be negative; width and height must be at least 1 pixel.
      r.x = Pixels(s["x"], "x", -100000);
      r.y = Pixels(s["y"], "y", -100000);
      r.width = Pixels(s["width"], "width", 1);
      r.height = Pixels(s["height"], "height", 1);
      r.color = Color(s["color"]);
      frame.objects.emplace_back(r);
    } else if (what == "text") {
      auto s = Settings(tokens, {"x", "y", "width", "height", "var", "text", "size", "color", "align", "font"},
                        {"x", "y", "width", "height"});
      TextField t;
      t.x = Pixels(s["x"], "x", -100000);
      t.y = Pixels(s["y"], "y", -100000);
      t.width = Pixels(s["width"], "width", 1);
      t.height = Pixels(s["height"], "height", 1);
      // A key not given reads as an empty text through the map's operator[].
      t.variable = s["var"];
      t.text = s["text"];
      if (t.variable.empty() && t.text.empty()) throw LineError("text needs var= or text=");
      if (!t.variable.empty() && !IsName(t.variable)) throw LineError("not a variable name: " + t.variable);
      if (s.contains("size")) t.size = static_cast<std::uint16_t>(Pixels(s["size"], "size", 1));
      if (t.size > 65535 / 2) throw LineError("size is out of range");
      if (s.contains("color")) t.color = Color(s["color"]);
      std::string align = s.contains("align") ? s["align"] : "left";
      if (align == "left") {
        t.align = TextAlign::kLeft;
      } else if (align == "center") {
        t.align = TextAlign::kCenter;
      } else if (align == "right") {
        t.align = TextAlign::kRight;
      } else {
        throw LineError("align is left, center or right: " + align);
      }
      if (s.contains("font")) {
        // The key is written without the underscore and stored with it: font=serif gives "_serif".
        t.font = "_" + s["font"];
        if (t.font != "_sans" && t.font != "_serif" && t.font != "_typewriter") {
          throw LineError("font is sans, serif or typewriter: " + s["font"]);
        }
      }
      frame.objects.emplace_back(t);
    } else {
      Action(tokens);
    }
  }

  void MovieLine(const std::vector<Token>& tokens) {
    if (seen_movie_) throw LineError("a second movie line");
    seen_movie_ = true;
    auto s = Settings(tokens, {"width", "height", "rate", "version", "background"}, {"width", "height"});
    movie_.width = Pixels(s["width"], "width", 1);
    movie_.height = Pixels(s["height"], "height", 1);
    if (s.contains("rate")) {
      double rate = Decimal(s["rate"], "rate");
      if (rate <= 0 || rate >= 256) throw LineError("rate is above 0 and below 256");
      // 8.8 fixed point: rate=12.5 becomes 12.5 * 256 = 3200.
      movie_.frame_rate = static_cast<std::uint16_t>(std::lround(rate * 256));
    }
    if (s.contains("version")) {
      std::int32_t v = Integer(s["version"], "version");
      // WriteMovie adds the file-attributes tag only from version 8 on.
      if (v < 6 || v > 10) throw LineError("version is 6 to 10");
      movie_.version = static_cast<std::uint8_t>(v);
    }
    if (s.contains("background")) {
      movie_.has_background = true;
      movie_.background = Color(s["background"]);
    }
  }

  void Action(const std::vector<Token>& tokens) {
    const std::string& what = tokens[0].text;
    auto none = [&]() {
      if (tokens.size() != 1) throw LineError(what + " takes nothing more");
    };
    auto name = [&](const char* form) -> const std::string& {
      // A single unquoted word that passes IsName.
      if (tokens.size() != 2 || tokens[1].quoted || !IsName(tokens[1].text)) throw LineError(std::string("write: ") + form);
      return tokens[1].text;
    };
    if (what == "stop") {
      none();
      actions_.Simple(kActionStop);
    } else if (what == "play") {
      none();
      actions_.Simple(kActionPlay);
    } else if (what == "nextframe") {
      none();
      actions_.Simple(kActionNextFrame);
    } else if (what == "prevframe") {
      none();
      actions_.Simple(kActionPreviousFrame);
    } else if (what == "gotoframe") {
      if (tokens.size() != 2) throw LineError("write: gotoframe NUMBER");
      std::int32_t n = Integer(tokens[1].text, "the frame");
      // The description counts frames from 1 and the format from 0: gotoframe 1 writes 0.
      if (n < 1 || n > 65535) throw LineError("frames count from 1");
      actions_.GotoFrame(static_cast<std::uint16_t>(n - 1));
    } else if (what == "set") {
      if (tokens.size() < 3 || tokens[1].quoted || !IsName(tokens[1].text)) throw LineError("write: set NAME VALUE");
      // The variable's name is pushed before the value, the order SetVariable pops them in.
      actions_.Push({PushValue::String(tokens[1].text)});
      PushExpression(actions_, tokens, 2, tokens.size());
      actions_.Simple(kActionSetVariable);
    } else if (what == "trace") {
      PushExpression(actions_, tokens, 1, tokens.size());
      actions_.Simple(kActionTrace);
    } else if (what == "geturl") {
      GetUrl(actions_, tokens, "");
    } else if (what == "fscommand") {
      // An fscommand is a getURL whose address begins with "FSCommand:".
      GetUrl(actions_, tokens, "FSCommand:");
    } else if (what == "label") {
      // The duplicate is found by Label's false return.
      if (!actions_.Label(name("label NAME"))) throw LineError("label " + tokens[1].text + " is placed twice");
    } else if (what == "jump") {
      actions_.Jump(name("jump LABEL"));
    } else if (what == "if") {
      If(actions_, tokens);
    } else {
      throw LineError("unknown statement " + what);
    }
  }

  void EndFrame() {
    // A frame without actions keeps its actions empty, so WriteMovie writes no DoAction tag for
    // it.
    if (actions_.empty()) return;
    std::string error;
    // The fault is found on the line that ends the frame, hence "in the frame above".
    if (!actions_.Finish(movie_.frames.back().actions, error)) throw LineError("in the frame above: " + error);
  }

  bool seen_movie_ = false;
  Movie movie_;
  ActionList actions_;
};

}  // namespace

MovieText ReadMovieText(std::string_view text) { return Reader().Read(text); }

}  // namespace mirvane::swf
