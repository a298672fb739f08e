/*
 * Builds a results row from a full path and the preformatted date and size, and rebuilds the path
 * from it.
 */
#include "FoundDocument.h"

namespace scovadoc {

FoundDocument MakeFoundDocument(const std::string& path, const std::string& dateText, const std::string& sizeText,
                                const std::string& title) {
  FoundDocument d;
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    d.Name = path;
  } else {
    // A separator right after another one (or the root's) stays part of the folder.
    d.Directory = path.substr(0, slash == 0 || path[slash - 1] == '/' ? slash + 1 : slash);
    d.Name = path.substr(slash + 1);
  }
  // After the last dot: "a.tar.gz" gives "gz", and a name with no dot has no type.
  if (const size_t dot = d.Name.rfind('.'); dot != std::string::npos) d.Type = d.Name.substr(dot + 1);
  d.LastModified = dateText;
  d.Size = sizeText;
  d.Title = title;
  return d;
}

const std::string& FoundDocument::Cell(size_t column) const {
  switch (column) {
    case 0: return Directory;
    case 1: return Name;
    case 2: return Type;
    case 3: return LastModified;
    case 4: return Size;
    // Any column past 4 gives the title.
    default: return Title;
  }
}

std::string FoundDocument::Path() const {
  if (Directory.empty()) return Name;
  return Directory.back() == '/' ? Directory + Name : Directory + "/" + Name;
}

}  // namespace scovadoc
