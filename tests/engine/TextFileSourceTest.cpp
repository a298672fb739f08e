#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

#include "Ricerche.h"
#include "TestSupport.h"
#include "Utf8.h"

namespace scovadoc {
namespace {

struct Options {
  bool standard = true, allWords = false, anyWord = false, caseSensitive = false, wholeWords = false;
};

int Search(const std::string& path, const std::string& text, Options o = {}) {
  TRicerche r;
  r.StandardSearch = o.standard;
  r.AllWords = o.allWords;
  r.AnyWord = o.anyWord;
  r.CaseSensitive = o.caseSensitive;
  r.WholeWords = o.wholeWords;
  r.SetSearchText(text);
  r.RicercaPerEstensione(path, "1");
  EXPECT_EQ(r.Title, "");
  return r.ResultCode;
}

constexpr Options kWhole{.wholeWords = true};
constexpr Options kAll{.standard = false, .allWords = true};

TEST(SearchTextFile, EveryLineEndGivesTheSameAnswers) {
  const struct {
    const char* text;
    Options options;
    int code;
  } cases[] = {
      {"abcdef", {}, 0},                 // lines are adjacent
      {"abc def", {}, 1},                // a line end is no space
      {"abcdef", kWhole, 1},             // with whole words a LF stands between lines
      {"def apre", kWhole, 0},           // a line start after a letter is a word start
      {"finisce con abc", kWhole, 0},    // and a line end a word end
      {"città è grande", {}, 0},
      {"CITTÀ", {}, 1},                  // à does not fold
      {"perché sì", kWhole, 0},          // the end of the file
      {"prima riga ultima", kAll, 0},    // words on different lines
      {"prima assente", kAll, 1},
  };
  for (const char* file : {"lines-lf.txt", "lines-crlf.txt", "lines-cr.txt", "no-final-eol.txt"})
    for (const auto& c : cases) EXPECT_EQ(Search(test::Fixture("text/") + file, c.text, c.options), c.code) << file << ": " << c.text;
}

TEST(SearchTextFile, AwkwardBytes) {
  EXPECT_EQ(Search(test::Fixture("text/latin1.txt"), "citt\xE0 di"), 0) << "invalid UTF-8 compares as '?'";
  EXPECT_EQ(Search(test::Fixture("text/latin1.txt"), "citt? di"), 0);
  EXPECT_EQ(Search(test::Fixture("text/nul-byte.txt"), "seconda parte della riga"), 0);
  EXPECT_EQ(Search(test::Fixture("text/nul-byte.txt"), "rigariga"), 0);
  EXPECT_EQ(Search(test::Fixture("text/long-line.txt"), "parola16700 TRAGUARDO", kWhole), 0);
  EXPECT_EQ(Search(test::Fixture("text/long-line.txt"), "parola16701"), 1);
  EXPECT_EQ(Search(test::Fixture("text/bom-utf8.txt"), "Inizio del file"), 0);
  EXPECT_EQ(Search(test::Fixture("text/NOTE.TXT"), "promemoria", kWhole), 0);
  EXPECT_EQ(Search(test::Fixture("text/empty.txt"), "x"), 1);
}

TEST(SearchTextFile, LineEndsAndPhrasesCutByTheReadBlocks) {
  test::TempDir dir;
  const size_t block = 1 << 20;
  // "abc" ends the first block, "def" starts the second: adjacent lines.
  std::string bytes(block - 4, 'x');
  bytes += "\nabc\ndef\n";
  test::WriteFile(dir / "cut.txt", bytes);
  EXPECT_EQ(Search(dir / "cut.txt", "abcdef"), 0);
  // A CR LF split by the block boundary is one line end, not an empty line.
  bytes.assign(block - 1, 'y');
  bytes += "\r\nfine";
  test::WriteFile(dir / "crlf.txt", bytes);
  EXPECT_EQ(Search(dir / "crlf.txt", "yfine"), 0);
}

TEST(SearchTextFile, UnreadableFilesGiveCode2) {
  test::TempDir dir;
  EXPECT_EQ(Search(dir / "missing.txt", "x"), 2);
  std::filesystem::create_directory(dir / "folder.txt");
  EXPECT_EQ(Search(dir / "folder.txt", "x"), 2);
  ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
  EXPECT_EQ(Search(dir / "pipe.txt", "x"), 2) << "a FIFO must not hang the search";
}

// The line-at-a-time algorithm, written as plainly as possible: the block-wise
// reader must give the same answer on any bytes.
int Reference(const std::string& bytes, const std::string& text, Options o) {
  TextMatcher m;
  m.StandardSearch = o.standard, m.AllWords = o.allWords, m.AnyWord = o.anyWord;
  m.CaseSensitive = o.caseSensitive, m.WholeWords = o.wholeWords;
  m.SetSearchText(text);
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n') {
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
    } else {
      line += bytes[i];
    }
  }
  if (!line.empty()) lines.push_back(line);
  std::string carried;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0 && m.WholeWordMatching) carried += '\n';
    carried += NormaliseUtf8(o.caseSensitive ? lines[i] : AsciiUpper(lines[i]));
    if (m.MatchText(carried, true)) return 0;
    m.TrimToTail(carried);
  }
  return 1;
}

TEST(SearchTextFile, AgreesWithTheLineByLineReferenceOnRandomFiles) {
  test::TempDir dir;
  std::mt19937 rng(20261215);
  const std::string alphabet[] = {"a", "b", "A", " ", ".", "\n", "\r", "\r\n", "\xC3", "\xA9", "\xC3\xA9", "\t"};
  const std::string phrases[] = {"ab", "a b", "ba.", "bA", "\xC3\xA9" "a", "a\xC3", "b\tb", "aab ba"};
  const Options options[] = {{}, kWhole, kAll, {.standard = false, .anyWord = true}, {.caseSensitive = true}};
  for (int round = 0; round < 12; ++round) {
    // Small files and ones that span several read blocks.
    const size_t size = round < 10 ? 50 + rng() % 400 : (1 << 20) + rng() % (3 << 20);
    std::string bytes;
    while (bytes.size() < size) bytes += alphabet[rng() % std::size(alphabet)];
    const std::string path = dir / ("r" + std::to_string(round) + ".txt");
    test::WriteFile(path, bytes);
    for (const auto& phrase : phrases)
      for (const auto& o : options)
        ASSERT_EQ(Search(path, phrase, o), Reference(bytes, phrase, o)) << "round " << round << " phrase " << phrase;
  }
}

}  // namespace
}  // namespace scovadoc
