#include "LeggiXmlOooConSax.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace scovadoc {
namespace {

// The elements whose end delivers a chunk, and what stands for each.
struct TTextElement {
  std::string_view Name;
  std::string_view Separator;
};
constexpr TTextElement kTab{"text:tab", "\t"}, kSpace{"text:s", " "}, kParagraph{"text:p", "\r\n"},
    kNumber{"text:number", ""}, kMeta{"text:meta", ""}, kLineBreak{"text:line-break", "\r\n"},
    kHeading{"text:h", "\r\n"}, kLink{"text:a", ""}, kCell{"table:table-cell", "\r\n"};

// Runs at every element end: one look at the letter after "text:" instead of
// nine comparisons.
const TTextElement* FindTextElement(const char* name) {
  auto is = [name](const TTextElement& element) {
    return std::strncmp(name, element.Name.data(), element.Name.size() + 1) == 0;  // the terminator too
  };
  if (std::strncmp(name, "text:", 5) == 0) {
    switch (name[5]) {
      case 't': return is(kTab) ? &kTab : nullptr;
      case 's': return is(kSpace) ? &kSpace : nullptr;
      case 'p': return is(kParagraph) ? &kParagraph : nullptr;
      case 'n': return is(kNumber) ? &kNumber : nullptr;
      case 'm': return is(kMeta) ? &kMeta : nullptr;
      case 'l': return is(kLineBreak) ? &kLineBreak : nullptr;
      case 'h': return is(kHeading) ? &kHeading : nullptr;
      case 'a': return is(kLink) ? &kLink : nullptr;
      default: return nullptr;
    }
  }
  return is(kCell) ? &kCell : nullptr;
}

// Content goes to expat in pieces: expat copies its input into a buffer of
// its own, which then stays this small whatever the size of the content.
constexpr size_t kPieceSize = 256 * 1024;

struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

}  // namespace

void TLeggiXmlOooConSax::DoText() {
  if (OnText) OnText(chunk);
}

void TLeggiXmlOooConSax::StopParser() {
  if (parser_) XML_StopParser(parser_, XML_FALSE);
}

// The two handlers are C callbacks: nothing may be thrown through expat, so an
// exception is kept, the parser stopped, and Parse rethrows it.
void TLeggiXmlOooConSax::CharacterData(void* self, const char* text, int length) {
  auto& reader = *static_cast<TLeggiXmlOooConSax*>(self);
  if (reader.StopRequested || reader.error_) return;
  try {
    reader.CurrentText.append(text, static_cast<size_t>(length));
  } catch (...) {
    reader.error_ = std::current_exception();
    reader.StopParser();
  }
}

void TLeggiXmlOooConSax::EndElement(void* self, const char* name) {
  auto& reader = *static_cast<TLeggiXmlOooConSax*>(self);
  if (reader.error_) return;
  try {
    if (!reader.StopRequested && reader.OnText) {
      if (const TTextElement* element = FindTextElement(name)) {
        reader.CurrentText.append(element->Separator);
        reader.chunk.Tag.assign(element->Name);
        // The gathered text moves into the chunk; the old chunk's buffer is
        // kept for the next text, so delivering allocates nothing.
        reader.chunk.Text.swap(reader.CurrentText);
        reader.DoText();
        reader.CurrentText.clear();
      }
    }
  } catch (...) {
    reader.error_ = std::current_exception();
  }
  if (reader.StopRequested || reader.error_) reader.StopParser();
}

void TLeggiXmlOooConSax::Parse(std::string_view content) {
  // Expat's defaults stay: no external entity is ever loaded, and its limits
  // on entity expansion hold.
  std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
  if (!parser) throw std::bad_alloc();
  XML_SetUserData(parser.get(), this);
  XML_SetCharacterDataHandler(parser.get(), &CharacterData);
  XML_SetEndElementHandler(parser.get(), &EndElement);
  parser_ = parser.get();
  error_ = nullptr;

  XML_Status status = XML_STATUS_OK;
  size_t at = 0;
  do {
    const size_t size = std::min(kPieceSize, content.size() - at);
    const bool last = at + size == content.size();
    status = XML_Parse(parser.get(), content.data() + at, static_cast<int>(size), last ? XML_TRUE : XML_FALSE);
    at += size;
  } while (status == XML_STATUS_OK && at < content.size());
  parser_ = nullptr;

  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
  if (status == XML_STATUS_OK) return;
  // XML_StopParser makes XML_Parse fail with XML_ERROR_ABORTED: after our own
  // stop that means "done", not "broken".
  const XML_Error code = XML_GetErrorCode(parser.get());
  if (code == XML_ERROR_ABORTED && StopRequested) return;
  if (code == XML_ERROR_NO_MEMORY) throw std::bad_alloc();
  throw EXmlError("XML error at line " + std::to_string(XML_GetCurrentLineNumber(parser.get())) + ", column " +
                  std::to_string(XML_GetCurrentColumnNumber(parser.get())) + ": " + XML_ErrorString(code));
}

}  // namespace scovadoc
