// The ODF source: the package's content.xml is extracted into memory, the
// extractor turns it into text chunks, and each chunk is tidied, appended to
// the carried tail and matched. The parse stops at the first match.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "Ricerche.h"
#include "odf.h"

namespace scovadoc {
namespace {

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighBits = 0x8080808080808080ULL;
constexpr uint64_t kLowBits = 0x7F7F7F7F7F7F7F7FULL;

// The high bit of every byte of w that equals b, and no other bit.
uint64_t BytesEqual(uint64_t w, unsigned char b) {
  const uint64_t x = w ^ (kOnes * b);
  return ~(((x & kLowBits) + kLowBits) | x | kLowBits);
}

// The eight bytes of w with "a" to "z" turned into "A" to "Z".
uint64_t AsciiUpperWord(uint64_t w) {
  const uint64_t low = w & kLowBits;
  const uint64_t fromA = low + kOnes * (0x80 - 'a');      // high bit set from "a" up
  const uint64_t pastZ = low + kOnes * (0x80 - 'z' - 1);  // high bit set past "z"
  const uint64_t letters = (fromA ^ pastZ) & ~w & kHighBits;
  return w ^ (letters >> 2);  // clears bit 5 of each lower-case letter
}

// Prepares text[from, end), just appended: ASCII upper case when `upper`, and
// with `collapse` every run of spaces made one space, given that text[0, from)
// holds no two spaces in a row. Every byte of a document's text passes here,
// so eight bytes go at a time while no two spaces meet.
void PrepareAppended(std::string& text, size_t from, bool upper, bool collapse) {
  if (!upper && !collapse) return;
  char* d = text.data();
  const size_t n = text.size();
  size_t in = from, out = from;
  bool afterSpace = from > 0 && d[from - 1] == ' ';
  while (in < n) {
    if constexpr (std::endian::native == std::endian::little) {
      if (n - in >= 8) {
        uint64_t w;
        std::memcpy(&w, d + in, 8);
        if (upper) w = AsciiUpperWord(w);
        const uint64_t spaces = collapse ? BytesEqual(w, ' ') : 0;
        if ((spaces & (spaces << 8)) == 0 && !(afterSpace && (spaces & 0x80))) {
          std::memcpy(d + out, &w, 8);  // w is loaded: out <= in, so overwriting is safe
          in += 8;
          out += 8;
          afterSpace = (spaces >> 63) != 0;
          continue;
        }
      }
    }
    // Byte by byte through the next eight bytes (or the rest).
    for (const size_t stop = std::min(n, in + 8); in < stop; ++in) {
      char c = d[in];
      if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      if (collapse && c == ' ' && afterSpace) continue;
      d[out++] = c;
      afterSpace = c == ' ';
    }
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
    PrepareAppended(Accumulated, start, !CaseSensitive, TidySpaces);
    if (MatchText(Accumulated, false))
      Found = true;
    else
      TrimToTail(Accumulated);
  }
  if (Found && XmlTextReader) XmlTextReader->StopRequested = true;
}

}  // namespace scovadoc
