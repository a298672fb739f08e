#include "Ricerche.h"

namespace scovadoc {

// The external converter is not wired in yet: a PDF cannot be read.
int TRicerche::SearchPdfDocument(const std::string&, const std::string&) { return kUnreadable; }

}  // namespace scovadoc
