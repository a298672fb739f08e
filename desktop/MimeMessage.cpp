/*
 * Builds the text of an e-mail message. ComposeMessage writes the headers, passing every value
 * through OneLine and free text through EncodeHeaderText. It then adds either one quoted-printable
 * text part, or a multipart/mixed body with the text part first and one base64 part per
 * attachment. The one-argument ComposeMessage supplies the date, a Message-ID made from the clock,
 * random bytes and the sender's domain, and a random boundary. It then calls the four-argument
 * form, which gives the same text for the same inputs. The helpers in the unnamed namespace shape
 * addresses, display names and attachment names.
 */
#include "MimeMessage.h"

#include "AsciiText.h"
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>

#include "HttpDate.h"

namespace scovadoc {
namespace {

// A header value on one line: CR, LF and other control bytes become spaces.
std::string OneLine(const std::string& text) {
  std::string line = text;
  // Tab counts as a control byte too, so a tab in a header value also turns into a space.
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return line;
}

// Any byte of 0x80 or above makes the text non-ASCII, and such text is then labelled and encoded
// as UTF-8 by the callers.
bool IsPlainAscii(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

// Bytes of the UTF-8 sequence that starts with `lead`.
size_t SequenceLength(unsigned char lead) {
  // ASCII bytes and stray continuation bytes (0x80 to 0xBF) count as one byte, so a broken
  // sequence still moves the scan forward.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// A display name: as is when it is plain words, quoted when it holds special
// characters, encoded-words when it is not ASCII.
std::string DisplayName(const std::string& name) {
  if (!IsPlainAscii(name)) return EncodeHeaderText(name);
  // The list holds the characters that may not stand unquoted in a name; for example, Rossi, Mario
  // has a comma and comes back wrapped in double quotes.
  if (name.find_first_of("()<>[]:;@\\,.\"") == std::string::npos) return name;
  std::string quoted = "\"";
  for (char c : name) {
    // Inside the quotes only a double quote or a backslash needs a backslash before it.
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string AddressList(const std::vector<std::string>& addresses) {
  std::string list;
  for (const std::string& address : addresses) {
    const std::string trimmed = Trim(OneLine(address), " \t");
    // Blank entries are dropped, so a list of blanks gives "" and the caller leaves the header
    // out.
    if (trimmed.empty()) continue;
    // Each further address starts a folded continuation line (CR LF and a space), which readers
    // join back into one header.
    if (!list.empty()) list += ",\r\n ";
    list += trimmed;
  }
  return list;
}

std::string PercentEncoded(const std::string& text) {
  std::string encoded;
  for (unsigned char c : text) {
    // Only letters, digits, dot, hyphen and underscore pass; every other byte becomes %XX, each
    // byte of a UTF-8 sequence on its own, so a space becomes %20.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
        c == '_') {
      encoded += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      encoded += hex;
    }
  }
  return encoded;
}

// Content-Type and Content-Disposition lines naming an attachment.
std::string AttachmentHeaders(const std::string& fileName) {
  const std::string name = OneLine(fileName);
  // A quote or backslash would end or escape the quoted name, so such names also take the encoded
  // form.
  const bool plain = IsPlainAscii(name) && name.find_first_of("\"\\") == std::string::npos;
  if (plain) {
    std::string lines = "Content-Type: application/octet-stream; name=\"" + name + "\"\r\n";
    lines += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n";
    return lines;
  }
  // RFC 2231 for readers that know it, an encoded-word for those that do not.
  std::string lines = "Content-Type: application/octet-stream;\r\n name=\"" + EncodeHeaderText(name) + "\"\r\n";
  lines += "Content-Disposition: attachment;\r\n filename*=UTF-8''" + PercentEncoded(name) + "\r\n";
  return lines;
}

// Each byte becomes two lowercase hex digits: 8 bytes give 16 characters, and 12 give 24.
std::string RandomHex(size_t bytes) {
  std::random_device device;
  std::string hex;
  for (size_t i = 0; i < bytes; ++i) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned>(device() & 0xFF));
    hex += pair;
  }
  return hex;
}

std::string DomainFor(const std::string& senderAddress) {
  std::string domain;
  // The last @ splits the address; a trailing > from the Name <addr> form survives BareAddress but
  // is removed by the filter below.
  if (auto at = senderAddress.rfind('@'); at != std::string::npos) domain = BareAddress(senderAddress.substr(at + 1));
  if (domain.empty()) {
    char host[256] = "";
    // Passing one byte less than the buffer keeps its last byte zero, so the name stays terminated
    // even when gethostname truncates it.
    if (::gethostname(host, sizeof host - 1) == 0) domain = host;
  }
  std::string clean;
  for (char c : domain)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-') clean += c;
  return clean.empty() ? "localhost" : clean;
}

}  // namespace

std::string EncodeBase64(const std::string& data, size_t lineLength) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t column = 0;
  // A line break is added before a character that would be number lineLength+1 on a line, so no CR
  // LF follows the last character; with lineLength 0 there is never a break.
  auto put = [&](char c) {
    if (lineLength > 0 && column == lineLength) {
      out += "\r\n";
      column = 0;
    }
    out += c;
    ++column;
  };
  for (size_t i = 0; i < data.size(); i += 3) {
    // The last group may hold one or two bytes; the missing bytes count as zero and give '='. For
    // example, Ma (0x4D 0x61) makes the triple 0x4D6100 and the text TWE=.
    const size_t n = std::min<size_t>(3, data.size() - i);
    uint32_t triple = static_cast<uint32_t>(static_cast<unsigned char>(data[i])) << 16;
    if (n > 1) triple |= static_cast<uint32_t>(static_cast<unsigned char>(data[i + 1])) << 8;
    if (n > 2) triple |= static_cast<unsigned char>(data[i + 2]);
    put(alphabet[triple >> 18 & 0x3F]);
    put(alphabet[triple >> 12 & 0x3F]);
    put(n > 1 ? alphabet[triple >> 6 & 0x3F] : '=');
    put(n > 2 ? alphabet[triple & 0x3F] : '=');
  }
  return out;
}

std::string EncodeQuotedPrintable(const std::string& text) {
  // Split at any line end; each line is encoded on its own and ends with CR LF.
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    // CR LF, a lone CR and a lone LF each end one line.
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  // A closing line end would leave an empty last line; dropping it turns "a\n" into one line, a
  // plus CR LF. An empty text still gives a single CR LF.
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();

  std::string out;
  for (const std::string& line : lines) {
    std::string current;
    for (size_t i = 0; i < line.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      const bool last = i + 1 == line.size();
      std::string piece;
      // Printable ASCII other than '=' passes as is, and space and tab pass only when not last on
      // the line, so "a " becomes a=20.
      if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last)) {
        piece = static_cast<char>(c);
      } else {
        char hex[4];
        std::snprintf(hex, sizeof hex, "=%02X", c);
        piece = hex;
      }
      // 75 characters and a soft break "=" make the longest line of 76.
      if (current.size() + piece.size() > 75) {
        out += current + "=\r\n";
        current.clear();
      }
      current += piece;
    }
    out += current + "\r\n";
  }
  return out;
}

std::string EncodeHeaderText(const std::string& text) {
  const std::string line = OneLine(text);
  // Text holding =? is encoded even when it is ASCII, so a reader cannot mistake it for an
  // encoded-word.
  if (IsPlainAscii(line) && line.find("=?") == std::string::npos) return line;
  // Each encoded-word carries whole characters, at most 42 bytes (56 in base64),
  // so that even the first line, after "Subject: ", stays within 78 characters.
  std::string out;
  for (size_t i = 0; i < line.size();) {
    size_t end = i;
    while (end < line.size()) {
      // The chunk grows by one whole UTF-8 sequence at a time while it stays within 42 bytes.
      // Those 42 bytes make 56 base64 characters; with =?UTF-8?B? and ?= the word is 68, and after
      // Subject: the line is 77.
      const size_t next = end + SequenceLength(static_cast<unsigned char>(line[end]));
      if (next - i > 42) break;
      end = next;
    }
    // This keeps the loop moving by at least one byte.
    if (end == i) end = std::min(line.size(), i + 1);
    // Words after the first go on continuation lines; readers drop the white space between
    // adjacent encoded-words.
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + EncodeBase64(line.substr(i, end - i), 0) + "?=";
    i = end;
  }
  return out;
}

std::string BareAddress(const std::string& address) {
  const auto open = address.rfind('<');
  const auto close = address.rfind('>');
  // The last < and the last > are used, and only when > comes after <; otherwise the whole string,
  // trimmed, is the address.
  if (open != std::string::npos && close != std::string::npos && close > open)
    return Trim(address.substr(open + 1, close - open - 1), " \t");
  return Trim(address, " \t");
}

std::string ComposeMessage(const MailMessage& message, const std::string& date, const std::string& messageId,
                           const std::string& boundary) {
  const std::string sender = Trim(OneLine(message.SenderAddress), " \t");
  std::string headers = "Date: " + OneLine(date) + "\r\n";
  if (!sender.empty()) {
    const std::string name = Trim(OneLine(message.SenderName), " \t");
    // From is written only when there is a sender address, with the display name before it when
    // one is given.
    headers += "From: " + (name.empty() ? "" : DisplayName(name) + " ") + "<" + sender + ">\r\n";
  }
  std::string replyTo = Trim(OneLine(message.ReplyTo), " \t");
  // Without a configured Reply-To, replies go to the sender; with neither, the header is left out.
  if (replyTo.empty()) replyTo = sender;
  if (!replyTo.empty()) headers += "Reply-To: " + replyTo + "\r\n";
  if (const std::string to = AddressList(message.To); !to.empty()) headers += "To: " + to + "\r\n";
  if (const std::string cc = AddressList(message.Cc); !cc.empty()) headers += "Cc: " + cc + "\r\n";
  // Subject is always written, even when it is empty.
  headers += "Subject: " + EncodeHeaderText(message.Subject) + "\r\n";
  headers += "Message-ID: " + OneLine(messageId) + "\r\n";
  // Receipts need an address to go to, so they are asked for only when there is a sender.
  if (message.ReadReceipts && !sender.empty()) {
    headers += "Disposition-Notification-To: " + sender + "\r\n";
    headers += "Read-Receipt-To: " + sender + "\r\n";
  }
  headers += "MIME-Version: 1.0\r\n";

  const std::string textHeaders =
      "Content-Type: text/plain; charset=UTF-8\r\n"
      "Content-Transfer-Encoding: quoted-printable\r\n";
  const std::string body = EncodeQuotedPrintable(message.Body);
  // Without attachments the message is one text part: its content headers join the top-level
  // headers, then come the blank line and the body.
  if (message.Attachments.empty()) return headers + textHeaders + "\r\n" + body;

  // The boundary is quoted because it holds '=', which may not stand in an unquoted parameter
  // value.
  std::string text = headers + "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  // This preamble is seen only by readers that do not understand MIME.
  text += "This is a multi-part message in MIME format.\r\n";
  text += "--" + boundary + "\r\n" + textHeaders + "\r\n" + body;
  // The line end before a boundary belongs to the boundary: one more keeps the
  // text's own last line end.
  text += "\r\n";
  for (const MailAttachment& attachment : message.Attachments) {
    // EncodeBase64 does not end with a line end, so one is added before the next boundary line.
    text += "--" + boundary + "\r\n" + AttachmentHeaders(attachment.FileName) +
            "Content-Transfer-Encoding: base64\r\n\r\n" + EncodeBase64(attachment.Content) + "\r\n";
  }
  // The closing boundary, with two trailing hyphens, ends the multipart body.
  return text + "--" + boundary + "--\r\n";
}

std::string ComposeMessage(const MailMessage& message) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // The Message-ID's local part is the microseconds since the epoch in hex, a dot and 16 random
  // hex digits; the sender's cleaned domain follows the @.
  const auto stamp = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "%llx", static_cast<unsigned long long>(stamp));
  const std::string id = "<" + std::string(prefix) + "." + RandomHex(8) + "@" + DomainFor(message.SenderAddress) + ">";
  // "=_" never occurs in quoted-printable or base64 text, so the boundary
  // cannot collide with a part's content.
  return ComposeMessage(message, MailDateNow(), id, "=_scovadoc_" + RandomHex(12));
}

}  // namespace scovadoc
