// The ODF search against zlib alone: a corpus of generated ODF packages (sizes
// like real documents, written with data descriptors as LibreOffice writes
// them) is searched for a phrase that never occurs, and the same content.xml
// entries are inflated by zlib without anything else. Prints documents per
// second for both and the ratio of their times.
//
//   odf_search_bench [--corpus_documents=N] [--corpus_seed=S] [benchmark flags]
#include <benchmark/benchmark.h>
#include <expat.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Ricerche.h"
#include "ZipBuilder.h"

namespace {

using scovadoc::TRicerche;

// One generated package. InflateCorpus reads CompressedSize bytes from DataOffset and inflates
// them into a buffer of exactly Size bytes, so all three must describe the same entry.
struct Document {
  std::string Path;
  uint64_t DataOffset = 0;  // where content.xml's deflate data starts
  size_t CompressedSize = 0;
  size_t Size = 0;  // content.xml, uncompressed
};

// Owns the temporary folder of packages. The destructor uses the error_code overload of
// remove_all, so a failed removal is ignored instead of throwing from a destructor.
struct Corpus {
  std::filesystem::path Folder;
  std::vector<Document> Documents;
  size_t TotalContent = 0;
  size_t LargestContent = 0;
  ~Corpus() {
    std::error_code ec;
    if (!Folder.empty()) std::filesystem::remove_all(Folder, ec);
  }
};

// Defaults for --corpus_documents and --corpus_seed; main may overwrite both before MakeCorpus
// runs.
int gDocuments = 40;
unsigned gSeed = 2024;
// Points at main's local Corpus from just after MakeCorpus until the end of main; the benchmarks
// dereference it, so none may run before main sets it.
Corpus* gCorpus = nullptr;

const char* const kWords[] = {
    "la",        "il",         "di",        "che",         "e",          "un",          "una",       "per",
    "del",       "della",      "nel",       "con",         "non",        "sono",        "città",     "perché",
    "comune",    "relazione",  "progetto",  "documento",   "sviluppo",   "attività",    "società",   "qualità",
    "lavoro",    "consiglio",  "delibera",  "approvato",   "bilancio",   "previsione",  "spese",     "entrate",
    "servizio",  "cittadini",  "ufficio",   "regione",     "provincia",  "territorio",  "ambiente",  "scuola",
    "università", "ricerca",   "risultati", "analisi",     "campione",   "laboratorio", "misura",    "valore",
    "anno",      "mese",       "giorno",    "settimana",   "riunione",   "verbale",     "presidente", "assessore",
    "è",         "più",        "già",       "può",         "così",       "perciò",      "però",      "fino",
    "secondo",   "articolo",   "comma",     "legge",       "decreto",    "norma",       "procedura", "domanda",
    "risposta",  "tecnico",    "economico", "finanziario", "sociale",    "culturale",   "storico",   "nuovo",
};
constexpr size_t kWordCount = sizeof kWords / sizeof *kWords;

// Draws 6 to 22 words uniformly. toupper changes only an ASCII first byte, so a sentence opening
// with "è" keeps its case. About one sentence in seven ends with "; ", the rest with ". ".
std::string Sentence(std::mt19937& rng) {
  std::uniform_int_distribution<size_t> word(0, kWordCount - 1);
  std::uniform_int_distribution<int> length(6, 22);
  std::string s;
  const int n = length(rng);
  for (int i = 0; i < n; ++i) {
    if (i > 0) s += ' ';
    s += kWords[word(rng)];
  }
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s + (rng() % 7 == 0 ? "; " : ". ");
}

// A text document's paragraph, with the markup LibreOffice puts inside one.
std::string Paragraph(std::mt19937& rng) {
  // P1 to P9 match the nine paragraph styles that Content declares.
  std::string p = "<text:p text:style-name=\"P" + std::to_string(rng() % 9 + 1) + "\">";
  const int sentences = static_cast<int>(rng() % 6) + 1;
  for (int i = 0; i < sentences; ++i) {
    // Of ten values, 0 to 4 each add one kind of inline markup and the other five leave the
    // sentence bare, so about half the sentences carry markup.
    switch (rng() % 10) {
      case 0: p += "<text:span text:style-name=\"T1\">" + Sentence(rng) + "</text:span>"; break;
      case 1: p += Sentence(rng) + "<text:s text:c=\"2\"/>"; break;
      case 2: p += Sentence(rng) + "<text:tab/>"; break;
      case 3: p += Sentence(rng) + "<text:line-break/>"; break;
      case 4: p += "<text:a xlink:type=\"simple\" xlink:href=\"https://www.example.org/\">" + Sentence(rng) + "</text:a>"; break;
      default: p += Sentence(rng); break;
    }
  }
  return p + "</text:p>";
}

std::string Cell(std::mt19937& rng) {
  // About one cell in three is numeric: value / 100 and value % 100 are joined by a comma, so
  // 12345 shows as "123,45"; the rest hold two random words.
  if (rng() % 3 == 0) {
    const int value = static_cast<int>(rng() % 100000);
    return "<table:table-cell office:value-type=\"float\" office:value=\"" + std::to_string(value) +
           "\" calcext:value-type=\"float\"><text:p>" + std::to_string(value / 100) + "," +
           std::to_string(value % 100) + "</text:p></table:table-cell>";
  }
  std::uniform_int_distribution<size_t> word(0, kWordCount - 1);
  return "<table:table-cell office:value-type=\"string\" calcext:value-type=\"string\"><text:p>" +
         std::string(kWords[word(rng)]) + " " + kWords[word(rng)] + "</text:p></table:table-cell>";
}

// content.xml of about `size` bytes: a text document, or a spreadsheet.
std::string Content(std::mt19937& rng, size_t size, bool spreadsheet) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" office:version=\"1.3\">"
      "<office:automatic-styles>";
  for (int i = 1; i <= 9; ++i)
    xml += "<style:style style:name=\"P" + std::to_string(i) +
           "\" style:family=\"paragraph\" style:parent-style-name=\"Standard\"><style:text-properties "
           "fo:font-size=\"12pt\"/></style:style>";
  xml += "</office:automatic-styles><office:body>";
  xml += spreadsheet ? "<office:spreadsheet>" : "<office:text>";
  int paragraphs = 0;
  // The header and styles count toward `size`, and the loop stops only once the text has reached
  // it. The result therefore overshoots by up to one row or paragraph, plus any heading or table
  // that falls due.
  while (xml.size() < size) {
    if (spreadsheet) {
      xml += "<table:table-row table:style-name=\"ro1\">";
      for (int c = 0; c < 8; ++c) xml += Cell(rng);
      xml += "</table:table-row>";
      continue;
    }
    // The counter advances only for text documents. Every 12th paragraph is preceded by a heading
    // and every 40th by a 5 by 4 table, so paragraph 120 gets both.
    if (++paragraphs % 12 == 0)
      xml += "<text:h text:style-name=\"Heading_20_1\" text:outline-level=\"1\">" + Sentence(rng) + "</text:h>";
    if (paragraphs % 40 == 0) {
      xml += "<table:table table:name=\"Tabella\">";
      for (int r = 0; r < 5; ++r) {
        xml += "<table:table-row>";
        for (int c = 0; c < 4; ++c) xml += Cell(rng);
        xml += "</table:table-row>";
      }
      xml += "</table:table>";
    }
    xml += Paragraph(rng);
  }
  xml += spreadsheet ? "</office:spreadsheet>" : "</office:text>";
  return xml + "</office:body></office:document-content>";
}

void MakeCorpus(Corpus& corpus) {
  char pattern[] = "/tmp/odf-bench-XXXXXX";
  // mkdtemp rewrites the XXXXXX in place, hence the writable array; without a folder nothing can
  // run.
  if (!::mkdtemp(pattern)) std::abort();
  corpus.Folder = pattern;
  std::mt19937 rng(gSeed);
  // Sizes spread evenly on a log scale from 4 KB to 4 MB, as a folder of
  // office documents holds many small ones and a few big ones.
  std::uniform_real_distribution<double> logSize(std::log(4e3), std::log(4e6));
  for (int i = 0; i < gDocuments; ++i) {
    // Exponentiating a uniform logarithm makes sizes log-uniform. Half the documents fall below
    // sqrt(4e3 × 4e6) ≈ 126,491 bytes, and each decade (4–40 KB, 40–400 KB, 0.4–4 MB) gets about a
    // third.
    const size_t size = static_cast<size_t>(std::exp(logSize(rng)));
    // i % 4 == 3 makes documents 3, 7, 11 and so on spreadsheets: ten of the default forty.
    const std::string content = Content(rng, size, i % 4 == 3);

    scovadoc::test::ZipEntrySpec mimetype;
    mimetype.Name = "mimetype";
    mimetype.Data = "application/vnd.oasis.opendocument.text";
    mimetype.Method = 0;
    scovadoc::test::ZipEntrySpec entry;
    entry.Name = "content.xml";
    entry.Data = content;
    // Deflating here makes the compressed size known for the Document record below.
    entry.Compressed = scovadoc::test::Deflate(content);
    entry.DataDescriptor = true;
    scovadoc::test::ZipEntrySpec styles;
    styles.Name = "styles.xml";
    styles.Data = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-styles/>";
    styles.DataDescriptor = true;
    scovadoc::test::ZipEntrySpec manifest;
    manifest.Name = "META-INF/manifest.xml";
    manifest.Data = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest/>";
    manifest.DataDescriptor = true;
    const std::string bytes = scovadoc::test::BuildZip({mimetype, entry, styles, manifest});

    Document d;
    d.Path = (corpus.Folder / ("documento" + std::to_string(i) + ".odt")).string();
    // In a ZIP, an entry's local header comes before its data and before the central directory.
    // The first "content.xml" is therefore that header's name, and InflateCorpus preads from
    // exactly this offset.
    d.DataOffset = bytes.find("content.xml") + std::strlen("content.xml");  // no extra field follows the name
    d.CompressedSize = entry.Compressed->size();
    d.Size = content.size();
    FILE* f = std::fopen(d.Path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) std::abort();
    corpus.TotalContent += d.Size;
    corpus.LargestContent = std::max(corpus.LargestContent, d.Size);
    corpus.Documents.push_back(std::move(d));
  }
}

// Only una, che, nel and non are in kWords; frase, corpus, compare and mai never are, so no
// generated document can contain this phrase.
const char* const kNeverFound = "una frase che nel corpus non compare mai";

void BM_FullSearch(benchmark::State& state) {
  for (auto _ : state) {
    for (const Document& d : gCorpus->Documents) {
      // A fresh TRicerche per document inside the timed loop puts its setup into the measured
      // time.
      TRicerche r;
      r.TidySpaces = true;
      r.SetSearchText(kNeverFound);
      r.RicercaPerEstensione(d.Path, "1");
      // Any ResultCode other than 1 marks the benchmark as failed rather than timing it.
      if (r.ResultCode != 1) state.SkipWithError(("unexpected result for " + d.Path).c_str());
    }
  }
  // Items are documents and bytes are uncompressed content.xml bytes, as in InflateCorpus, so the
  // per-iteration times compare directly.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(gCorpus->Documents.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(gCorpus->TotalContent));
}

// zlib alone: read each document's compressed content.xml and inflate it.
// With `parse`, expat also parses it without any handler: the least that a
// search through expat can cost.
void InflateCorpus(benchmark::State& state, bool parse) {
  z_stream s{};
  // One stream serves every document through inflateReset. Negative window bits select raw
  // deflate, because a ZIP entry holds no zlib header or trailer.
  if (inflateInit2(&s, -MAX_WBITS) != Z_OK) std::abort();
  std::vector<unsigned char> in, out;
  for (auto _ : state) {
    for (const Document& d : gCorpus->Documents) {
      // Opening and reading the file on every iteration keeps file access inside the timed work.
      const int fd = ::open(d.Path.c_str(), O_RDONLY | O_CLOEXEC);
      in.resize(d.CompressedSize);
      if (fd < 0 || ::pread(fd, in.data(), in.size(), static_cast<off_t>(d.DataOffset)) != ssize_t(in.size()))
        std::abort();
      ::close(fd);
      out.resize(d.Size);
      inflateReset(&s);
      s.next_in = in.data();
      s.avail_in = static_cast<uInt>(in.size());
      s.next_out = out.data();
      s.avail_out = static_cast<uInt>(out.size());
      // The whole entry inflates in one Z_FINISH call into a buffer of exactly its size; a short
      // buffer or corrupt data yields something other than Z_STREAM_END.
      if (inflate(&s, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate failed");
      benchmark::DoNotOptimize(out.data());
      if (parse) {
        // A new parser with no handlers for each document, fed the whole buffer as the final
        // chunk.
        XML_Parser parser = XML_ParserCreate(nullptr);
        if (XML_Parse(parser, reinterpret_cast<const char*>(out.data()), static_cast<int>(out.size()), XML_TRUE) !=
            XML_STATUS_OK)
          state.SkipWithError("XML error");
        XML_ParserFree(parser);
      }
    }
  }
  inflateEnd(&s);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(gCorpus->Documents.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(gCorpus->TotalContent));
}

void BM_InflateOnly(benchmark::State& state) { InflateCorpus(state, false); }
void BM_InflateAndBareExpat(benchmark::State& state) { InflateCorpus(state, true); }

BENCHMARK(BM_FullSearch)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_InflateOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_InflateAndBareExpat)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps the real and CPU time per iteration of each benchmark, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Times {
    double Real = 0, Cpu = 0;
  };
  std::map<std::string, Times> ByName;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Aggregate rows such as means are skipped. Cutting the name at the first '/' drops suffixes
      // like min_time, so the keys become the bare function names that main looks up.
      if (run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.benchmark_name();
      ByName[name.substr(0, name.find('/'))] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  // argv[0] and every other flag go into rest for Google Benchmark. atoi gives 0 for a malformed
  // number, so --corpus_documents=x builds an empty corpus.
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("--corpus_documents="))
      gDocuments = std::atoi(arg.c_str() + std::strlen("--corpus_documents="));
    else if (arg.starts_with("--corpus_seed="))
      gSeed = static_cast<unsigned>(std::atoi(arg.c_str() + std::strlen("--corpus_seed=")));
    else
      rest.push_back(argv[i]);
  }
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;

  Corpus corpus;
  MakeCorpus(corpus);
  // Set before any benchmark runs; the corpus outlives them all and deletes its files only when
  // main returns.
  gCorpus = &corpus;
  std::printf("corpus: %zu documents, content.xml %.1f MB in all, largest %.1f MB\n", corpus.Documents.size(),
              corpus.TotalContent / 1e6, corpus.LargestContent / 1e6);

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // CPU time is the fairer measure on a machine shared with other work; real
  // time is printed beside it.
  const auto full = reporter.ByName["BM_FullSearch"];
  const auto inflateOnly = reporter.ByName["BM_InflateOnly"];
  const auto bareExpat = reporter.ByName["BM_InflateAndBareExpat"];
  // 1.50 means the full search took half as long again as inflating alone, e.g. 30 ms against 20
  // ms per pass.
  if (full.Cpu > 0 && inflateOnly.Cpu > 0)
    std::printf("full search / inflate only:          %.2f CPU, %.2f real (goal: at most 1.50)\n",
                full.Cpu / inflateOnly.Cpu, full.Real / inflateOnly.Real);
  if (bareExpat.Cpu > 0 && inflateOnly.Cpu > 0)
    std::printf("inflate + bare expat / inflate only: %.2f CPU, %.2f real (the least a search through expat costs)\n",
                bareExpat.Cpu / inflateOnly.Cpu, bareExpat.Real / inflateOnly.Real);
  benchmark::Shutdown();
  return 0;
}
