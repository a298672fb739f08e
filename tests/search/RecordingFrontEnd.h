// A front end that writes every call it receives as a line of a transcript, so
// that a test can compare a whole run with the expected text.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "FrontEnd.h"

namespace scovadoc::test {

class RecordingFrontEnd : public SearchFrontEnd {
 public:
  std::vector<std::string> Transcript;
  std::vector<FoundDocument> Rows;
  bool RecordEveryStatus = true;
  std::function<void(const std::string&)> OnStatus;  // lets a test act at a given moment

  void SetStatus(const std::string& text) override {
    if (RecordEveryStatus) Transcript.push_back("status " + Durationless(text));
    LastStatus = text;
    if (OnStatus) OnStatus(text);
  }
  void ClearResults() override {
    Rows.clear();
    Transcript.push_back("clear");
  }
  void AppendFoundDocument(const FoundDocument& d) override {
    Rows.push_back(d);
    Transcript.push_back("row " + d.Path());
  }
  size_t ResultCount() const override { return Rows.size(); }
  void RequestRefused(const RequestRefusal& r) override {
    Transcript.push_back("refused " + std::to_string(static_cast<int>(r.Field)) + " " + std::to_string(r.Code) +
                         " " + r.Text);
  }
  void RunStarting(const SearchRequest& r) override { Transcript.push_back("starting mask=" + r.Mask); }
  void ShowFailedDocuments(const std::vector<std::string>& lines) override {
    Failed = lines;
    Transcript.push_back("failed " + std::to_string(lines.size()));
  }
  void ShowUserMessage(const std::string& text) override { Transcript.push_back("message " + text); }
  void RunFinished() override { Transcript.push_back("finished"); }

  std::string LastStatus;
  std::vector<std::string> Failed;

  // The rows' paths, sorted: workers finish in any order.
  std::vector<std::string> SortedPaths() const {
    std::vector<std::string> out;
    for (const auto& r : Rows) out.push_back(r.Path());
    std::sort(out.begin(), out.end());
    return out;
  }

  static std::string Durationless(const std::string& text) {
    const size_t at = text.find("Durata: ");
    return at == std::string::npos ? text : text.substr(0, at) + "Durata: <d>";
  }
};

// Everything the transcript says, one line each, for a readable failure.
inline std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

}  // namespace scovadoc::test
