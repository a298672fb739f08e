// The settings file that keeps each user's last search request: one line per
// value, "[control name]value", UTF-8 with CR LF, written at the start of every
// search and read once when the window opens.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

namespace scovadoc {

// One registered control: a QComboBox, QLineEdit, QCheckBox, QRadioButton or
// CheckGroup; its object name is its tag.
using SettingsEntries = std::vector<QWidget*>;

// The settings file of this user: "scovadoc_" + login name + ".cfg" beside the
// executable when that folder is writable, else in $XDG_CONFIG_HOME/scovadoc/.
// An older file shared by all users ("scovadoc.Cfg" beside the executable) is
// moved into place first.
std::string SettingsFileName(const std::string& programFolder, const std::string& loginName, bool siteMode);

// The lines SalvaCfg writes, without their line ends.
std::vector<std::string> SettingsLines(const SettingsEntries& entries);

// Writes the file (atomically). False with the reason in `error`.
bool SalvaCfg(const SettingsEntries& entries, const std::string& fileName, std::string& error);

// Reads the file when it exists; combo lists and check groups start empty and
// unticked. A line that cannot be applied is passed over and described in
// `problems`; the rest is still read.
void LeggiCfg(const SettingsEntries& entries, const std::string& fileName, std::vector<std::string>& problems);

}  // namespace scovadoc
