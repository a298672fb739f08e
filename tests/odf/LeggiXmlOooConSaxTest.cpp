// The content text extractor: which chunks an ODF content.xml gives, stopping,
// and what happens to XML that is broken or hostile.
#include "LeggiXmlOooConSax.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "UnZipSingoloFile.h"

namespace scovadoc {
namespace {

// Every chunk as "tag|text", in order.
std::vector<std::string> Chunks(std::string_view xml) {
  // Every chunk is collected in the order the handler receives it.
  std::vector<std::string> chunks;
  TLeggiXmlOooConSax reader;
  reader.OnText = [&](const XmlTextChunk& c) { chunks.push_back(c.Tag + "|" + c.Text); };
  reader.Parse(xml);
  return chunks;
}

// This wraps a body in the office, text and table namespace declarations and in the
// office:body/office:text elements, as an ODF content.xml would be.
std::string Document(std::string_view body) {
  return std::string(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
             "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
             "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body><office:text>") +
         std::string(body) + "</office:text></office:body></office:document-content>";
}

// Each text element ends a chunk and appends its separator. text:h, text:p, text:line-break and
// table:table-cell append CR LF, and text:tab appends a tab. text:s appends one space whatever its
// count, and text:a, text:number and text:meta append nothing. The tag is the element that closed,
// and the text is everything gathered since the previous chunk. That is why "text:p|\r\n" follows
// number and meta, and why a cell gives its paragraph and then a bare CR LF.
TEST(TLeggiXmlOooConSax, EachTextElementDeliversItsSeparator) {
  EXPECT_EQ(Chunks(Document("<text:h>Capitolo</text:h>"
                            "<text:p>Nome<text:tab/>Valore</text:p>"
                            "<text:p>Riga<text:line-break/>due</text:p>"
                            "<text:p>alfa <text:s text:c=\"3\"/>beta</text:p>"
                            "<text:p>vedi <text:a xlink:href=\"x\">il sito</text:a> oggi</text:p>"
                            "<text:p><text:number>1.</text:number><text:meta>meta</text:meta></text:p>"
                            "<table:table-cell><text:p>cella</text:p></table:table-cell>")),
            (std::vector<std::string>{
                "text:h|Capitolo\r\n",
                "text:tab|Nome\t",
                "text:p|Valore\r\n",
                "text:line-break|Riga\r\n",
                "text:p|due\r\n",
                "text:s|alfa  ",
                "text:p|beta\r\n",
                "text:a|vedi il sito",
                "text:p| oggi\r\n",
                "text:number|1.",
                "text:meta|meta",
                "text:p|\r\n",
                "text:p|cella\r\n",
                "table:table-cell|\r\n",
            }));
}

// Text inside other elements (dc:creator, span, soft-page-break) is gathered and goes out with the
// next text element's chunk. Text after the last text element, here inside text:section, is never
// delivered.
TEST(TLeggiXmlOooConSax, TextOfOtherElementsTravelsWithTheNextChunk) {
  EXPECT_EQ(Chunks(Document("<dc:creator>Redazione</dc:creator>"
                            "<text:p>straor<text:span>dinario</text:span> a<text:soft-page-break/> metà</text:p>"
                            "<text:section>coda senza elemento di testo</text:section>")),
            (std::vector<std::string>{"text:p|Redazionestraordinario a metà\r\n"}));
}

// Entities and character references are decoded into UTF-8: ì becomes C3 AC and è becomes C3 A8.
TEST(TLeggiXmlOooConSax, EntitiesAndCharacterReferences) {
  EXPECT_EQ(Chunks(Document("<text:p>Tom &amp; Jerry &lt;3&gt; &quot;s&#236;&quot; l&apos;&#xE8;</text:p>")),
            (std::vector<std::string>{"text:p|Tom & Jerry <3> \"s\xC3\xAC\" l'\xC3\xA8\r\n"}));
}

// Names are compared as literal strings. t:p, t:tab and text:P are not text elements, so all four
// letters go out in the single chunk of the inner text:p.
TEST(TLeggiXmlOooConSax, NamesCompareExactlyWithTheirPrefix) {
  // Another prefix bound to the text namespace is not one of the nine names.
  EXPECT_EQ(Chunks("<t:p xmlns:t=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">a<t:tab/>b<text:P>c</text:P>"
                   "<text:p>d</text:p></t:p>"),
            (std::vector<std::string>{"text:p|abcd\r\n"}));
}

// Each cell of the real table gives its paragraph's chunk followed by the cell's own CR LF.
TEST(TLeggiXmlOooConSax, ChunksOfARealDocument) {
  std::string content;
  ASSERT_TRUE(ExtractZipEntry(test::Fixture("odf/relazione.odt"), "content.xml", content));
  EXPECT_EQ(Chunks(content), (std::vector<std::string>{
                                 "text:h|Relazione finale\r\n",
                                 "text:p|La città ha approvato la relazione perché era completa. PERCHÉ NO?\r\n",
                                 "text:tab|Nome\t",
                                 "text:p|Valore\r\n",
                                 "text:line-break|Riga\r\n",
                                 "text:p|due\r\n",
                                 "text:s|Spazi multipli: alfa  ",
                                 "text:p|beta e fine.\r\n",
                                 "text:p|Voce\r\n",
                                 "table:table-cell|\r\n",
                                 "text:p|Importo\r\n",
                                 "table:table-cell|\r\n",
                                 "text:p|Spese di viaggio\r\n",
                                 "table:table-cell|\r\n",
                                 "text:p|1.234,50 euro\r\n",
                                 "table:table-cell|\r\n",
                                 "text:p|Fine della relazione.\r\n",
                             }));
}

// MathML holds none of the text elements, so text piles up in CurrentText but no chunk is ever
// made.
TEST(TLeggiXmlOooConSax, FormulaDeliversNothing) {
  std::string content;
  ASSERT_TRUE(ExtractZipEntry(test::Fixture("odf/formula.odf"), "content.xml", content));
  TLeggiXmlOooConSax reader;
  int chunks = 0;
  reader.OnText = [&](const XmlTextChunk&) { ++chunks; };
  reader.Parse(content);
  EXPECT_EQ(chunks, 0);
  EXPECT_NE(reader.CurrentText.find("altezza"), std::string::npos) << "gathered, never handed over";
}

// Setting StopRequested inside the handler ends the parse after that chunk. "tre" is never
// gathered, and the broken tail does not throw.
TEST(TLeggiXmlOooConSax, StopFromTheHandlerEndsTheParse) {
  // The broken tail is never reached: the stop comes first and is no error.
  const std::string xml = Document("<text:p>uno</text:p><text:p>due</text:p><text:p>tre</text:p>") + "<broken";
  std::vector<std::string> seen;
  TLeggiXmlOooConSax reader;
  reader.OnText = [&](const XmlTextChunk& c) {
    seen.push_back(c.Text);
    if (c.Text == "due\r\n") reader.StopRequested = true;
  };
  EXPECT_NO_THROW(reader.Parse(xml));
  EXPECT_EQ(seen, (std::vector<std::string>{"uno\r\n", "due\r\n"}));
  EXPECT_EQ(reader.CurrentText, "");
}

// Without a handler, CurrentText keeps all the text, with no separators and never cleared.
TEST(TLeggiXmlOooConSax, WithoutAHandlerNothingIsDelivered) {
  TLeggiXmlOooConSax reader;
  reader.Parse(Document("<text:p>uno</text:p><text:p>due</text:p>"));
  EXPECT_EQ(reader.CurrentText, "unodue");
}

// An exception from the handler leaves Parse unchanged, and no further chunk is delivered after
// the first.
TEST(TLeggiXmlOooConSax, ExceptionFromTheHandlerLeavesParse) {
  struct HandlerFailure {};
  TLeggiXmlOooConSax reader;
  int calls = 0;
  reader.OnText = [&](const XmlTextChunk&) {
    ++calls;
    throw HandlerFailure{};
  };
  EXPECT_THROW(reader.Parse(Document("<text:p>uno</text:p><text:p>due</text:p>")), HandlerFailure);
  EXPECT_EQ(calls, 1);
}

// 20000 short paragraphs and one of 300000 bytes make paragraphs and entities fall across input
// pieces. The chunks must still match what unsplit input would give.
TEST(TLeggiXmlOooConSax, TextAcrossTheInputPieces) {
  // Paragraphs that straddle the pieces the content is fed to expat in.
  std::string body;
  std::vector<std::string> expected;
  for (int i = 0; i < 20000; ++i) {
    const std::string text = "paragrafo numero " + std::to_string(i) + " con &amp; entit\xC3\xA0";
    body += "<text:p>" + text + "</text:p>";
    expected.push_back("text:p|paragrafo numero " + std::to_string(i) + " con & entit\xC3\xA0\r\n");
  }
  body += "<text:p>" + std::string(300000, 'x') + "</text:p>";
  expected.push_back("text:p|" + std::string(300000, 'x') + "\r\n");
  EXPECT_EQ(Chunks(Document(body)), expected);
}

// Each input must throw EXmlError: empty input, plain text, an unclosed element, a mismatched end
// tag, an undeclared entity, and a PNG header. The PNG header is built with an explicit length of
// 16 because it holds NUL bytes.
TEST(TLeggiXmlOooConSax, BrokenXmlThrows) {
  for (const std::string& xml : {std::string(), std::string("Questo non è XML"), Document("<text:p>aperto"),
                                Document("<text:p>a</text:h>"), std::string("<a>&sconosciuta;</a>"),
                                std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)}) {
    TLeggiXmlOooConSax reader;
    reader.OnText = [](const XmlTextChunk&) {};
    EXPECT_THROW(reader.Parse(xml), EXmlError) << xml;
  }
}

// The external entity contributes no text, and the text on either side of it is kept.
TEST(TLeggiXmlOooConSax, HostileEntitiesAreNotExpanded) {
  // An external entity is never loaded.
  const std::string external =
      "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
      "<d><text:p>prima&e;dopo</text:p></d>";
  EXPECT_EQ(Chunks(external), (std::vector<std::string>{"text:p|primadopo\r\n"}));

  // Exponential entity expansion ("billion laughs") is refused, not carried out.
  std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY l0 \"ha\">";
  // Each entity is two copies of the one before, so &l30; would expand to 2^30 copies of "ha",
  // about 2 GiB.
  for (int i = 1; i <= 30; ++i)
    laughs += "<!ENTITY l" + std::to_string(i) + " \"&l" + std::to_string(i - 1) + ";&l" + std::to_string(i - 1) +
              ";\">";
  laughs += "]><d><text:p>&l30;</text:p></d>";
  TLeggiXmlOooConSax reader;
  size_t delivered = 0;
  reader.OnText = [&](const XmlTextChunk& c) { delivered += c.Text.size(); };
  EXPECT_THROW(reader.Parse(laughs), EXmlError);
  // The parse must throw before delivering even 1 MiB of the expansion.
  EXPECT_LT(delivered, size_t{1} << 20);
}

}  // namespace
}  // namespace scovadoc
