// Message boxes as the desktop shows them.
#pragma once

#include <functional>
#include <string>

#include "platform/dialogs.h"

class QWidget;

namespace mirvane {

class QtDialogs : public Dialogs {
 public:
  // The language of the program's texts ("es", "fr", "pt", else English),
  // asked when a box is shown: the buttons speak it too.
  void SetLanguage(std::function<std::string()> language) { language_ = std::move(language); }
  // The window a box is shown over (null: none); the box stays on top of it.
  void SetOwner(std::function<QWidget*()> owner) { owner_ = std::move(owner); }

  MessageAnswer MessageBox(const std::string& text, MessageButtons buttons, MessageIcon icon,
                           const std::string& title) override;

 private:
  std::function<std::string()> language_;
  std::function<QWidget*()> owner_;
};

}  // namespace mirvane
