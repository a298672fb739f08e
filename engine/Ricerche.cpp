/*
 * Sends one document to the text source its extension chooses, then turns that source's result
 * code into the line for the failed-documents list; the options and search words must already be
 * set on the matcher.
 */
#include "Ricerche.h"

#include "OdfExtensions.h"
#include "ProgramPaths.h"
#include "Utf8.h"

namespace scovadoc {

void TRicerche::RicercaPerEstensione(const std::string& path, const std::string& workTag) {
  ResultCode = kNotFound;
  Title.clear();
  Message.clear();
  Extension = AsciiLower(ExtensionOf(path));
  // Found flags survive between documents otherwise, so with AllWords a word matched in the
  // previous document would count toward this one.
  ResetWordFlags();

  if (Extension == ".txt")
    ResultCode = SearchTextFile(path);
  else if (Extension == ".pdf")
    ResultCode = SearchPdfDocument(path, workTag);
  else if (IsOdfFile(path))
    ResultCode = SearchOdfDocument(path);
  else
    ResultCode = kUnsupported;

  const std::string quoted = "\"" + path + "\"";
  switch (ResultCode) {
    case kFound:
    case kNotFound: break;
    case kUnreadable:
      Message = (Extension == ".txt" || Extension == ".pdf" ? "Errore nell'apertura del file: "
                                                            : "Errore nell'estrazione dei dati da: ") +
                quoted;
      break;
    case kUnsupported: Message = "File con estensione non gestita per le ricerche: " + quoted; break;
    default: Message = "Errore non codificato in \"RicercaPerEstensione\""; break;
  }
}

}  // namespace scovadoc
