// Test helpers for the window tests: the program's user interface with every
// message and question recorded instead of shown, a hook on the next modal
// window, and a poll for what another process does.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "QtUserInterface.h"

namespace scovadoc::test {

class RecordingInterface : public QtUserInterface {
 public:
  std::vector<std::string> Messages;
  void ShowMessage(const std::string&, const std::string& text) override { Messages.push_back(text); }
  void ShowInformation(const std::string&, const std::string& text) override { Messages.push_back("info " + text); }
  int AskQuestion(const std::string& text, const std::string&, int) override {
    Messages.push_back("ask " + text);
    return kAnswerNo;
  }
};

// Acts once on the first modal window that is open while events are
// processed after it is made: a program's modal window is reached this way
// while the call that opened it waits.
class OnModalWindow {
 public:
  explicit OnModalWindow(std::function<void(QWidget*)> act) : act_(std::move(act)) {
    timer_.callOnTimeout([this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || done_) return;
      done_ = true;
      timer_.stop();
      act_(modal);
    });
    timer_.start(10);
  }
  bool Done() const { return done_; }

 private:
  std::function<void(QWidget*)> act_;
  QTimer timer_;
  bool done_ = false;
};

// Processes events until `condition` holds, for at most 30 s; true when it held.
inline bool EventuallyTrue(const std::function<bool()>& condition) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > 30'000) return false;
    QTest::qWait(10);
  }
  return true;
}

}  // namespace scovadoc::test
