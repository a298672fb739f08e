// Messages composed here, read back by Python's email package (an independent
// reader), must show the same subject, body and attachments.
#include <gtest/gtest.h>

#include <sstream>

#include "MailParse.h"
#include "MimeMessage.h"
#include "TestSupport.h"

namespace scovadoc {
namespace {

// Accents and the euro sign force encoding, and the length means the encoded subject must spread
// over several header lines.
const std::string kSubject = "Elenco documenti che non sono riuscito ad aprire: perché è già là, città più €";
// Each line tests one problem for the body encoding: a literal =3D, a lone dot, a line starting
// with From and a bare CR. The rest are a tab with trailing spaces, a 301-character line of x, é
// and =, and a last line with no line end.
const std::string kBody =
    "Prima riga con àèìòù e € \r\n"
    "=3D non è una codifica = resta com'è\n"
    "\n"
    ".\n"
    "From the start of a line\r"
    "\ttabulazione e spazi in fondo   \n" +
    std::string(200, 'x') + "é" + std::string(100, '=') +
    "\n"
    "ultima riga senza a capo";

// The body as a reader shows it: line ends as "\n", one at the end.
std::string AsRead(const std::string& body) {
  // CR LF and a lone CR both become LF, and one LF is added at the end. For example, "a\r\nb\rc"
  // gives "a\nb\nc\n".
  std::string text;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') continue;
    text += body[i] == '\r' ? '\n' : body[i];
  }
  return text + "\n";
}

MailMessage Sample() {
  MailMessage m;
  m.SenderName = "Ufficio Qualità, sede";
  m.SenderAddress = "qualita@example.com";
  // The spaces around the first address and the display name in the second show how To entries are
  // trimmed and kept.
  m.To = {" primo@example.com ", "Secondo Nome <secondo@example.com>"};
  m.Cc = {"copia@example.com"};
  m.Subject = kSubject;
  m.Body = kBody;
  return m;
}

TEST(MimeMessage, AReaderSeesTheSubjectBodyAndAddressesIntact) {
  test::TempDir dir;
  const std::string text = ComposeMessage(Sample());
  test::WriteFile(dir / "m.eml", text);
  const auto mail = test::ParseMail(dir / "m.eml");
  EXPECT_EQ(mail["subject"], kSubject);
  EXPECT_EQ(mail["body"], AsRead(kBody));
  EXPECT_EQ(mail["content-type"], "text/plain");
  EXPECT_EQ(mail["charset"], "utf-8");
  // The sender name contains a comma, so it must come back quoted.
  EXPECT_EQ(mail["from"], "\"Ufficio Qualità, sede\" <qualita@example.com>");
  // With no ReplyTo set, Reply-To still carries the sender's address.
  EXPECT_EQ(mail["reply-to"], "qualita@example.com");
  EXPECT_EQ(mail["to"], "primo@example.com, Secondo Nome <secondo@example.com>");
  EXPECT_EQ(mail["cc"], "copia@example.com");
  EXPECT_NE(mail["date"], "");
  EXPECT_EQ(mail["message-id"].rfind("<", 0), 0u);
  // The Message-ID must end in "@example.com>", which is 13 characters long.
  EXPECT_EQ(mail["message-id"].find("@example.com>"), mail["message-id"].size() - 13);
  // Both are empty: no read receipt was asked for, and the reader found nothing wrong with the
  // format.
  EXPECT_EQ(mail["receipt"], "");
  EXPECT_EQ(mail["defects"], "");

  // Every line within the limits of the format, every line ended by CR LF.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // getline drops the LF, so a CR left at the end shows the line ended in CR LF. The limit of 79
    // allows 78 characters plus that CR.
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\r');
    EXPECT_LE(line.size(), 79u) << line;
  }
  // Two compositions never share a Message-ID.
  test::WriteFile(dir / "n.eml", ComposeMessage(Sample()));
  EXPECT_NE(mail["message-id"], test::ParseMail(dir / "n.eml")["message-id"]);
}

TEST(MimeMessage, AttachmentsKeepTheirNamesAndBytes) {
  test::TempDir dir;
  MailMessage m = Sample();
  std::string binary;
  // Every byte value appears, twice over, so each one must survive the attachment encoding; the
  // empty "vuoto" attachment must still be listed.
  for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
  m.Attachments = {{"elenco.txt", "riga 1\r\nriga 2\r\n"}, {"però \"strano\".bin", binary + binary}, {"vuoto", ""}};
  test::WriteFile(dir / "m.eml", ComposeMessage(m));
  const auto mail = test::ParseMail(dir / "m.eml");
  EXPECT_EQ(mail["subject"], kSubject);
  EXPECT_EQ(mail["body"], AsRead(kBody));
  EXPECT_EQ(mail.All("attachment"), (std::vector<std::string>{"elenco.txt", "però \"strano\".bin", "vuoto"}));
  // Compared as hex, so NULs and high bytes show plainly when the test fails.
  EXPECT_EQ(mail.All("data"),
            (std::vector<std::string>{test::Hex("riga 1\r\nriga 2\r\n"), test::Hex(binary + binary), ""}));
  EXPECT_EQ(mail["defects"], "");
}

// Header values come from outside (a window caption, settings): a line break
// in them must not start a header of its own.
TEST(MimeMessage, ALineBreakInAHeaderValueAddsNoHeader) {
  test::TempDir dir;
  MailMessage m = Sample();
  m.Subject = "Ciao\r\nBcc: spia@example.com";
  m.To = {"a@example.com\r\nBcc: spia@example.com"};
  m.SenderName = "Nome\nBcc: spia@example.com";
  test::WriteFile(dir / "m.eml", ComposeMessage(m));
  const auto mail = test::ParseMail(dir / "m.eml");
  EXPECT_EQ(mail["bcc"], "");
  // CR and LF each became one space, so the Bcc text stays inside the subject.
  EXPECT_EQ(mail["subject"], "Ciao  Bcc: spia@example.com");
  EXPECT_EQ(mail["defects"], "");
}

TEST(MimeMessage, ReadReceiptsNameTheSender) {
  MailMessage m = Sample();
  m.ReadReceipts = true;
  m.ReplyTo = "  risposte@example.com ";
  // A fixed date and Message-ID make the output repeatable, so exact header lines can be searched
  // for.
  const std::string text = ComposeMessage(m, "Fri, 05 Mar 2021 14:07:09 +0100", "<id@example.com>", "B");
  // Both receipt headers carry the bare sender address, and the blanks around ReplyTo are trimmed.
  EXPECT_NE(text.find("\r\nDisposition-Notification-To: qualita@example.com\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nRead-Receipt-To: qualita@example.com\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nReply-To: risposte@example.com\r\n"), std::string::npos);
  EXPECT_EQ(text.rfind("Date: Fri, 05 Mar 2021 14:07:09 +0100\r\n", 0), 0u);
  EXPECT_NE(text.find("\r\nMessage-ID: <id@example.com>\r\n"), std::string::npos);
}

TEST(MimeEncodings, MatchTheirDefinitions) {
  EXPECT_EQ(EncodeBase64(""), "");
  EXPECT_EQ(EncodeBase64("f"), "Zg==");
  EXPECT_EQ(EncodeBase64("fo"), "Zm8=");
  EXPECT_EQ(EncodeBase64("foobar"), "Zm9vYmFy");
  // 60 bytes give 80 Base64 characters, so with a limit of 76 the first line break comes after
  // character 76.
  EXPECT_EQ(EncodeBase64(std::string(60, 'a'), 76).find("\r\n"), 76u);
  // = becomes =3D, a space before a line end becomes =20, LF becomes CR LF, and the final tab
  // becomes =09 before the added CR LF.
  EXPECT_EQ(EncodeQuotedPrintable("a=b è \nfine\t"), "a=3Db =C3=A8=20\r\nfine=09\r\n");
  EXPECT_EQ(EncodeHeaderText("plain subject"), "plain subject");
  EXPECT_EQ(EncodeHeaderText("è"), "=?UTF-8?B?w6g=?=");
  // Text that looks like an encoded word is encoded itself, so a reader cannot take it for one.
  EXPECT_EQ(EncodeHeaderText("=?x?="), "=?UTF-8?B?PT94Pz0=?=");
  EXPECT_EQ(BareAddress(" Nome <a@b.it> "), "a@b.it");
  EXPECT_EQ(BareAddress(" a@b.it "), "a@b.it");
}

}  // namespace
}  // namespace scovadoc
