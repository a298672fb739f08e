// Test helper: what Python's email package reads from a message file
// (scripts/read_mail.py), as name and value pairs.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "TestSupport.h"

namespace scovadoc::test {

// Fields keep the reader's order and a name may repeat, as with one "attachment" entry for each
// attachment.
struct ParsedMail {
  std::vector<std::pair<std::string, std::string>> fields;

  // The first value of `name`, "" when absent.
  std::string operator[](const std::string& name) const {
    for (const auto& [n, v] : fields)
      if (n == name) return v;
    return {};
  }
  std::vector<std::string> All(const std::string& name) const {
    std::vector<std::string> values;
    for (const auto& [n, v] : fields)
      if (n == name) values.push_back(v);
    return values;
  }
};

// Runs the reader script, which writes its items to messageFile + ".parsed". If the script fails
// to start or exits with an error, the result is an empty ParsedMail, so every lookup gives "".
inline ParsedMail ParseMail(const std::string& messageFile) {
  const std::string out = messageFile + ".parsed";
  ChildProcess python;
  ParsedMail mail;
  if (!python.Start({SCOVADOC_PYTHON3, SCOVADOC_TEST_SCRIPTS "/read_mail.py", messageFile, out})) return mail;
  if (python.Wait() != 0) return mail;
  const std::string bytes = ReadFile(out);
  std::vector<std::string> parts;
  size_t start = 0;
  // Splits the output at each NUL; any text after the last NUL is dropped.
  for (size_t nul; (nul = bytes.find('\0', start)) != std::string::npos; start = nul + 1)
    parts.push_back(bytes.substr(start, nul - start));
  // Pairs the items two at a time as name and value; an odd last item is ignored.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) mail.fields.emplace_back(parts[i], parts[i + 1]);
  return mail;
}

// Two lower-case hex digits per byte, so the byte 0xA8 becomes "a8".
inline std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

}  // namespace scovadoc::test
