/*
 * Keeps the front end behind one pointer, starting at a console default, and routes the free
 * functions to it. The default writes every box to standard error and declines every question with
 * No. InstallUserInterface also records its calling thread as the main thread, which IsMainThread
 * checks and ProcessPendingEvents relies on.
 */
#include "UserInterface.h"

#include <iostream>
#include <thread>

#include "ProgramPaths.h"
#include "StandardMessages.h"
#include "StartupEnvironment.h"

namespace scovadoc {
namespace {

// Written on the main thread at start (InstallUserInterface); read afterwards.
UserInterface defaultUi;
// Never null: a null install falls back to defaultUi.
UserInterface* installed = &defaultUi;
const std::thread::id startThread = std::this_thread::get_id();
// Until an install, the main thread is the one that ran this file's static initialisation.
std::thread::id mainThread = startThread;

}  // namespace

void UserInterface::ShowMessage(const std::string& caption, const std::string& text) {
  std::cerr << caption << ": " << text << '\n';
}

void UserInterface::ShowInformation(const std::string& caption, const std::string& text) {
  std::cerr << caption << ": " << text << '\n';
}

int UserInterface::AskQuestion(const std::string& text, const std::string& caption, int) {
  std::cerr << caption << ": " << text << '\n';
  // Without a front end, every question is answered No.
  return kAnswerNo;
}

void InstallUserInterface(UserInterface* ui) {
  installed = ui ? ui : &defaultUi;
  mainThread = std::this_thread::get_id();
}

UserInterface& CurrentUserInterface() { return *installed; }

bool IsMainThread() { return std::this_thread::get_id() == mainThread; }

void ProcessPendingEvents() {
  // Both tests guard the call: before initialisation, or on a worker thread, nothing is forwarded.
  if (ProgramInitialised() && IsMainThread()) installed->ProcessPendingEvents();
}

void ShowStandardMessage(int code, const std::string& t1, const std::string& t2) {
  installed->ShowMessage(StandardMessageCaption(kProgramName), StandardMessageText(code, t1, t2));
  ProcessPendingEvents();
}

int MessageBoxKeepAlive(const std::string& text, const std::string& caption, int flags) {
  return installed->AskQuestion(text, caption, flags);
}

}  // namespace scovadoc
