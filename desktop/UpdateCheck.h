// The update check: asks the maker's download server, with HTTP HEAD requests,
// when the program's package was last modified, and compares that with the
// date of the running executable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TimeTexts.h"

namespace scovadoc {

inline constexpr const char* kUpdateCheckFailedText = "Errore nel reperire i dati dal sito, riprovare più tardi";
inline constexpr const char* kUpdateAvailableText = "Presente un aggiornamento !!!";
inline constexpr const char* kNoUpdateText = "Nessun aggiornamento disponibile";

// HEAD requests with redirects followed by the program's own rules: 301 and
// 302 only, at most five in a row, to http or https addresses only. TLS
// certificates are always verified. Not thread-safe; one check at a time.
class THTTPHandler {
 public:
  // At the client site the proxy is the setting site.proxy_host, port 8080;
  // elsewhere libcurl's usual proxy variables apply.
  THTTPHandler();

  // Proxy as "host:port"; "" means no proxy at all (not even from the environment).
  void SetProxy(const std::string& proxy);
  // Time allowed to connect, and for a whole request, in milliseconds.
  void SetTimeouts(long connectMs, long totalMs);
  // A file of trusted certificates in place of the system's (tests).
  void SetCaFile(const std::string& path);

  // Resolves the address (updated to the last one reached) and gives the time
  // of its Last-Modified header, or of its Date header when that is missing.
  // False when no address answered 200 or 405 or no date could be read.
  bool GetLastModified(std::string& address, TDateTime& lastModified);

  // One HEAD request. True on 200 or 405. On 301 or 302 the address becomes the
  // Location (when it is acceptable) and the result is false.
  bool CheckAddress(std::string& address);

  // CheckAddress until it succeeds, fails without a redirect, or a sixth
  // redirect would be followed.
  bool ResolveAddress(std::string& address);

  // What went wrong, a line at a time (not shown by the update check).
  const std::vector<std::string>& Diagnostics() const { return diagnostics_; }
  // "Verifica esistenza del file ..." before a request, "Response: ..." after it.
  const std::string& StatusText() const { return status_; }
  // From the last successful check: Content-Length (-1 when 0 or missing) and
  // the header date (0 when missing or unreadable).
  int64_t ContentLength() const { return contentLength_; }
  TDateTime LastModified() const { return lastModified_; }

 private:
  struct Response;
  Response Head(const std::string& url) const;
  void RecordNotFound(const std::string& address);

  bool proxySet_ = false;
  std::string proxy_;
  long connectMs_ = 10'000;
  long totalMs_ = 30'000;
  std::string caFile_;

  std::vector<std::string> diagnostics_;
  std::string status_;
  int64_t contentLength_ = -1;
  TDateTime lastModified_ = 0;
  long lastStatus_ = 0;
  bool locationRefused_ = false;
};

enum class UpdateCheckOutcome { Failed, UpdateAvailable, NoUpdate };

// The executable's date at day precision (midnight) against the server's time:
// a package published later, even later the same day, is an update.
UpdateCheckOutcome UpdateDecision(TDateTime executableDay, TDateTime serverTime);

// The whole check for the package at `address` against the executable's date.
UpdateCheckOutcome CheckForUpdate(THTTPHandler& handler, const std::string& address, TDateTime executableDay);

// The check of the about window: the address is the setting about.update_base
// (a folder address ending in "/") + "scovadoc.zip", the date that of the
// running executable. The caller shows the outcome: kUpdateCheckFailedText as
// standard message 0, or kUpdateAvailableText (then the download page) or
// kNoUpdateText as information. Blocks for the time of the requests.
UpdateCheckOutcome CheckForUpdate();

}  // namespace scovadoc
