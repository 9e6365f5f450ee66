/*
 * Adds a standard opacity declaration to each rule of a style sheet whose declarations hold an
 * enabled alpha filter with an opacity value and no opacity of their own. WithAlphaFilterOpacity
 * copies the sheet from each '{' to its '}', and AlphaOpacity reads the value from that rule's
 * declarations once comments are stripped.
 */
#include "desktop/alpha_filters.h"

#include <QRegularExpression>
#include <QString>
#include <algorithm>

namespace mirvane {

namespace {

// The opacity (0 to 100) of the control's alpha filter in a rule's
// declarations, or -1 when they hold none.
int AlphaOpacity(const QString& declarations) {
  static const QRegularExpression alpha(
      R"((?:^|[;\s])(?:-ms-)?filter\s*:\s*["']?[^;]*?(?:progid\s*:\s*DXImageTransform\.Microsoft\.)?alpha\s*\(([^()]*)\))",
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression opacity(R"((?:^|,)\s*opacity\s*=\s*(-?\d+(?:\.\d+)?))",
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression disabled(R"((?:^|,)\s*enabled\s*=\s*["']?false)",
                                           QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = alpha.match(declarations);
  // An "enabled=false" among the filter's arguments counts as no filter at all.
  if (!m.hasMatch() || disabled.match(m.captured(1)).hasMatch()) return -1;
  const QRegularExpressionMatch o = opacity.match(m.captured(1));
  if (!o.hasMatch()) return -1;
  // Rounds half up, then clamps: "opacity=49.6" gives 50, "opacity=150" gives 100, and
  // "opacity=-20" gives 0.
  return std::clamp(static_cast<int>(o.captured(1).toDouble() + 0.5), 0, 100);
}

}  // namespace

QByteArray WithAlphaFilterOpacity(const QByteArray& css) {
  // Nothing to look at in the usual sheet.
  if (!css.contains("lpha") && !css.contains("LPHA")) return css;
  // Lazy match, so each comment is removed on its own and the text between two comments stays.
  static const QRegularExpression comments(R"(/\*.*?\*/)", QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression own_opacity(R"((?:^|[;{\s])opacity\s*:)", QRegularExpression::CaseInsensitiveOption);
  QString text = QString::fromUtf8(css);
  QString out;
  out.reserve(text.size() + 64);
  qsizetype from = 0;
  // Each innermost block: the declarations of one rule.
  for (qsizetype open = text.indexOf('{'); open >= 0; open = text.indexOf('{', from)) {
    const qsizetype close = text.indexOf('}', open);
    // An unclosed block stops the walk, and the rest of the sheet is copied unchanged below.
    if (close < 0) break;
    const qsizetype inner = text.indexOf('{', open + 1);
    // For "@media print { a{...} }", the text up to the inner '{' is copied and the scan resumes
    // there; the outer '}' is copied later.
    if (inner >= 0 && inner < close) {  // an at-rule around rules: its rules come next
      out += text.mid(from, inner - from);
      from = inner;
      continue;
    }
    QString declarations = text.mid(open + 1, close - open - 1);
    declarations.remove(comments);
    // The copy keeps the rule's original text, comments included; only the examined copy is
    // stripped. "a{filter:alpha(opacity=50)}" becomes "a{filter:alpha(opacity=50);opacity:0.5}".
    out += text.mid(from, close - from);
    const int opacity = AlphaOpacity(declarations);
    if (opacity >= 0 && !own_opacity.match(declarations).hasMatch()) {
      out += ";opacity:" + QString::number(opacity / 100.0);
    }
    out += '}';
    from = close + 1;
  }
  out += text.mid(from);
  return out.toUtf8();
}

}  // namespace mirvane
