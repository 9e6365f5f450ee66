/*
 * Produces record keys in their stored form: the key is lower-cased and trimmed, then any of
 * sixteen fixed names is replaced by its own stored spelling. Per-path and per-object keys are
 * made by joining a prefix, the position texts and "_". These builders do not normalise, so their
 * results still pass through NormaliseRecordKey before they are stored.
 */
#include "formats/record_keys.h"

#include <array>
#include <utility>

#include "platform/text.h"

namespace mirvane {

namespace {

// Both the lookup names and their stored forms are lower case, because they are compared after
// lower-casing.
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kStoredKeyForms = {{
    {"l13", "l_1_3"},     {"l14", "l_1_4"},     {"l15", "l_1_5"},     {"l16", "l_1_6"},
    {"l17", "l_1_7"},     {"l18", "l_1_8"},     {"l19", "l_1_9"},     {"l20", "l_2_0"},
    {"o1_13", "o_1_1_3"}, {"o1_14", "o_1_1_4"}, {"o1_15", "o_1_1_5"}, {"o1_16", "o_1_1_6"},
    {"o1_17", "o_1_1_7"}, {"o1_18", "o_1_1_8"}, {"o1_19", "o_1_1_9"}, {"o1_20", "o_1_2_0"},
}};

}  // namespace

std::string NormaliseRecordKey(std::string_view key) {
  // For example, " L13 " becomes "l13", which the table then turns into "l_1_3".
  std::string normal = Trim(LCase(key));
  for (const auto& [name, stored] : kStoredKeyForms) {
    // Only exact matches are replaced; "l21" or "l013" are kept as they are.
    if (normal == name) return std::string(stored);
  }
  return normal;
}

namespace record_key {

namespace {

// prefix & path & "_" & object
std::string PerObject(std::string_view prefix, std::string_view path, std::string_view object) {
  std::string key(prefix);
  key += path;
  key += '_';
  key += object;
  return key;
}

}  // namespace

// Nothing is trimmed or lower-cased here, so LessonPath(13) gives "l13" and the normalising step
// gives its stored form.
std::string LessonPath(std::string_view path) { return "l" + std::string(path); }

std::string LearningObject(std::string_view path, std::string_view object) {
  return PerObject("o", path, object);
}

std::string ObjectScore(std::string_view path, std::string_view object) {
  return PerObject("score", path, object);
}

// std::to_string writes plain decimal, with a leading "-" for a negative value.
std::string LessonPath(long path) { return LessonPath(std::to_string(path)); }
std::string LearningObject(long path, long object) {
  return LearningObject(std::to_string(path), std::to_string(object));
}
std::string ObjectScore(long path, long object) {
  return ObjectScore(std::to_string(path), std::to_string(object));
}

}  // namespace record_key

}  // namespace mirvane
