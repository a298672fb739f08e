#include "SearchWorker.h"

#include <sys/stat.h>
#include <unistd.h>


#include "Ricerche.h"

namespace scovadoc {

DocumentOutcome SearchWithEngine(const TMyThread& job) {
  TRicerche engine;
  // The options first: SetSearchText prepares the words according to them.
  engine.CaseSensitive = job.CaseSensitive;
  engine.StandardSearch = job.StandardSearch;
  engine.AnyWord = job.AnyWord;
  engine.AllWords = job.AllWords;
  engine.WholeWords = job.WholeWords;
  engine.TidySpaces = job.TidySpaces;
  engine.StopFlag = &job.StopFlag();
  engine.SetSearchText(job.SearchText);
  // The work folder is the user's, shared by every copy of the program that
  // runs: the process id keeps their work files apart too.
  engine.RicercaPerEstensione(job.FileName, std::to_string(::getpid()) + "-" + job.IndexText);
  return {engine.ResultCode, engine.Message, engine.Title, std::move(engine.UserMessages)};
}

TMyThreadBase::TMyThreadBase(int32_t slot, std::shared_ptr<TThreadPool> pool)
    : SlotIndex(slot), Pool(std::move(pool)) {}

TMyThreadBase::~TMyThreadBase() { Pool->ReleaseSlot(SlotIndex); }

void TMyThreadBase::Start() {
  Pool->RunOnSlotThread(SlotIndex, [this] {
    Execute();  // catches everything itself
    delete this;
  });
}

void TMyThread::ReportError(const std::string& text) {
  ErrorText = text;
  Pool->RunOnMainThread([this] { Owner->AddErrorLine(ErrorText); });
}

void TMyThread::Execute() {
  try {
    struct stat st {};
    const bool existedAtStart = ::stat(FileName.c_str(), &st) == 0;
    for (;;) {
      bool success = true;
      std::string failure;
      try {
        DocumentOutcome outcome = Searcher ? Searcher(*this) : SearchWithEngine(*this);
        for (const std::string& text : outcome.UserMessages)
          Pool->RunOnMainThread([&] { Owner->ShowUserMessage(text); });
        if (outcome.ResultCode == 0) {
          const FoundDocument document = MakeFoundDocument(FileName, DateText, SizeText, outcome.Title);
          Pool->RunOnMainThread([&] { Owner->DeliverFound(document); });
        } else if (outcome.ResultCode != 1) {
          ReportError(outcome.Message);
        }
      } catch (const std::exception& e) {
        success = false;
        failure = e.what();
      } catch (...) {
        success = false;
        failure = "errore sconosciuto";
      }
      // A file another program holds open is tried again until the run stops.
      bool retry = false;
      if (!success && failure.rfind("Unable to open file", 0) == 0 && existedAtStart) {
        retry = true;
        Pool->SleepUnlessTerminated(RetryDelay);
      }
      if (retry && !Pool->Terminated) continue;
      if (!success)
        ReportError("Errore anomalo durante la ricerca per il file: " + FileName + " - Errore: " + failure);
      break;
    }
  } catch (...) {
    try {
      ReportError("Errore anomalo (fase 2) durante la ricerca per il file:");
    } catch (...) {
    }
  }
}

}  // namespace scovadoc
