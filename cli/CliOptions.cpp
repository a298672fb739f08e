/*
 * Turns the command line into CliOptions with CLI11. Options and flags first fill local strings
 * and booleans. Only after a successful parse are the lists split, the directories joined, the
 * negated flags inverted, and the format and sort names mapped to an enum and a column. When the
 * program should stop instead, it returns nullopt and sets exitCode.
 */
#include "CliOptions.h"

#include <CLI/CLI.hpp>

#include <map>

namespace scovadoc {

std::optional<CliOptions> ParseCommandLine(int argc, char** argv, int& exitCode) {
  CliOptions o;
  CLI::App app{
      "Cerca un testo nei documenti OpenDocument, PDF e di testo sotto una o più directory.\n"
      "Stampa i documenti che lo contengono; su standard error i documenti che non è stato\n"
      "possibile esaminare e la riga di riepilogo.\n\n"
      "Esito: 0 trovato almeno un documento, 1 nessuno trovato, 2 richiesta rifiutata o\n"
      "documenti non esaminabili, 130 ricerca interrotta (Ctrl+C).",
      "scovadoc-cli"};
  app.set_version_flag("-V,--version", "scovadoc-cli 2.1.0.0", "Mostra la versione ed esce");
  app.set_help_flag("-h,--help", "Mostra questo aiuto ed esce");

  std::vector<std::string> directories;
  std::string extensions, analysisTypes, format = "paths", sort = "none";
  bool allWords = false, anyWord = false, noSubdirs = false, noTidy = false;
  app.add_option("TEXT", o.SearchText, "Il testo da cercare");
  app.add_option("DIRECTORIES", directories,
                 "Le directory di partenza (più directory: separate da \";\" o come argomenti distinti)");
  app.add_option("-m,--mask", o.Mask, "Maschera dei nomi dei file, senza estensione (* e ?)")->capture_default_str();
  app.add_option("-e,--ext", extensions, "Estensioni da cercare, separate da virgole (es. .odt,.pdf); "
                                         "predefinite: tutte quelle offerte");
  app.add_flag("--no-subdirs", noSubdirs, "Non cercare nelle sottodirectory");
  app.add_flag("-c,--case-sensitive", o.CaseSensitive, "Confronta maiuscole/minuscole");
  app.add_flag("-w,--whole-words", o.WholeWords, "Solo parole intere (con la ricerca standard)");
  auto* all = app.add_flag("--all-words", allWords, "Tutte le parole del testo, in qualsiasi ordine");
  auto* any = app.add_flag("--any-word", anyWord, "Almeno una parola del testo");
  // Giving both --all-words and --any-word is a parse error, so the run ends with exit code 2.
  all->excludes(any);
  app.add_flag("--no-tidy", noTidy, "Non sistemare spazi doppi e tabulazioni nei documenti OpenDocument");
  app.add_option("-j,--jobs", o.Jobs, "Numero di ricerche contemporanee");
  app.add_flag("--analysis", o.Analysis, "Ottimizzazione analisi (solo presso il sito del cliente)");
  app.add_option("--analysis-types", analysisTypes,
                 "Tipologie di analisi da cercare, separate da virgole (codici o etichette)");
  app.add_option("--format", format, "Formato dell'elenco: paths, csv, table, report")
      ->check(CLI::IsMember({"paths", "csv", "table", "report"}))
      ->capture_default_str();
  app.add_option("--sort", sort, "Ordinamento: none, directory, name, type, date, size")
      ->check(CLI::IsMember({"none", "directory", "name", "type", "date", "size"}))
      ->capture_default_str();
  app.add_option("--config", o.ConfigFile, "File di impostazioni da usare al posto di scovadoc.ini");
  app.add_flag("--list-extensions", o.ListExtensions, "Elenca le estensioni offerte ed esce");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // app.exit prints the help, the version or the error. It returns 0 for -h and -V, which keep
    // exit code 0; every real parse error becomes 2.
    exitCode = app.exit(e) == 0 ? 0 : 2;
    return std::nullopt;
  }
  // The help is printed only when both the text and the directories are missing; either one alone
  // lets parsing go on.
  if (!o.ListExtensions && (o.SearchText.empty() && directories.empty())) {
    std::cerr << app.help();
    exitCode = 2;
    return std::nullopt;
  }
  // Several directory arguments are joined with ';', the same separator accepted inside one
  // argument, so "a" and "b;c" give "a;b;c".
  for (size_t i = 0; i < directories.size(); ++i) o.Directories += (i ? ";" : "") + directories[i];
  // Splits on commas and drops empty items, so ".odt,,.pdf," gives {".odt", ".pdf"} and an option
  // left empty gives an empty list.
  auto split = [](const std::string& list) {
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(list);
    while (std::getline(in, item, ','))
      if (!item.empty()) out.push_back(item);
    return out;
  };
  o.Extensions = split(extensions);
  o.AnalysisTypes = split(analysisTypes);
  o.AllWords = allWords;
  o.AnyWord = anyWord;
  o.SubDirectories = !noSubdirs;
  o.Tidy = !noTidy;
  // The IsMember checks already limit format and sort to these keys, and both defaults are keys
  // too, so at() cannot throw here.
  o.Format = std::map<std::string, OutputFormat>{{"paths", OutputFormat::Paths},
                                                 {"csv", OutputFormat::Csv},
                                                 {"table", OutputFormat::Table},
                                                 {"report", OutputFormat::Report}}
                 .at(format);
  // "none" maps to -1; the other names map to 0 to 4 in the order listed.
  o.SortColumn = std::map<std::string, int>{{"none", -1}, {"directory", 0}, {"name", 1},
                                            {"type", 2},  {"date", 3},      {"size", 4}}
                     .at(sort);
  return o;
}

}  // namespace scovadoc
