// The standard messages: every modal error or warning is named by a code whose
// wording may embed up to two texts. Only the texts live here; showing them is
// the front end's job.
#pragma once

#include <string>

namespace scovadoc {

inline constexpr int kStandardMessageCount = 33;
inline constexpr const char* kUncodedMessage = "Errore non codificato, rivolgersi a Dravik";

// The text of message `code` with t1 and t2 inserted; code 0 is t1 as passed,
// a code outside 0..32 the fallback text.
std::string StandardMessageText(int code, const std::string& t1 = {}, const std::string& t2 = {});

// "Errore da: " and the quoted program name: the executable's file name without
// folder (after the last "/", "\" or ":") and without its last extension.
std::string StandardMessageCaption(const std::string& executablePath);

// The text with every CR LF turned into a plain LF, for a terminal.
std::string TerminalText(const std::string& text);

}  // namespace scovadoc
