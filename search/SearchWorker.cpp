#include "SearchWorker.h"

#include <sys/stat.h>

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
  engine.RicercaPerEstensione(job.FileName, job.WorkTag);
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
    int existed = -1;  // whether the file existed when the job began; -1 not asked yet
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
      // A file another program holds open is tried again until the run stops,
      // if it existed when the job began. That is asked at the first such
      // failure, not before every document: a file missing then is taken as
      // missing from the start.
      bool retry = false;
      if (!success && failure.rfind("Unable to open file", 0) == 0) {
        if (existed < 0) {
          struct stat st {};
          existed = ::stat(FileName.c_str(), &st) == 0;
        }
        retry = existed == 1;
        if (retry) Pool->SleepUnlessTerminated(RetryDelay);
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
