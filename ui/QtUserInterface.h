// The window's side of the core's user-interface hooks: standard messages and
// questions as modal boxes, and pending events processed by Qt.
#pragma once

#include <functional>
#include <utility>

#include "UserInterface.h"

namespace scovadoc {

class QtUserInterface : public UserInterface {
 public:
  void ProcessPendingEvents() override;
  void ShowMessage(const std::string& caption, const std::string& text) override;
  void ShowInformation(const std::string& caption, const std::string& text) override;
  // The question box; in maker mode a timer brings the application to the
  // front every 5 seconds while it is open.
  int AskQuestion(const std::string& text, const std::string& caption, int flags) override;

  // Answers questions in place of the user (no box is shown); unset, the user
  // is asked. A hook for tests that drive the whole program.
  using AnswerSource = std::function<int(const std::string& text, const std::string& caption, int flags)>;
  void SetAnswerSource(AnswerSource source) { answerSource_ = std::move(source); }

 private:
  AnswerSource answerSource_;
};

}  // namespace scovadoc
