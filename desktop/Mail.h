// Mailing a text: the message is composed once, then sent over SMTP with the
// configured account or, when that is not possible, saved as an .eml file and
// opened with the user's mail program, ready to be completed and sent.
#pragma once

#include <string>
#include <vector>

namespace scovadoc {

// The message and its SMTP session.
class MyMailObject {
 public:
  std::vector<std::string> BodyLines;
  std::string UserName;
  // Held in memory only: never written, logged or shown.
  std::string Password;
  std::string Host;
  std::string Port = "25";
  std::string SenderName, SenderAddress, ReplyTo;
  std::string Subject;
  bool ImplicitTls = false;
  std::vector<std::string> Recipients, CopyRecipients;
  std::vector<std::string> Attachments;  // file paths
  // Disposition-Notification-To and Read-Receipt-To (maker mode).
  bool ReadReceipts = false;
  // Trusted certificates in place of the system's (tests), and time limits.
  std::string CaFile;
  long ConnectTimeoutMs = 15'000;
  long TotalTimeoutMs = 300'000;

  // Takes the account from the settings mail.host, mail.port, mail.user,
  // mail.password_env (the NAME of the environment variable holding the
  // password), mail.sender_name, mail.sender_address, mail.reply_to and
  // mail.implicit_tls ("1", "true" or "yes"). In maker mode the port defaults
  // to 465 with implicit TLS, and read receipts are asked for.
  void LoadSettings();

  // The message in the internet message format; composed on the first call,
  // the same text afterwards.
  const std::string& ComposedMessage();

  // Sends the message over SMTP. With an account (a user name) the session is
  // encrypted or not held at all: implicit TLS, or STARTTLS that must succeed;
  // certificates are verified. True when the server took the message; else
  // ErrorText() says which step failed.
  bool Send();

  // Writes the message to a new .eml file in the temporary folder (prefix the
  // program's name) and returns its path; "" with a standard message when the
  // file cannot be written.
  std::string SaveAsEml();

  // What went wrong in the last Send(), each line preceded by CR LF; "" after success.
  const std::string& ErrorText() const { return errorText_; }

 private:
  std::string composed_;
  std::string errorText_;
};

// Mails `body` under `subject` to `recipients` with `attachments` (missing ones
// are reported with standard message 7 and left out). True only when the
// message went out over SMTP without the user's help; otherwise the .eml file
// has been opened with the user's mail program. Main thread.
bool SendMail(const std::vector<std::string>& recipients, const std::string& subject, const std::string& body,
              const std::vector<std::string>& attachments = {});

}  // namespace scovadoc
