// Test helper: what poppler's pdftotext and pdfinfo read from a printed PDF
// file, to check printing without a printer.
#pragma once

#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <string>
#include <vector>

namespace scovadoc::test {

// The standard output of a program, "" when it did not end well.
inline std::string ToolOutput(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return {};
  return process.readAllStandardOutput().toStdString();
}

// The text of each page (pdftotext -layout), as its non-blank lines with the
// blanks around them removed.
inline std::vector<std::vector<std::string>> PdfPages(const std::string& pdf) {
  const std::string text = ToolOutput("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
  std::vector<std::vector<std::string>> pages;
  size_t start = 0;
  for (size_t feed; (feed = text.find('\f', start)) != std::string::npos; start = feed + 1) {
    std::vector<std::string> lines;
    const std::string page = text.substr(start, feed - start);
    size_t from = 0;
    while (from <= page.size()) {
      size_t end = page.find('\n', from);
      if (end == std::string::npos) end = page.size();
      std::string line = page.substr(from, end - from);
      const size_t first = line.find_first_not_of(" \r");
      if (first != std::string::npos) lines.push_back(line.substr(first, line.find_last_not_of(" \r") - first + 1));
      from = end + 1;
    }
    pages.push_back(std::move(lines));
  }
  return pages;
}

// A field of pdfinfo ("Pages", "Title", "Page size"), its value trimmed.
inline std::string PdfInfo(const std::string& pdf, const std::string& field) {
  const std::string info = ToolOutput("pdfinfo", {QString::fromStdString(pdf)});
  const std::string key = field + ":";
  for (size_t at = 0; at < info.size();) {
    size_t end = info.find('\n', at);
    if (end == std::string::npos) end = info.size();
    const std::string line = info.substr(at, end - at);
    if (line.rfind(key, 0) == 0) {
      const size_t first = line.find_first_not_of(' ', key.size());
      return first == std::string::npos ? std::string() : line.substr(first);
    }
    at = end + 1;
  }
  return {};
}

// True when pdfinfo gives the first page as wider than tall.
inline bool PdfLandscape(const std::string& pdf) {
  double width = 0, height = 0;
  const std::string size = PdfInfo(pdf, "Page size");  // "841.89 x 595.276 pts (A4)"
  if (std::sscanf(size.c_str(), "%lf x %lf", &width, &height) != 2) return false;
  return width > height;
}

}  // namespace scovadoc::test
