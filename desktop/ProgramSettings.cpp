/*
 * Loads an INI settings file into a map keyed "section.key", answers lookups with "" for anything
 * unset, chooses which settings file to use, and holds one process-wide instance. Load records the
 * path before parsing, so FileName names the file even when reading it fails.
 */
#include "ProgramSettings.h"

#include <ini.h>
#include <sys/stat.h>

#include <cstdlib>

#include "ProgramPaths.h"

namespace scovadoc {
namespace {

bool IsFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool ProgramSettings::Load(const std::string& path, std::string& error) {
  fileName_ = path;
  // The parser calls this once per name and value; a repeated name in the same section overwrites
  // the earlier value, and returning 1 lets parsing go on.
  auto handler = [](void* user, const char* section, const char* name, const char* value) -> int {
    auto* self = static_cast<ProgramSettings*>(user);
    self->values_[std::string(section) + "." + name] = value;
    return 1;
  };
  const int rc = ini_parse(path.c_str(), handler, this);
  if (rc == 0) return true;
  // A result of -1 means the file could not be opened; any other nonzero result is reported as the
  // number of the malformed line.
  if (rc == -1)
    error = "Impossibile leggere il file di impostazioni: \"" + path + "\"";
  else
    error = "File di impostazioni \"" + path + "\" errato alla riga " + std::to_string(rc);
  return false;
}

std::string ProgramSettings::Get(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

std::string FindSettingsFile(const std::string& named) {
  if (!named.empty()) return named;
  std::string beside = ProgramFolder() + "scovadoc.ini";
  if (IsFile(beside)) return beside;
  std::string config;
  // An empty variable counts as unset; with neither variable set, `config` stays empty and the
  // user file is never tried.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    config = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    config = std::string(home) + "/.config";
  std::string user = config + "/scovadoc/scovadoc.ini";
  return !config.empty() && IsFile(user) ? user : std::string();
}

ProgramSettings& Settings() {
  static ProgramSettings settings;
  return settings;
}

}  // namespace scovadoc
