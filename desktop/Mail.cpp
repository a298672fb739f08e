/*
 * Loads SMTP settings into MyMailObject, composes the message once, and sends it with libcurl,
 * turning a failure into the error text the program shows. Send checks host, port and addresses
 * first. It then feeds the cached message through ReadMessage while TraceSession records each
 * command and reply in an SmtpSession, and the last step reached picks the error line. SendMail
 * ties these together; when sending fails, it saves the message as an .eml file and opens it.
 */
#include "Mail.h"

#include "AsciiText.h"
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "MimeMessage.h"
#include "NetworkLibrary.h"
#include "ProgramLauncher.h"
#include "ProgramPaths.h"
#include "ProgramSettings.h"
#include "StartupEnvironment.h"
#include "TimeTexts.h"
#include "UserInterface.h"

namespace scovadoc {
namespace {

// "1", "true" or "yes" in any ASCII case, with blanks around them allowed; anything else,
// including an empty value, is false.
bool IsTrue(const std::string& value) {
  const std::string v = AsciiUpper(Trim(value));
  return v == "1" || v == "TRUE" || v == "YES";
}

// Colons and brackets let an IPv6 literal through; any other character, such as "/" or "@", is
// refused because the host goes into the URL.
bool IsHostName(const std::string& host) {
  if (host.empty()) return false;
  for (char c : host)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
          c == ':' || c == '[' || c == ']'))
      return false;
  return true;
}

bool IsPortNumber(const std::string& port) {
  return !port.empty() && port.size() <= 5 &&
         std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Bytes below 0x20 and DEL are refused; a CR or LF in an address would end the SMTP command line
// early.
bool HasControlCharacter(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

// What the SMTP session did, as far as the error text needs it. Outgoing lines
// are reduced to their command word (an AUTH exchange carries credentials, so
// nothing else of it is kept); incoming lines are the server's replies.
struct SmtpSession {
  // Points at the composed message, which must outlive curl_easy_perform; `sent` counts the bytes
  // already handed to libcurl.
  const std::string* message = nullptr;
  size_t sent = 0;
  bool authRequired = false;
  bool authStarted = false;
  bool authDone = false;
  bool abortedForAuth = false;
  std::string lastCommand;
  std::string lastRecipient;
  std::string reply;  // the server's answer to the last command
};

int TraceSession(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto* session = static_cast<SmtpSession*>(user);
  if (type == CURLINFO_HEADER_OUT) {
    const std::string line(data, size);
    // The verb is the text up to the first blank or line end, upper-cased, so "RCPT TO:<a@b>\r\n"
    // gives "RCPT".
    const std::string verb = AsciiUpper(line.substr(0, line.find_first_of(" \r\n")));
    // The closing QUIT is no step of its own: the failure lies before it.
    if (verb == "QUIT") return 0;
    // Each new command clears the reply, so the reply holds only that command's answer.
    session->reply.clear();
    static const char* const known[] = {"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA", "RSET", "NOOP"};
    // Anything else is a continuation line of AUTH: the credentials themselves.
    if (std::find(std::begin(known), std::end(known), verb) == std::end(known)) return 0;
    session->lastCommand = verb;
    if (verb == "AUTH") session->authStarted = true;
    if (verb == "RCPT") {
      const auto open = line.find('<'), close = line.rfind('>');
      // The recipient is the text between the first "<" and the last ">"; without both, it is
      // empty.
      session->lastRecipient = open != std::string::npos && close > open ? line.substr(open + 1, close - open - 1) : "";
    }
  } else if (type == CURLINFO_HEADER_IN) {
    const std::string line(data, size);
    session->reply += line;
    // 235 is the SMTP reply code for a successful authentication.
    if (session->authStarted && line.compare(0, 3, "235") == 0) session->authDone = true;
  }
  return 0;
}

size_t ReadMessage(char* buffer, size_t size, size_t count, void* user) {
  auto* session = static_cast<SmtpSession*>(user);
  // libcurl goes on without logging in when the server offers no way to: with
  // an account that is not good enough, so the message is held back.
  if (session->authRequired && !session->authDone) {
    session->abortedForAuth = true;
    return CURL_READFUNC_ABORT;
  }
  // Copies at most one buffer per call; returning 0 once everything is sent tells libcurl that the
  // message has ended.
  const size_t n = std::min(size * count, session->message->size() - session->sent);
  std::memcpy(buffer, session->message->data() + session->sent, n);
  session->sent += n;
  return n;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  content.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

}  // namespace

void MyMailObject::LoadSettings() {
  const ProgramSettings& settings = Settings();
  Host = Trim(settings.Get("mail.host"));
  UserName = Trim(settings.Get("mail.user"));
  // Only the name of an environment variable is kept in the settings; an unset variable leaves
  // Password as it was.
  if (const std::string variable = Trim(settings.Get("mail.password_env")); !variable.empty())
    if (const char* value = std::getenv(variable.c_str())) Password = value;
  SenderName = settings.Get("mail.sender_name");
  SenderAddress = Trim(settings.Get("mail.sender_address"));
  ReplyTo = Trim(settings.Get("mail.reply_to"));
  const std::string port = Trim(settings.Get("mail.port"));
  const std::string implicit = settings.Get("mail.implicit_tls");
  // In maker mode the defaults are port 465, implicit TLS unless set to false, and read receipts
  // on. Otherwise the port is 25 and implicit TLS is used only when set true.
  if (MakerMode()) {
    Port = port.empty() ? "465" : port;
    ImplicitTls = implicit.empty() || IsTrue(implicit);
    ReadReceipts = true;
  } else {
    Port = port.empty() ? "25" : port;
    ImplicitTls = IsTrue(implicit);
  }
}

const std::string& MyMailObject::ComposedMessage() {
  // Composed once and cached, so later changes to the fields do not reach Send or SaveAsEml.
  // Attachments that cannot be read are left out without notice.
  if (!composed_.empty()) return composed_;
  MailMessage message;
  message.SenderName = SenderName;
  message.SenderAddress = SenderAddress;
  message.ReplyTo = ReplyTo;
  message.To = Recipients;
  message.Cc = CopyRecipients;
  message.Subject = Subject;
  for (const std::string& line : BodyLines) message.Body += line;
  message.ReadReceipts = ReadReceipts;
  for (const std::string& path : Attachments) {
    MailAttachment attachment;
    // The file name is what follows the last "/" or "\", so "C:\docs\a.pdf" gives "a.pdf".
    attachment.FileName = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
    if (ReadWholeFile(path, attachment.Content)) message.Attachments.push_back(std::move(attachment));
  }
  composed_ = ComposeMessage(message);
  return composed_;
}

bool MyMailObject::Send() {
  errorText_.clear();
  auto addError = [this](const std::string& line) { errorText_ += "\r\n" + line; };
  // A blank port falls back to 25 here even if LoadSettings was never called.
  const std::string port = Trim(Port).empty() ? "25" : Trim(Port);
  if (!IsHostName(Host) || !IsPortNumber(port)) {
    addError("SMTP ERROR: Login:" + std::string(Host.empty() ? " nessun server configurato" : " server non valido"));
    return false;
  }
  std::vector<std::string> to, cc;
  for (const std::string& r : Recipients)
    if (const std::string a = BareAddress(r); !a.empty()) to.push_back(a);
  for (const std::string& r : CopyRecipients)
    if (const std::string a = BareAddress(r); !a.empty()) cc.push_back(a);
  const std::string from = BareAddress(SenderAddress);
  if (from.empty() || HasControlCharacter(from)) {
    addError("Manca il mittente");
    return false;
  }
  // Without a recipient the server would refuse the transfer anyway.
  if (to.empty() || std::any_of(to.begin(), to.end(), HasControlCharacter)) {
    addError("Manca il destinatario");
    return false;
  }
  if (std::any_of(cc.begin(), cc.end(), HasControlCharacter)) {
    addError("Errore nell'aggiunta degli indirizzi CC");
    return false;
  }

  InitNetworkLibrary();
  // The unique_ptr frees the handle with curl_easy_cleanup on every return path.
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    addError("SMTP ERROR: Login:");
    return false;
  }
  CURL* h = curl.get();
  // An IPv6 literal such as "::1" becomes "[::1]", so its colons are not read as the port
  // separator; a host already in brackets stays as it is.
  const std::string host = Host.find(':') != std::string::npos && Host.front() != '[' ? "[" + Host + "]" : Host;
  const std::string url = (ImplicitTls ? "smtps://" : "smtp://") + host + ":" + port;
  const std::string& message = ComposedMessage();
  SmtpSession session;
  session.message = &message;
  session.authRequired = !UserName.empty();

  std::unique_ptr<curl_slist, void (*)(curl_slist*)> recipients(nullptr, curl_slist_free_all);
  for (const std::string& address : to)
    recipients.reset(curl_slist_append(recipients.release(), ("<" + address + ">").c_str()));
  for (const std::string& address : cc)
    recipients.reset(curl_slist_append(recipients.release(), ("<" + address + ">").c_str()));
  const std::string mailFrom = "<" + from + ">";
  char error[CURL_ERROR_SIZE] = "";

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  // Only smtp and smtps are allowed, so the URL cannot lead libcurl to another protocol.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // With an account the session is encrypted or not held: STARTTLS must
  // succeed, there is no falling back to clear text.
  curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(session.authRequired ? CURLUSESSL_ALL : CURLUSESSL_TRY));
  // Both the certificate and the host name are verified; CaFile, when set, names the certificate
  // authorities to trust.
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!CaFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, CaFile.c_str());
  if (session.authRequired) {
    curl_easy_setopt(h, CURLOPT_USERNAME, UserName.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, Password.c_str());
  }
  curl_easy_setopt(h, CURLOPT_MAIL_FROM, mailFrom.c_str());
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get());
  curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
  curl_easy_setopt(h, CURLOPT_READFUNCTION, ReadMessage);
  curl_easy_setopt(h, CURLOPT_READDATA, &session);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, TotalTimeoutMs);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
  // The trace goes to TraceSession only, which keeps no credentials.
  curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, TraceSession);
  curl_easy_setopt(h, CURLOPT_DEBUGDATA, &session);
  // libcurl calls the debug function only in verbose mode, so this is what feeds TraceSession.
  curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);

  const CURLcode code = curl_easy_perform(h);
  if (code == CURLE_OK) return true;

  const std::string& step = session.lastCommand;
  // The failure is blamed on the login when a login was needed and never completed, yet the
  // session had gone past it or the upload was held back for it.
  const bool afterLogin = step == "MAIL" || step == "RCPT" || step == "DATA" || session.abortedForAuth;
  if (afterLogin && session.authRequired && !session.authDone) {
    addError("Errore nell'\"AuthDone\"");
  } else if (step == "MAIL") {
    addError("Manca il mittente");
  } else if (step == "RCPT") {
    // A recipient that is not among the To addresses is taken as a copy recipient, so the error
    // names the CC list.
    const bool isCopy = std::find(to.begin(), to.end(), session.lastRecipient) == to.end();
    addError(isCopy ? "Errore nell'aggiunta degli indirizzi CC" : "Manca il destinatario");
  } else if (step == "DATA") {
    addError("Errore nell'aggiunta degli Allegati e/o invio dell'e-mail");
  } else {
    // Failures before MAIL show the libcurl code and text, followed by the server's last reply.
    addError(std::to_string(static_cast<int>(code)) + ": " + (error[0] ? error : curl_easy_strerror(code)));
    addError("SMTP ERROR: Login:" + Trim(session.reply));
  }
  // The server's words are repeated here; they must never carry the password.
  if (!Password.empty())
    for (auto at = errorText_.find(Password); at != std::string::npos; at = errorText_.find(Password))
      errorText_.replace(at, Password.size(), "***");
  return false;
}

std::string MyMailObject::SaveAsEml() {
  const std::string& message = ComposedMessage();
  // Up to 100 names are tried, but only an already existing file (EEXIST) leads to another try;
  // any other failure shows a message and returns "".
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = UniqueTempFileName({}, kProgramName, ".eml");
    // O_EXCL and O_NOFOLLOW stop the open from reusing or following anything already at that path,
    // and 0600 makes the file readable by the user only.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    bool ok = fd >= 0;
    for (size_t done = 0; ok && done < message.size();) {
      const ssize_t n = ::write(fd, message.data() + done, message.size() - done);
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) done += static_cast<size_t>(n);
    }
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (ok) return path;
    // A partly written file is removed, so no truncated message is left behind.
    if (fd >= 0) ::unlink(path.c_str());
    ShowStandardMessage(0, "Impossibile creare il file: \"" + path + "\"");
    return {};
  }
  return {};
}

bool SendMail(const std::vector<std::string>& recipients, const std::string& subject, const std::string& body,
              const std::vector<std::string>& attachments) {
  MyMailObject mail;
  mail.LoadSettings();
  mail.Subject = subject;
  mail.BodyLines.push_back(body);
  mail.Recipients = recipients;
  for (const std::string& path : attachments) {
    struct stat st {};
    // A missing attachment is reported and skipped; the mail still goes.
    if (::stat(path.c_str(), &st) != 0) {
      ShowStandardMessage(7, path);
      continue;
    }
    mail.Attachments.push_back(path);
  }
  // Sending counts as done only when Send succeeded and left no error text; otherwise the message
  // is saved, opened, and false is returned.
  if (mail.Send() && mail.ErrorText().empty()) return true;
  const std::string eml = mail.SaveAsEml();
  if (!eml.empty()) OpenDocument(eml);
  return false;
}

}  // namespace scovadoc
