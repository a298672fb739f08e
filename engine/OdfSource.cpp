#include "Ricerche.h"

namespace scovadoc {

// The ZIP reader and the content extractor are not wired in yet: an ODF
// document cannot be read.
int TRicerche::SearchOdfDocument(const std::string&) { return kUnreadable; }

}  // namespace scovadoc
