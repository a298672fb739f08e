// The few user-interface operations that code without a toolkit needs: showing a
// standard message, asking a question, and letting the front end process its
// pending events while the main thread waits. The front end installs its own
// implementation at start; until then messages go to standard error.
#pragma once

#include <string>

namespace scovadoc {

// Answers of MessageBoxKeepAlive, and the flags it takes (the values of the
// Windows message box, which callers pass through unchanged).
enum : int { kAnswerOk = 1, kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7 };
inline constexpr int kQuestionYesNoDefaultNo = 308;  // Yes/No, warning icon, No is the default

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  // Lets the front end handle what has queued up: hand-overs from workers, the
  // stop button, repaints. Called on the main thread only.
  virtual void ProcessPendingEvents() {}
  // A modal error box with one OK button; returns when it is closed.
  virtual void ShowMessage(const std::string& caption, const std::string& text);
  // A modal information box (not an error).
  virtual void ShowInformation(const std::string& caption, const std::string& text);
  // A modal question; returns one of the kAnswer values.
  virtual int AskQuestion(const std::string& text, const std::string& caption, int flags);
};

// Installs the front end's implementation (nullptr: the default one). Call on
// the main thread, before any worker starts; the object must outlive its use.
void InstallUserInterface(UserInterface* ui);
UserInterface& CurrentUserInterface();

// True on the thread that first called InstallUserInterface (or, before that,
// on the thread that started the program).
bool IsMainThread();

// On the main thread, once the program is initialised: the front end processes
// its pending events. Anywhere else it does nothing.
void ProcessPendingEvents();

// Shows standard message `code` with its texts, under the caption naming the
// program; then processes pending events. Main thread only.
void ShowStandardMessage(int code, const std::string& t1 = {}, const std::string& t2 = {});

// A modal question box; in maker mode the front end keeps it in front.
int MessageBoxKeepAlive(const std::string& text, const std::string& caption, int flags);

}  // namespace scovadoc
