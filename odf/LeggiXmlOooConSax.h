// TLeggiXmlOooConSax: turns an ODF content.xml into running text. An expat
// parser gathers character data; the end of each of nine ODF text elements
// hands the gathered text, with a separator standing for the element, to OnText.
#pragma once

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

struct XML_ParserStruct;  // expat's parser, kept out of this header

namespace scovadoc {

// One piece of text handed to OnText.
struct XmlTextChunk {
  std::string Tag;   // qualified name of the element just ended, as written ("text:p")
  std::string Text;  // the text gathered since the last chunk, the element's separator appended
};

// The content is not well-formed XML (or not XML at all).
class EXmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TLeggiXmlOooConSax {
 public:
  TLeggiXmlOooConSax() = default;
  virtual ~TLeggiXmlOooConSax() = default;
  TLeggiXmlOooConSax(const TLeggiXmlOooConSax&) = delete;
  TLeggiXmlOooConSax& operator=(const TLeggiXmlOooConSax&) = delete;

  // Receives every chunk, in document order, on the thread that runs Parse.
  // Without a handler nothing is delivered. It may set StopRequested to end
  // the parse; an exception it throws ends the parse and leaves Parse.
  std::function<void(const XmlTextChunk&)> OnText;

  // Character data gathered since the last delivered chunk.
  std::string CurrentText;

  // Set by the handler's side to end the parse early. Once set, nothing more
  // is gathered or delivered; it is never cleared.
  bool StopRequested = false;

  // Parses a whole content.xml (or until a stop), delivering chunks. A stop is
  // not an error. Throws EXmlError when the content is not well-formed XML,
  // std::bad_alloc when memory runs out, and whatever OnText threw.
  void Parse(std::string_view content);

 protected:
  // Hands `chunk` to OnText; called once per chunk.
  virtual void DoText();

  XmlTextChunk chunk;  // the chunk being delivered

 private:
  static void CharacterData(void* self, const char* text, int length);
  static void EndElement(void* self, const char* name);
  void StopParser();

  XML_ParserStruct* parser_ = nullptr;  // only during Parse
  std::exception_ptr error_;            // thrown inside a handler, rethrown by Parse
};

}  // namespace scovadoc
