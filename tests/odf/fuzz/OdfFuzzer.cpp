// libFuzzer target: arbitrary bytes through the package reader and the ODF
// content search (the stop after a match included).
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "OdfFuzzInput.h"

namespace {

// One work file for the whole run, rewritten for every input.
const std::string& WorkFile() {
  static const std::string path = [] {
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp");
    std::string pattern = std::string(base) + "/odf-fuzz-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) abort();
    ::close(fd);
    static const std::string removeAtExit = pattern;
    atexit([] { ::unlink(removeAtExit.c_str()); });
    return pattern;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = WorkFile();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) abort();
  std::fclose(f);
  const auto [fromPackage, fromXml] =
      scovadoc::fuzz::RunOdfFuzzInput(path, std::string_view(reinterpret_cast<const char*>(data), size));
  if (fromPackage < 0 || fromPackage > 2 || fromXml < 0 || fromXml > 2) abort();
  return 0;
}
