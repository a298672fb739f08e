// The program settings file scovadoc.ini: addresses, accounts, site mounts and
// the converter. Every setting is empty unless the file gives it.
#pragma once

#include <map>
#include <string>

namespace scovadoc {

class ProgramSettings {
 public:
  // Reads an INI file; keys are kept as "section.key". False with a reason when
  // the file cannot be read or has a malformed line (what was read before stays).
  bool Load(const std::string& path, std::string& error);

  // The value of "section.key", or "" when it is not set.
  std::string Get(const std::string& key) const;
  void Set(const std::string& key, const std::string& value) { values_[key] = value; }

  // The file that was loaded, "" when none.
  const std::string& FileName() const { return fileName_; }

 private:
  std::map<std::string, std::string> values_;
  std::string fileName_;
};

// The settings file to use: the one named (when not empty), else scovadoc.ini
// beside the executable, else $XDG_CONFIG_HOME/scovadoc/scovadoc.ini; "" when
// none of these exists.
std::string FindSettingsFile(const std::string& named);

// The process-wide settings: loaded once at start (main thread, before any
// worker exists) and only read afterwards.
ProgramSettings& Settings();

}  // namespace scovadoc
