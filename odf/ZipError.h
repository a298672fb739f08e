// EZipError: what the ZIP reader throws when a package cannot be read. The
// texts never reach the user (ExtractZipEntry turns every failure into false);
// they name what went wrong for tests and debugging.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace scovadoc {

class EZipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;

  static EZipError CorruptFile(const std::string& path) { return EZipError("Corrupt ZIP file " + path + "."); }
  static EZipError MultiDisk() {
    return EZipError("A central directory split over multiple disks is unsupported.");
  }
  static EZipError TooManyEntries(uint64_t count) {
    return EZipError("Encountered " + std::to_string(count) + " file entries; maximum supported is 2147483647.");
  }
  static EZipError OffsetTooLarge(uint64_t offset) {
    return EZipError("Position/offset " + std::to_string(offset) +
                     " is larger than maximum supported 9223372036854775807.");
  }
  static EZipError Encrypted(const std::string& entry) {
    return EZipError("Cannot unzip item \"" + entry + "\" : encryption is not supported.");
  }
  static EZipError PatchSet(const std::string& entry) {
    return EZipError("Cannot unzip item \"" + entry + "\" : Patch sets are not supported.");
  }
  static EZipError UnsupportedMethod(unsigned method) {
    return EZipError("Unsupported compression format " + std::to_string(method));
  }
  static EZipError BadCrc(const std::string& entry) {
    return EZipError("Invalid CRC checksum while unzipping " + entry + ".");
  }

  // Failures beyond the classic list: the file cannot be opened, an entry is
  // larger than the reader accepts, its data is damaged or disagrees with its
  // recorded size.
  static EZipError CannotOpen(const std::string& path) { return EZipError("Cannot open ZIP file " + path + "."); }
  static EZipError TooLarge(const std::string& entry, uint64_t size, uint64_t cap) {
    return EZipError("Item \"" + entry + "\" is " + std::to_string(size) + " bytes long; maximum supported is " +
                     std::to_string(cap) + ".");
  }
  static EZipError CorruptData(const std::string& entry) {
    return EZipError("Corrupt compressed data while unzipping " + entry + ".");
  }
  static EZipError WrongSize(const std::string& entry) {
    return EZipError("Size differs from the recorded one while unzipping " + entry + ".");
  }
};

}  // namespace scovadoc
