// What scovadoc-cli was asked to do, parsed from its arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace scovadoc {

enum class OutputFormat { Paths, Csv, Table, Report };

struct CliOptions {
  std::string SearchText;
  std::string Directories;               // ";"-separated, as the window takes them
  std::string Mask = "*";
  std::vector<std::string> Extensions;   // empty: every offered extension
  bool SubDirectories = true;
  bool CaseSensitive = false;
  bool WholeWords = false;
  bool AllWords = false;
  bool AnyWord = false;
  bool Tidy = true;
  int Jobs = 0;                          // 0: the default concurrency
  bool Analysis = false;
  std::vector<std::string> AnalysisTypes;
  OutputFormat Format = OutputFormat::Paths;
  int SortColumn = -1;                   // -1: the order in which searches finish
  std::string ConfigFile;
  bool ListExtensions = false;
};

// Parses the command line. Returns the options, or nothing after printing help,
// the version, or an error; `exitCode` then says how the program ends.
std::optional<CliOptions> ParseCommandLine(int argc, char** argv, int& exitCode);

}  // namespace scovadoc
