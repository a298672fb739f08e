// TRicerche: the document search engine. One instance searches one document:
// set the options, SetSearchText, RicercaPerEstensione, read ResultCode, Message
// and Title. The extension chooses how the document's text is obtained; each
// source is its own function and feeds the matcher piece by piece.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "TextMatcher.h"

namespace scovadoc {

struct XmlTextChunk;
class TLeggiXmlOooConSax;

// ResultCode values.
enum : int {
  kFound = 0,        // the document contains the search text
  kNotFound = 1,     // it was read and does not
  kUnreadable = 2,   // its text could not be obtained; Message says so
  kUnsupported = 3,  // the extension is not handled; Message says so
};

class TRicerche : public TextMatcher {
 public:
  std::string Extension;  // ASCII lower case, dot included
  std::string Title;      // always empty: kept for the results table's hidden column
  int ResultCode = kNotFound;
  std::string Message;  // the line for the failed-documents list with codes 2 and 3
  // Messages the user must see (a work file that could not be deleted). The
  // engine runs on a worker, so it only collects them; the worker hands them to
  // the main thread.
  std::vector<std::string> UserMessages;
  // The run's stop flag, set by the worker: a conversion still running when it
  // becomes true is ended, and the document fails with code 2.
  const std::atomic<bool>* StopFlag = nullptr;

  // Searches one document. workTag keeps the work files of documents searched at
  // the same time apart (the worker passes the document's index). A document
  // that cannot be read gives code 2; only the PDF branch may throw, with
  // "Unable to open file" when the converter's outcome file cannot be read (the worker retries it).
  void RicercaPerEstensione(const std::string& path, const std::string& workTag);

  // Plain text, read line by line (CR, LF or CR LF end a line). Returns 0, 1 or 2.
  int SearchTextFile(const std::string& path);

  // An ODF package: its content.xml, extracted and parsed into text chunks.
  int SearchOdfDocument(const std::string& path);

  // A PDF: converted by the external converter into a work file, read as text.
  int SearchPdfDocument(const std::string& path, const std::string& workTag);

  // State of an ODF search, worked on by OnOdfText.
  std::string Accumulated;  // text tail carried between chunks
  bool Found = false;       // the ODF search has matched
  TLeggiXmlOooConSax* XmlTextReader = nullptr;  // the extractor during SearchOdfContent, nullptr otherwise

  // Searches the text of a content.xml held in memory: 0 found, 1 not found,
  // 2 when the XML cannot be parsed. Stops parsing at the first match.
  int SearchOdfContent(std::string_view content);

  // Receives one chunk from the extractor: tidies it (TidySpaces), upper-cases
  // it (unless CaseSensitive), appends it to Accumulated and matches; after a
  // match it asks the extractor to stop.
  void OnOdfText(const XmlTextChunk& chunk);
};

}  // namespace scovadoc
