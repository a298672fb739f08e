// The file record the walker attaches to each candidate, and the notification
// it hands to its progress handler.
#pragma once

#include <cstdint>
#include <string>

namespace scovadoc {

// TMyDirInfoClass: a copy of the directory entry of one file.
struct TMyDirInfoClass {
  uint32_t Time = 0;  // last modification, local time, FAT-packed (seconds always even)
  int64_t Size = 0;   // bytes
  uint32_t Attr = 0;  // st_mode of the entry
  std::string Name;   // the entry's name, without folder
};

// TInfoFileTrov: what OnNotify receives.
struct TInfoFileTrov {
  enum : int32_t {
    kFileFound = 0,
    kDirectoryEntered = 2,
    kDirectoryUnreadable = 3,  // a folder whose entries could not be listed
  };
  int32_t Kind = kFileFound;
  std::string Text;                       // full path (a folder's without a trailing "/")
  const TMyDirInfoClass* Info = nullptr;  // kind 0 with RecordFileInfo: valid during the call only
};

}  // namespace scovadoc
