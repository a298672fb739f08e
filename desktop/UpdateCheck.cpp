/*
 * Checks whether a newer package is published by sending libcurl HEAD requests and comparing the
 * server's date with the executable's day. CheckForUpdate calls GetLastModified, which calls
 * ResolveAddress. ResolveAddress repeats CheckAddress, and each CheckAddress sends one request
 * through Head; on a 301 or 302 it rewrites the address, so the next pass asks the new one. Each
 * check resets lastStatus_ and locationRefused_. On success it stores the content length and
 * header date, which GetLastModified then reads. diagnostics_ only grows, across calls as well.
 */
#include "UpdateCheck.h"

#include "AsciiText.h"
#include <curl/curl.h>

#include <memory>
#include <utility>

#include "HttpDate.h"
#include "NetworkLibrary.h"
#include "ProgramPaths.h"
#include "ProgramSettings.h"
#include "StartupEnvironment.h"

namespace scovadoc {
namespace {

// ResolveAddress counts each changed address, so at most five redirect targets are checked; a
// sixth change ends the loop before its request.
constexpr int kMaxRedirects = 5;
// RecordNotFound also uses this prefix to tell whether the last diagnostic belongs to the same run
// of not-found lines.
constexpr const char* kNotFound = "File non trovato sul server: ";

bool StartsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

// Only bytes below 0x20 and DEL count, so bytes from 0x80 up, as in UTF-8 text, pass.
bool HasControlCharacter(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

bool IsWebAddress(const std::string& address) {
  const std::string lower = AsciiLower(address);
  return StartsWith(lower, "http://") || StartsWith(lower, "https://");
}

// Only spaces are escaped; every other character, an existing "%20" included, goes through
// unchanged.
std::string WithEncodedSpaces(const std::string& address) {
  std::string result;
  for (char c : address) {
    if (c == ' ')
      result += "%20";
    else
      result += c;
  }
  return result;
}

// The address that a Location header leads to from `address`.
std::string RedirectTarget(const std::string& address, std::string location) {
  // A Location not starting with "/" is taken whole as the new address; CheckAddress then judges
  // it with IsWebAddress.
  if (!StartsWith(location, "/")) return location;
  // From a path starting with "/", everything up to and including the first space is dropped, then
  // one leading slash.
  if (auto space = location.find(' '); space != std::string::npos) location.erase(0, space + 1);
  if (StartsWith(location, "/")) location.erase(0, 1);
  // Scheme and host: the address up to and including its third "/".
  size_t cut = std::string::npos;
  for (int slashes = 0, i = 0; i < static_cast<int>(address.size()); ++i)
    if (address[static_cast<size_t>(i)] == '/' && ++slashes == 3) {
      cut = static_cast<size_t>(i) + 1;
      break;
    }
  return (cut == std::string::npos ? address + "/" : address.substr(0, cut)) + location;
}

// libcurl calls this once per header line, line ending included. Returning size * count tells it
// the whole line was taken. The blank line that ends a block is not stored.
size_t CollectHeader(char* data, size_t size, size_t count, void* user) {
  auto* lines = static_cast<std::vector<std::string>*>(user);
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // A new status line starts a new block (a proxy's CONNECT answer comes first).
  if (StartsWith(line, "HTTP/")) lines->clear();
  if (!line.empty()) lines->push_back(std::move(line));
  return size * count;
}

}  // namespace

struct THTTPHandler::Response {
  CURLcode Code = CURLE_OK;
  std::string Error;
  long Status = 0;
  std::string Reason;
  std::vector<std::string> Lines;  // status line first, then the headers

  // Case-insensitive lookup of the first header with this name, skipping the status line at index
  // 0; "" when it is absent.
  std::string Header(const std::string& name) const {
    const std::string wanted = AsciiLower(name) + ":";
    for (size_t i = 1; i < Lines.size(); ++i)
      if (StartsWith(AsciiLower(Lines[i]), wanted)) return Trim(Lines[i].substr(wanted.size()));
    return {};
  }
  // The headers without the status line, each ended by CRLF, for the status text and the
  // diagnostics.
  std::string HeaderText() const {
    std::string text;
    for (size_t i = 1; i < Lines.size(); ++i) text += Lines[i] + "\r\n";
    return text;
  }
};

THTTPHandler::THTTPHandler() {
  // A proxy is set only in site mode with a non-empty site.proxy_host; otherwise proxySet_ stays
  // false and no proxy option is passed to libcurl.
  if (SiteMode()) {
    const std::string host = Settings().Get("site.proxy_host");
    if (!host.empty()) SetProxy(host + ":8080");
  }
}

void THTTPHandler::SetProxy(const std::string& proxy) {
  proxySet_ = true;
  proxy_ = proxy;
}

void THTTPHandler::SetTimeouts(long connectMs, long totalMs) {
  connectMs_ = connectMs;
  totalMs_ = totalMs;
}

void THTTPHandler::SetCaFile(const std::string& path) { caFile_ = path; }

THTTPHandler::Response THTTPHandler::Head(const std::string& url) const {
  InitNetworkLibrary();
  Response response;
  // Each call makes its own handle, and the unique_ptr frees it on every return, the early one
  // included.
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    response.Code = CURLE_FAILED_INIT;
    response.Error = curl_easy_strerror(response.Code);
    return response;
  }
  // libcurl fills this on failure; when it stays empty, the generic text of the result code is
  // used instead.
  char error[CURL_ERROR_SIZE] = "";
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  // Redirects are ours to judge, one request at a time.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  // The request itself may only use http or https.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile_.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, caFile_.c_str());
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, connectMs_);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, totalMs_);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "scovadoc");
  if (proxySet_) curl_easy_setopt(h, CURLOPT_PROXY, proxy_.c_str());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, CollectHeader);
  // Header lines go straight into the response, where CollectHeader keeps only the last block.
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &response.Lines);

  response.Code = curl_easy_perform(h);
  response.Error = error[0] ? error : curl_easy_strerror(response.Code);
  if (response.Code == CURLE_OK) {
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.Status);
    // "HTTP/1.1 404 Not Found": the reason is what follows the code (none in HTTP/2).
    if (!response.Lines.empty()) {
      const std::string& statusLine = response.Lines.front();
      const auto first = statusLine.find(' ');
      // "HTTP/1.1 404 Not Found" has its first space at 8 and its second at 12, so the reason is
      // "Not Found". "HTTP/2 200" has one space, so the reason stays "".
      const auto second = first == std::string::npos ? first : statusLine.find(' ', first + 1);
      if (second != std::string::npos) response.Reason = statusLine.substr(second + 1);
    }
  }
  return response;
}

// Each not-found address is recorded once. When other diagnostics come before it, a blank line
// separates the new run of not-found lines from them.
void THTTPHandler::RecordNotFound(const std::string& address) {
  const std::string line = kNotFound + ("\"" + address + "\"");
  for (const std::string& previous : diagnostics_)
    if (previous == line) return;
  if (!diagnostics_.empty() && !StartsWith(diagnostics_.back(), kNotFound)) diagnostics_.emplace_back();
  diagnostics_.push_back(line);
}

bool THTTPHandler::CheckAddress(std::string& address) {
  lastStatus_ = 0;
  locationRefused_ = false;
  status_ = "Verifica esistenza del file " + FileNamePart(address) + " in corso.";
  // An address that fails these tests is refused before any request, leaving lastStatus_ at 0.
  if (!IsWebAddress(address) || HasControlCharacter(address)) {
    diagnostics_.push_back("Indirizzo non valido: \"" + address + "\"");
    return false;
  }
  // Spaces are encoded only for the request; the address kept, compared and rewritten still holds
  // them.
  const Response response = Head(WithEncodedSpaces(address));
  if (response.Code != CURLE_OK) {
    diagnostics_.push_back("Errore durante il download del file: " + address);
    diagnostics_.push_back("ResultCode: " + std::to_string(static_cast<int>(response.Code)));
    diagnostics_.push_back("ResultString: " + response.Error);
    diagnostics_.push_back("Headers.Text: " + response.HeaderText());
    diagnostics_.emplace_back();
    diagnostics_.emplace_back();
    return false;
  }
  // lastStatus_ is set only after a completed transfer, so a transport failure leaves it 0.
  lastStatus_ = response.Status;
  status_ = "Response: " + std::to_string(response.Status) + "\r\n\r\n" + response.Reason + "\r\n\r\n" +
            response.HeaderText();
  switch (response.Status) {
    case 200:
    // 405 means the server refused HEAD but answered, and it is read like 200.
    case 405: {
      const std::string length = response.Header("Content-Length");
      contentLength_ = -1;
      try {
        // A header that is not a number makes stoll throw, and the catch keeps -1. A leading
        // number is accepted, so "12abc" gives 12. "0" also keeps -1.
        if (!length.empty() && std::stoll(length) > 0) contentLength_ = std::stoll(length);
      } catch (...) {
      }
      std::string date = response.Header("Last-Modified");
      if (date.empty()) date = response.Header("Date");
      lastModified_ = ParseHttpDate(date);
      return true;
    }
    case 301:
    case 302: {
      const std::string location = response.Header("Location");
      const std::string target = RedirectTarget(address, location);
      // Only a plain web address may be followed: no other scheme, no control
      // characters that could split a header or a log line.
      if (location.empty() || !IsWebAddress(target) || HasControlCharacter(target)) {
        locationRefused_ = true;
        diagnostics_.push_back("Indirizzo di rilocazione non accettato: \"" + location + "\"");
        return false;
      }
      address = target;
      // Returning false with a changed address is what makes ResolveAddress try again.
      return false;
    }
    case 404: RecordNotFound(address); return false;
    default: return false;
  }
}

bool THTTPHandler::ResolveAddress(std::string& address) {
  for (int redirects = 0;;) {
    const std::string before = address;
    if (CheckAddress(address)) return true;
    // An unchanged address after a failure ends the loop. After a 301 or 302 whose Location was
    // accepted, it means the target equals the old address.
    if (address == before) {
      if ((lastStatus_ == 301 || lastStatus_ == 302) && !locationRefused_)
        diagnostics_.push_back("File rilocato, ma nuovo indirizzo identico al precedente: " + address);
      return false;
    }
    if (++redirects > kMaxRedirects) {
      diagnostics_.push_back("File rilocato troppe volte: " + address);
      return false;
    }
  }
}

bool THTTPHandler::GetLastModified(std::string& address, TDateTime& lastModified) {
  lastModified = 0;
  // Resetting lastModified_ means a failed resolution leaves LastModified() at 0 rather than at a
  // value from an earlier call.
  lastModified_ = 0;
  // The last check of the resolution already read the headers of the address
  // it reached, so no second request is needed.
  if (!ResolveAddress(address)) return false;
  lastModified = lastModified_;
  // A resolution that succeeds but reads no date (0) still counts as failure.
  return lastModified != 0;
}

UpdateCheckOutcome UpdateDecision(TDateTime executableDay, TDateTime serverTime) {
  // Example: an executable day of 45000.0 against a server time of 45000.4 (later the same day)
  // gives UpdateAvailable; equal values give NoUpdate.
  return executableDay < serverTime ? UpdateCheckOutcome::UpdateAvailable : UpdateCheckOutcome::NoUpdate;
}

UpdateCheckOutcome CheckForUpdate(THTTPHandler& handler, const std::string& address, TDateTime executableDay) {
  std::string resolved = address;
  TDateTime serverTime = 0;
  if (!handler.GetLastModified(resolved, serverTime)) return UpdateCheckOutcome::Failed;
  return UpdateDecision(executableDay, serverTime);
}

UpdateCheckOutcome CheckForUpdate() {
  const std::string base = Settings().Get("about.update_base");
  // Without this setting no request is made.
  if (base.empty()) return UpdateCheckOutcome::Failed;
  THTTPHandler handler;
  // Precision 0 keeps only the day. If the executable cannot be found, FileDateTime gives -1,
  // which is earlier than any positive server time and so yields UpdateAvailable.
  return CheckForUpdate(handler, base + kProgramName + ".zip", FileDateTime(ExecutablePath(), 0));
}

}  // namespace scovadoc
