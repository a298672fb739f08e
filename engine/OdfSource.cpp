// The ODF source: the package's content.xml is extracted into memory, the
// extractor turns it into text chunks, and each chunk is tidied, appended to
// the carried tail and matched. The parse stops at the first match.
#include "Ricerche.h"
#include "Utf8.h"
#include "odf.h"

namespace scovadoc {
namespace {

// Replaces every run of spaces in text[from, end) by one space, given that
// text[0, from) holds no two spaces in a row.
void CollapseSpaces(std::string& text, size_t from) {
  const size_t first = text.find("  ", from > 0 ? from - 1 : 0);
  if (first == std::string::npos) return;
  size_t out = first + 1;
  for (size_t i = first + 1; i < text.size(); ++i) {
    if (text[i] == ' ' && text[out - 1] == ' ') continue;
    text[out++] = text[i];
  }
  text.resize(out);
}

}  // namespace

int TRicerche::SearchOdfDocument(const std::string& path) {
  std::string content;
  if (!ExtractZipEntry(path, "content.xml", content)) return kUnreadable;
  if (content.empty()) return kNotFound;
  return SearchOdfContent(content);
}

int TRicerche::SearchOdfContent(std::string_view content) {
  int result = kNotFound;
  Found = false;
  Accumulated.clear();
  try {
    TLeggiXmlOooConSax reader;
    reader.OnText = [this](const XmlTextChunk& chunk) { OnOdfText(chunk); };
    XmlTextReader = &reader;
    reader.Parse(content);
  } catch (...) {
    // Not XML, broken XML, or no memory: the content cannot be read. What
    // matched before the failure is not reported.
    result = kUnreadable;
  }
  XmlTextReader = nullptr;
  if (result != kUnreadable) result = Found ? kFound : kNotFound;
  return result;
}

void TRicerche::OnOdfText(const XmlTextChunk& chunk) {
  if (!Found) {
    std::string_view text = chunk.Text;
    const size_t start = Accumulated.size();
    // With TidySpaces a tab and a line break stand between two words like a space.
    if (TidySpaces && chunk.Tag == "text:tab" && text.ends_with('\t')) {
      Accumulated.append(text.substr(0, text.size() - 1)).push_back(' ');
    } else if (TidySpaces && chunk.Tag == "text:line-break" && text.ends_with("\r\n")) {
      Accumulated.append(text.substr(0, text.size() - 2)).push_back(' ');
    } else {
      Accumulated.append(text);
    }
    if (!CaseSensitive) AsciiUpperInPlace(Accumulated.data() + start, Accumulated.size() - start);
    if (TidySpaces) CollapseSpaces(Accumulated, start);
    if (MatchText(Accumulated, false))
      Found = true;
    else
      TrimToTail(Accumulated);
  }
  if (Found && XmlTextReader) XmlTextReader->StopRequested = true;
}

}  // namespace scovadoc
