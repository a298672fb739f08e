// Plain-text search throughput: the engine searches a large generated text
// file (Italian prose, no match) for a phrase, with and without letter case,
// and reports MB/s. bench/text_vs_grep.sh runs it beside grep and ripgrep.
//
//   text_search_bench [--text_file=PATH] [--text_megabytes=N]
//                     [--sensitive_phrase=TEXT] [--insensitive_phrase=TEXT] [benchmark flags]
//
// The file is generated (deterministically) when PATH does not exist yet, and
// reused otherwise; without --text_file a temporary file is made and removed.
// A phrase that occurs in the file makes the benchmark fail.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Ricerche.h"

namespace {

using scovadoc::TRicerche;

// Never occurs in the generated text: "zafferano" is not among its words.
std::string gSensitivePhrase = "Relazione tecnica sullo zafferano";
// Equal to gSensitivePhrase apart from letter case. relazione, tecnica and sullo are all in
// kWords, so only the last word keeps either phrase out of the text.
std::string gInsensitivePhrase = "relazione TECNICA sullo Zafferano";

// Empty unless --text_file sets it; main then puts a temporary name here.
std::string gPath;
// Decimal megabytes: the default 100 asks for 100,000,000 bytes.
size_t gMegabytes = 100;
// The real size from stat, used for throughput. It differs from the requested size because
// generation stops only on whole words.
int64_t gFileSize = 0;

// Common Italian words, the most frequent first; words are drawn with a
// Zipf-like weight, so short function words dominate as in real prose.
const char* const kWords[] = {
    "di",          "e",          "il",          "la",          "che",         "a",          "per",
    "in",          "un",         "è",           "non",         "del",         "della",      "i",
    "le",          "si",         "con",         "una",         "da",          "al",         "dei",
    "sono",        "nel",        "alla",        "anche",       "più",         "come",       "gli",
    "ma",          "delle",      "lo",          "questo",      "se",          "ha",         "o",
    "nella",       "suo",        "dal",         "sua",         "tra",         "stato",      "essere",
    "già",         "può",        "così",        "perché",      "quando",      "dopo",       "ogni",
    "anno",        "anni",       "tutti",       "molto",       "prima",       "fino",       "secondo",
    "comune",      "relazione",  "progetto",    "documento",   "sviluppo",    "attività",   "società",
    "qualità",     "lavoro",     "consiglio",   "delibera",    "approvato",   "bilancio",   "previsione",
    "spese",       "entrate",    "servizio",    "cittadini",   "ufficio",     "regione",    "provincia",
    "territorio",  "ambiente",   "scuola",      "università",  "ricerca",     "risultati",  "analisi",
    "campione",    "laboratorio", "misura",     "valore",      "mese",        "giorno",     "settimana",
    "riunione",    "verbale",    "presidente",  "assessore",   "perciò",      "però",       "articolo",
    "comma",       "legge",      "decreto",     "norma",       "procedura",   "domanda",    "risposta",
    "tecnico",     "tecnica",    "economico",   "finanziario", "sociale",     "culturale",  "storico",
    "nuovo",       "nuova",      "città",       "paese",       "governo",     "parte",      "tempo",
    "casa",        "vita",       "modo",        "caso",        "punto",       "numero",     "gruppo",
    "sistema",     "problema",   "questione",   "situazione",  "condizioni",  "interventi", "misure",
    "risorse",     "dati",       "informazioni", "comunicazione", "amministrazione", "direzione", "gestione",
    "organizzazione", "formazione", "produzione", "popolazione", "partecipazione", "valutazione", "commissione",
    "sulla",       "sullo",      "sui",         "negli",       "nelle",       "dalla",      "dagli",
    "verso",       "senza",      "contro",      "durante",     "mediante",    "presso",     "oltre",
    "inoltre",     "tuttavia",   "infatti",     "quindi",      "pertanto",    "mentre",     "invece",
    "necessario",  "possibile",  "importante",  "generale",    "nazionale",   "regionale",  "locale",
    "pubblico",    "pubblica",   "privato",     "europeo",     "italiano",    "italiana",   "principale",
    "realizzazione", "manutenzione", "costruzione", "approvazione", "richiesta", "proposta", "previsto",
    "prevista",    "relativo",   "relativa",    "seguente",    "precedente",  "successivo", "ulteriore",
    "verifica",    "controllo",  "sicurezza",   "salute",      "lavori",      "opere",      "strada",
    "edificio",    "impianto",   "area",        "zona",        "sede",        "ente",       "azienda",
    "impresa",     "contratto",  "accordo",     "piano",       "programma",   "obiettivo",  "obiettivi",
    "attuazione",  "utilizzo",   "costo",       "costi",       "euro",        "importo",    "somma",
    "pagamento",   "fattura",    "ordine",      "elenco",      "allegato",    "tabella",    "pagina",
    "capitolo",    "paragrafo",  "sezione",     "esempio",     "metodo",      "modello",    "struttura",
};
constexpr size_t kWordCount = sizeof kWords / sizeof *kWords;

// Writes about `bytes` of prose: sentences of 5 to 30 words, lines wrapped
// at 60 to 90 columns, paragraphs of 2 to 12 lines with a blank line between.
bool GenerateText(const std::string& path, size_t bytes) {
  std::vector<double> weights(kWordCount);
  // Weight 1/(i+3) gives a Zipf-like fall-off: "di" is drawn 4/3 as often as "e", and about 20
  // times (61/3) as often as the 59th word. The fixed seed makes the text repeat from run to run.
  for (size_t i = 0; i < kWordCount; ++i) weights[i] = 1.0 / static_cast<double>(i + 3);
  std::mt19937 rng(20240611);
  std::discrete_distribution<size_t> word(weights.begin(), weights.end());

  // Writing PATH.part and renaming at the end means an interrupted run never leaves a short file
  // under PATH, which main would reuse.
  const std::string temp = path + ".part";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  std::string text, line;
  size_t written = 0;
  size_t width = 75;
  int linesInParagraph = 0, paragraphLines = 6;
  int sentenceLeft = 0;
  // Moves the line into the buffer and draws the next width, 60 to 90. After paragraphLines lines
  // it adds a blank line and draws a new length of 2 to 12.
  auto endLine = [&]() {
    text += line;
    text += '\n';
    line.clear();
    width = 60 + rng() % 31;
    if (++linesInParagraph >= paragraphLines) {
      text += '\n';
      linesInParagraph = 0;
      paragraphLines = 2 + static_cast<int>(rng() % 11);
    }
  };
  // The pending line is not counted, so the file ends up to one line past `bytes`.
  while (written + text.size() < bytes) {
    std::string w = kWords[word(rng)];
    // A new sentence gets 5 to 30 words; only an ASCII first letter is capitalized, so a sentence
    // opening with "è" stays lower case.
    if (sentenceLeft == 0) {
      sentenceLeft = 5 + static_cast<int>(rng() % 26);
      if (w[0] >= 'a' && w[0] <= 'z') w[0] = static_cast<char>(w[0] - 32);
    }
    // The last word ends with ';' one time in eight, otherwise '.'; any other word gets a comma
    // one time in twelve.
    if (--sentenceLeft == 0)
      w += rng() % 8 == 0 ? ";" : ".";
    else if (rng() % 12 == 0)
      w += ",";
    // A word that would pass the width starts a new line. A lone word longer than the width still
    // stays on its line.
    if (!line.empty() && line.size() + 1 + w.size() > width) endLine();
    if (!line.empty()) line += ' ';
    line += w;
    // Flushing at 1 MiB keeps memory bounded however large the file is.
    if (text.size() >= (1 << 20)) {
      if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) break;
      written += text.size();
      text.clear();
    }
  }
  text += line + '\n';
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // On any write, close or rename failure the partial file is removed and false is returned.
  if (std::fclose(f) != 0 || !ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

void Search(benchmark::State& state, const std::string& phrase, bool caseSensitive) {
  // Set up once outside the timed loop, so only RicercaPerEstensione is measured.
  TRicerche r;
  r.CaseSensitive = caseSensitive;
  r.SetSearchText(phrase);
  for (auto _ : state) {
    r.RicercaPerEstensione(gPath, "1");
    if (r.ResultCode != scovadoc::kNotFound) state.SkipWithError(("unexpected result: " + r.Message).c_str());
  }
  // Each iteration counts the whole file, which Google Benchmark turns into the bytes-per-second
  // column.
  state.SetBytesProcessed(state.iterations() * gFileSize);
}

void BM_TextCaseSensitive(benchmark::State& state) { Search(state, gSensitivePhrase, true); }
void BM_TextCaseInsensitive(benchmark::State& state) { Search(state, gInsensitivePhrase, false); }

// Wall time: the script compares it with the wall time of grep and ripgrep.
BENCHMARK(BM_TextCaseSensitive)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextCaseInsensitive)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  // Known flags are taken out before Google Benchmark sees the rest. strtoul gives 0 for a
  // non-number, which generates a file holding a single newline.
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("--text_file="))
      gPath = arg.substr(std::strlen("--text_file="));
    else if (arg.starts_with("--sensitive_phrase="))
      gSensitivePhrase = arg.substr(std::strlen("--sensitive_phrase="));
    else if (arg.starts_with("--insensitive_phrase="))
      gInsensitivePhrase = arg.substr(std::strlen("--insensitive_phrase="));
    else if (arg.starts_with("--text_megabytes="))
      gMegabytes = std::strtoul(arg.c_str() + std::strlen("--text_megabytes="), nullptr, 10);
    else
      rest.push_back(argv[i]);
  }
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;

  const bool temporary = gPath.empty();
  if (temporary) {
    char pattern[] = "/tmp/text-bench-XXXXXX.txt";
    // mkstemps keeps the four-byte ".txt" suffix. The file is closed and unlinked at once, so only
    // the unique name remains and the stat below fails, making GenerateText create it.
    const int fd = ::mkstemps(pattern, 4);
    if (fd < 0) return 1;
    ::close(fd);
    ::unlink(pattern);
    gPath = pattern;
  }
  struct stat st {};
  // An existing file is reused whatever its size or content, so --text_megabytes applies only when
  // the file is first generated.
  if (::stat(gPath.c_str(), &st) != 0) {
    if (!GenerateText(gPath, gMegabytes * 1000 * 1000)) {
      std::fprintf(stderr, "cannot write %s\n", gPath.c_str());
      return 1;
    }
    ::stat(gPath.c_str(), &st);
  }
  gFileSize = st.st_size;
  std::fprintf(stderr, "text file: %s, %.1f MB\n", gPath.c_str(), gFileSize / 1e6);

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Only a temporary file is removed; a file named with --text_file stays for later runs.
  if (temporary) std::remove(gPath.c_str());
  return 0;
}
