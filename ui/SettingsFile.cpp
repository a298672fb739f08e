/*
 * Saves and restores the values of registered controls as lines made of a tag plus a value, where
 * the tag is the control's object name in square brackets. SettingsLines turns each control into
 * lines, and SalvaCfg joins them with CR LF and writes them atomically. LeggiCfg clears combo
 * lists and check groups, then applies each line to the first control whose tag starts it.
 * SettingsFileName chooses the per-user file, falling back to a configuration folder and taking
 * over an older shared file.
 */
#include "SettingsFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "AtomicFile.h"
#include "CheckGroup.h"
#include "ProgramPaths.h"

namespace scovadoc {
namespace {

std::string Tag(const QWidget* control) { return "[" + control->objectName().toStdString() + "]"; }
std::string Str(const QString& s) { return s.toStdString(); }

bool SameIgnoringCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// XDG_CONFIG_HOME wins, then HOME plus .config, then /tmp; an empty variable counts as unset.
std::string ConfigFolder() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::string(home) + "/.config";
  else
    base = "/tmp";
  return base + "/scovadoc/";
}

// Accepts 0 as false, any other whole number with at most a leading minus as true, and true or
// false in any letter case. Anything else returns false and leaves result untouched. Example: -1,
// as written for a ticked box, reads as true.
bool ReadBoolean(const std::string& value, bool& result) {
  if (value == "0") return result = false, true;
  if (!value.empty() && value.find_first_not_of("-0123456789") == std::string::npos &&
      value.find('-', 1) == std::string::npos && value != "-")
    return result = true, true;
  const QString word = QString::fromStdString(value);
  if (SameIgnoringCase(word, "true")) return result = true, true;
  if (SameIgnoringCase(word, "false")) return result = false, true;
  return false;
}

}  // namespace

std::string SettingsFileName(const std::string& programFolder, const std::string& loginName, bool siteMode) {
  std::string folder = programFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  // A program started under its pending-update name uses the same file.
  const std::string base = "scovadoc";
  const std::string older = folder + base + ".Cfg";
  // The older file's path comes from the program folder before any fallback, so it is found even
  // when the new file goes elsewhere.
  if (folder.empty() || ::access(folder.c_str(), W_OK) != 0) {
    folder = ConfigFolder();
    std::filesystem::create_directories(folder);
  }
  const std::string name = folder + base + "_" + loginName + ".cfg";
  std::error_code ec;
  if (std::filesystem::is_regular_file(older, ec)) {
    if (!siteMode) std::filesystem::remove(name, ec);
    // The older file is deleted only after a successful copy, and the copy keeps the older file's
    // modification time.
    if (std::filesystem::copy_file(older, name, std::filesystem::copy_options::overwrite_existing, ec)) {
      std::filesystem::last_write_time(name, std::filesystem::last_write_time(older, ec), ec);
      std::filesystem::remove(older, ec);
    }
  }
  return name;
}

std::vector<std::string> SettingsLines(const SettingsEntries& entries) {
  std::vector<std::string> lines;
  for (QWidget* control : entries) {
    const std::string tag = Tag(control);
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
      const QString text = combo->currentText();
      bool listed = false;
      for (int i = 0; i < combo->count(); ++i) listed = listed || SameIgnoringCase(combo->itemText(i), text);
      // A typed value that is not in the list goes first; reading selects item 0, so it comes back
      // as the current text. Blank text, or text matching an item regardless of case, adds no
      // extra line.
      if (!text.trimmed().isEmpty() && !listed) lines.push_back(tag + Str(text));
      for (int i = 0; i < combo->count(); ++i) lines.push_back(tag + Str(combo->itemText(i)));
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      lines.push_back(tag + Str(edit->text()));
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
      // Ticked boxes are written as -1, which ReadBoolean reads back as true.
      lines.push_back(tag + (box->isChecked() ? "-1" : "0"));
    } else if (auto* radio = qobject_cast<QRadioButton*>(control)) {
      lines.push_back(tag + (radio->isChecked() ? "-1" : "0"));
    } else if (auto* group = qobject_cast<CheckGroup*>(control)) {
      for (int i = 0; i < group->Count(); ++i)
        if (group->Checked(i)) lines.push_back(tag + Str(group->ItemText(i)));
    }
  }
  return lines;
}

bool SalvaCfg(const SettingsEntries& entries, const std::string& fileName, std::string& error) {
  std::string text;
  for (const std::string& line : SettingsLines(entries)) text += line + "\r\n";
  return WriteFileAtomically(fileName, text, error);
}

void LeggiCfg(const SettingsEntries& entries, const std::string& fileName, std::vector<std::string>& problems) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    // A missing file is not a problem and leaves the controls as they are; a file that exists but
    // cannot be opened is reported.
    if (std::filesystem::exists(fileName)) problems.push_back("Impossibile leggere il file \"" + fileName + "\"");
    return;
  }
  for (QWidget* control : entries) {
    if (auto* combo = qobject_cast<QComboBox*>(control)) combo->clear();
    if (auto* group = qobject_cast<CheckGroup*>(control)) group->SetAllChecked(false);
  }
  std::string line;
  int number = 0;
  // Lines end in CR LF; getline leaves the CR, which the trimming removes.
  while (std::getline(in, line)) {
    ++number;
    size_t b = 0, e = line.size();
    while (b < e && static_cast<unsigned char>(line[b]) < 33) ++b;
    while (e > b && static_cast<unsigned char>(line[e - 1]) < 33) --e;
    line = line.substr(b, e - b);
    if (line.empty()) continue;
    for (QWidget* control : entries) {
      const std::string tag = Tag(control);
      // The closing bracket stops one name matching a longer one: the tag [a] does not start the
      // line [ab]x.
      if (line.compare(0, tag.size(), tag) != 0) continue;
      const std::string raw = line.substr(tag.size());
      const QString value = QString::fromStdString(raw);
      if (auto* combo = qobject_cast<QComboBox*>(control)) {
        bool listed = false;
        for (int i = 0; i < combo->count(); ++i) listed = listed || SameIgnoringCase(combo->itemText(i), value);
        if (!listed) combo->addItem(value);
        // Each combo line selects item 0 again, so the first value read for a combo stays the
        // current one.
        combo->setCurrentIndex(0);
      } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(value);
      } else if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
        bool ticked = false;
        if (!ReadBoolean(raw, ticked))
          problems.push_back("riga " + std::to_string(number) + ": \"" + raw + "\" is not a valid boolean.");
        else
          static_cast<QAbstractButton*>(control)->setChecked(ticked);
      } else if (auto* group = qobject_cast<CheckGroup*>(control)) {
        for (int i = 0; i < group->Count(); ++i)
          if (SameIgnoringCase(group->ItemText(i), value)) group->SetChecked(i, true);
      }
      break;
    }
  }
}

}  // namespace scovadoc
