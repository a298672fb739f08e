// The search run's front end in a terminal: found documents are kept (and, as
// plain paths in finishing order, printed at once), problems go to standard
// error, and on a terminal a progress line is redrawn there.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "FrontEnd.h"

namespace scovadoc {

class CliFrontEnd : public SearchFrontEnd {
 public:
  explicit CliFrontEnd(bool streamPaths);

  void SetStatus(const std::string& text) override;
  void ClearResults() override { rows_.clear(); }
  void AppendFoundDocument(const FoundDocument& document) override;
  size_t ResultCount() const override { return rows_.size(); }
  void RequestRefused(const RequestRefusal& refusal) override;
  void RunStarting(const SearchRequest& request) override { request_ = request; }
  void ShowFailedDocuments(const std::vector<std::string>& lines) override;
  void ShowUserMessage(const std::string& text) override;
  void RunFinished() override;

  bool Refused() const { return refused_; }
  const std::string& Status() const { return status_; }
  const SearchRequest& Request() const { return request_; }
  std::vector<FoundDocument>& Rows() { return rows_; }

 private:
  void ClearProgressLine();

  const bool streamPaths_;
  const bool progress_;  // standard error is a terminal
  std::vector<FoundDocument> rows_;
  SearchRequest request_;
  std::string status_;
  bool refused_ = false;
  bool progressShown_ = false;
  std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace scovadoc
