/*
 * Swaps a date-time text's colons and slashes for file-name-safe characters.
 */
#include "review/file_name_text.h"

#include "platform/text.h"

namespace mirvane {

std::string ToFileNameText(std::string_view text) {
  return Replace(Replace(text, ":", "."), "/", "-");
}

}  // namespace mirvane
