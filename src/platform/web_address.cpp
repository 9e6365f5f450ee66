/*
 * Checks whether a text is an outside web address that may be handed to the browser.
 */
#include "platform/processes.h"
#include "platform/text.h"

namespace mirvane {

bool IsWebAddress(std::string_view address) {
  if (address.empty() || address.size() > 8192) return false;
  for (char c : address) {
    auto u = static_cast<unsigned char>(c);
    // Spaces, control bytes and DEL refuse the whole address.
    if (u <= 0x20 || u == 0x7f) return false;
  }
  std::string lower = LCase(address);
  for (const char* scheme : {"http://", "https://", "ftp://", "mailto:"}) {
    if (lower.starts_with(scheme) && lower.size() > std::string_view(scheme).size()) return true;
  }
  return false;
}

}  // namespace mirvane
