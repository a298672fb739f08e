// The external PDF-to-text converter (pdftotext from poppler): where it is, and
// one conversion of a PDF into a text file, without any command interpreter.
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace scovadoc {

// The converter to use, looked up on every call: the setting pdf.converter when
// it names an executable file, else PdfToText/pdftotext beside the program, else
// pdftotext on PATH; "" when there is none.
std::string LocatePdfConverter();

// The same look-up with its inputs given. Empty and relative PATH entries are
// skipped, so the current folder never supplies the converter.
std::string LocatePdfConverterIn(const std::string& setting, const std::string& programFolder,
                                 const std::string& pathVariable);

// Runs the converter as {converter, "-layout", pdfPath, textPath}, its standard
// input empty, its standard error discarded and its standard output captured in
// textPath + ".Esito.Txt" (the outcome file). True when the converter ended with
// status 0, wrote nothing on its standard output and left a non-empty text file
// (a converted page holds at least its form feed); so textPath must not hold an
// earlier text: the engine gives a fresh, empty work file. The outcome file is
// always removed; the text file is the caller's. When `stop` becomes true a
// running converter is ended and the result is false. Called from worker
// threads, several at a time.
//
// A text for the user (an outcome file that could not be deleted) is appended to
// `userMessages`; without it, the text is shown when called on the main thread.
// Throws std::runtime_error("Unable to open file ...") when the outcome file
// exists but cannot be opened for reading.
bool ConvertPdfToText(const std::string& pdfPath, const std::string& textPath,
                      std::vector<std::string>* userMessages = nullptr, const std::atomic<bool>* stop = nullptr);

}  // namespace scovadoc
