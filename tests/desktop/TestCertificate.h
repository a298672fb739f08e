// Test helper: a fresh self-signed certificate for 127.0.0.1, made with the
// openssl command, for the TLS servers of the tests.
#pragma once

#include <string>

#include "ChildProcess.h"

namespace scovadoc::test {

// Writes folder/cert.pem and folder/key.pem; true when openssl succeeded.
inline bool MakeCertificate(const std::string& folder) {
  ChildProcess openssl;
  openssl.SilenceErrors();
  if (!openssl.Start(
          {SCOVADOC_OPENSSL, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
           "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout",
           folder + "/key.pem", "-out", folder + "/cert.pem"},
          {}))
    return false;
  return openssl.Wait() == 0;
}

}  // namespace scovadoc::test
