// An e-mail message in the internet message format (RFC 5322) with MIME parts:
// UTF-8 text declared as such, quoted-printable body, base64 attachments.
#pragma once

#include <string>
#include <vector>

namespace scovadoc {

struct MailAttachment {
  std::string FileName;  // shown to the recipient; no folder
  std::string Content;   // the bytes
};

struct MailMessage {
  std::string SenderName, SenderAddress, ReplyTo;
  std::vector<std::string> To, Cc;
  std::string Subject;
  std::string Body;  // UTF-8; any line ends
  std::vector<MailAttachment> Attachments;
  // Adds Disposition-Notification-To and Read-Receipt-To (the sender address).
  bool ReadReceipts = false;
};

// The whole message with CR LF line ends. `date` is the Date header's value,
// `messageId` the Message-ID's (angle brackets included), `boundary` the MIME
// boundary used when there are attachments. Control characters in header
// values become spaces, so no value can add a header line.
std::string ComposeMessage(const MailMessage& message, const std::string& date, const std::string& messageId,
                           const std::string& boundary);

// The same with the current date, a fresh Message-ID and a fresh boundary.
std::string ComposeMessage(const MailMessage& message);

// Quoted-printable text with CR LF line ends and lines of at most 76 characters.
std::string EncodeQuotedPrintable(const std::string& text);

// Base64 (RFC 4648) broken into CR LF lines of `lineLength` characters (0: one line).
std::string EncodeBase64(const std::string& data, size_t lineLength = 76);

// A header text as is when it is plain ASCII, else as UTF-8 encoded-words
// ("=?UTF-8?B?...?=") folded onto continuation lines.
std::string EncodeHeaderText(const std::string& text);

// The bare address of "Name <addr>" or " addr ".
std::string BareAddress(const std::string& address);

}  // namespace scovadoc
