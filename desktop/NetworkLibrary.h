// libcurl's process-wide set-up, shared by the update check and the mail.
#pragma once

namespace scovadoc {

// Initialises libcurl once per process (later calls do nothing). The program
// calls it on the main thread at start, before any other thread exists, as
// curl_global_init requires; the update check and the mail call it again
// before each use, so a caller that forgot is still served.
void InitNetworkLibrary();

}  // namespace scovadoc
