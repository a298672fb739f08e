// SearchFrontEnd: what a search run asks of the front end that started it (the
// window, scovadoc-cli, or a test). Every call comes on the main thread; those
// caused by a worker come inside a hand-over while that worker waits. The
// arguments are plain values.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "FoundDocument.h"
#include "SearchRequest.h"

namespace scovadoc {

class SearchFrontEnd {
 public:
  virtual ~SearchFrontEnd() = default;

  // The status line: progress texts during the run, the summary at its end.
  virtual void SetStatus(const std::string& text) = 0;
  // Empties the results at the start of a run.
  virtual void ClearResults() = 0;
  // One found document, in the order the searches finish.
  virtual void AppendFoundDocument(const FoundDocument& document) = 0;
  // The number of results shown (the summary counts them).
  virtual size_t ResultCount() const = 0;

  // The request was refused: show the message (ShowStandardMessage(code, text))
  // and put the focus on the field. Nothing else has changed.
  virtual void RequestRefused(const RequestRefusal& refusal);
  // The request passed its checks and the run begins: the front end writes an
  // empty mask back as "*", updates its histories, turns busy and locks its
  // request inputs. `request` is the request as the run uses it.
  virtual void RunStarting(const SearchRequest& request) { (void)request; }
  // Keeps the request for the next start. Returns "" or the reason it could not
  // be kept; the run shows that reason and goes on.
  virtual std::string SaveRequestSettings(const SearchRequest& request) {
    (void)request;
    return {};
  }
  // Progress of the candidate loop: done of total.
  virtual void Progress(size_t done, size_t total) {
    (void)done;
    (void)total;
  }
  // At the end, when some documents could not be searched (before the summary).
  virtual void ShowFailedDocuments(const std::vector<std::string>& lines) { (void)lines; }
  // A message for the user from a worker (a work file that could not be deleted).
  virtual void ShowUserMessage(const std::string& text);
  // The run is over and its summary shown: the front end is idle again.
  virtual void RunFinished() {}
};

}  // namespace scovadoc
