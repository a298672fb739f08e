// FoundDocument: one found document as the six texts of a results-table row.
#pragma once

#include <array>
#include <string>

namespace scovadoc {

struct FoundDocument {
  std::string Directory;     // as written in the path, without the trailing "/" ("/" for the root)
  std::string Name;          // file name with extension
  std::string Type;          // extension without the dot, in the case found on disk
  std::string LastModified;  // PackedDateText mode 2
  std::string Size;          // FormatThousands of the size in bytes
  std::string Title;         // always empty; its column is hidden

  std::array<std::string, 6> Cells() const { return {Directory, Name, Type, LastModified, Size, Title}; }
  // One cell, without copying the row (sorting and painting ask for many).
  const std::string& Cell(size_t column) const;
  // The document's full path again: directory, "/", name.
  std::string Path() const;
};

// Splits a full path at its last "/" into directory, name and type.
FoundDocument MakeFoundDocument(const std::string& path, const std::string& dateText, const std::string& sizeText,
                                const std::string& title = {});

}  // namespace scovadoc
