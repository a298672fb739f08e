/*
 * Runs libcurl's global initialisation at most once per process.
 */
#include "NetworkLibrary.h"

#include <curl/curl.h>

#include <mutex>

namespace scovadoc {

void InitNetworkLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace scovadoc
