/*
 * Runs whole searches through SearchRun over a temporary directory. It checks what reaches a
 * RecordingFrontEnd: the transcript of status texts, the found rows and the list of documents that
 * could not be searched. Tests replace the per-document search with Searcher and inject failures
 * through BeforeThreadStart. They also shorten or lengthen RetryDelay and stop the run from inside
 * a status callback. RequestedConcurrency is a global, so it is set before each test and put back
 * to 2 after it.
 */
#include "SearchRun.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <system_error>

#include "RecordingFrontEnd.h"
#include "TestSupport.h"
#include "ThreadPool.h"

namespace scovadoc {
namespace {

using test::Joined;

// Builds what a replaced Searcher returns, with only the result code and message set. Code 0 makes
// the file a found row, as the retry test shows.
DocumentOutcome Outcome(int code, std::string message = {}) {
  DocumentOutcome o;
  o.ResultCode = code;
  o.Message = std::move(message);
  return o;
}
using test::RecordingFrontEnd;

class SearchRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Four slots let several jobs overlap. Tests that need a strict order lower the value to 1.
    RequestedConcurrency = 4;
    root = dir.path().string();
    request.StartDirectories = root;
    request.SearchText = "contratto";
    request.Extensions = {".odt", ".txt"};
    request.ExtensionTicked = {true, true};
  }
  void TearDown() override { RequestedConcurrency = 2; }

  // The transcript without the rows and the count of running jobs, which
  // depend on when the searches end.
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    // rfind with position 0 checks whether the line starts with "row ".
    for (const auto& line : fe.Transcript)
      if (line.rfind("row ", 0) != 0 && line.find("lavori ancora in esecuzione") == std::string::npos)
        out.push_back(line);
    return out;
  }

  test::TempDir dir;
  std::string root;
  SearchRequest request;
  RecordingFrontEnd fe;
};

TEST_F(SearchRunTest, FindsRowsAndReportsWhatCouldNotBeSearched) {
  test::WriteFile(dir / "a.txt", "il contratto firmato\n");
  test::WriteFile(dir / "b.txt", "niente\n");
  test::WriteFile(dir / "sub/c.txt", "CONTRATTO\n");
  test::WriteFile(dir / "sub/d.doc", "contratto\n");
  // The dangling link has a .txt name, so it becomes a candidate, but it cannot be opened and ends
  // up as the one failed document. Its reported size is the length of its target path, which is
  // root plus "/nowhere", so root.size() + 8 bytes.
  ASSERT_EQ(::symlink((dir / "nowhere").c_str(), (dir / "sub/e.txt").c_str()), 0);
  SearchRun run(fe);
  run.Start(request);

  const std::string collecting = "status Creazione dell'elenco dei files su cui fare la ricerca";
  // The request is announced, the parameters are saved and the results are cleared. The walk then
  // reports each sub-directory it enters. Each candidate is numbered n/4 with its size, and d.doc
  // is absent because .doc is not a ticked extension. Last come the wait for pending jobs, the
  // failures, the found count with a duration, and the end.
  EXPECT_EQ(Joined(Events()),
            Joined({"starting mask=*", "status Salvataggio parametri per ricerca in corso", "status ", "clear",
                    collecting, collecting + " " + root + "/sub",
                    "status 1/4  -  " + root + "/a.txt    (21 bytes)", "status 2/4  -  " + root + "/b.txt    (7 bytes)",
                    "status 3/4  -  " + root + "/sub/c.txt    (10 bytes)",
                    "status 4/4  -  " + root + "/sub/e.txt    (" + std::to_string(root.size() + 8) + " bytes)",
                    "status In attesa che i lavori in sospeso terminino", "failed 1",
                    "status Files trovati: 2 su 4  -  Durata: <d>", "finished"}))
      ;
  EXPECT_EQ(fe.SortedPaths(), (std::vector<std::string>{root + "/a.txt", root + "/sub/c.txt"}));
  EXPECT_EQ(fe.Failed, std::vector<std::string>{"Errore nell'apertura del file: \"" + root + "/sub/e.txt\""});
  EXPECT_EQ(run.FailedDocuments(), fe.Failed);
  EXPECT_FALSE(run.SearchInProgress());
  ASSERT_EQ(fe.Rows.size(), 2u);
  // The type is the extension without its dot, and a .txt row has an empty title.
  EXPECT_EQ(fe.Rows[0].Type, "txt");
  EXPECT_EQ(fe.Rows[0].Title, "");
}

TEST_F(SearchRunTest, RefusedRequestChangesNothing) {
  request.Mask = "rel.odt";
  SearchRun run(fe);
  run.Start(request);
  // A refusal is the only transcript line: no status, no clear and no end. The 2 is the Mask field
  // printed as an int.
  EXPECT_EQ(fe.Transcript, std::vector<std::string>{"refused 2 0 Non è possibile indicare l'estensione.\r\n"
                                                    "Togliere il carattere \".\""});
}

TEST_F(SearchRunTest, NoCandidatesAtAll) {
  SearchRun run(fe);
  run.Start(request);
  EXPECT_EQ(fe.Transcript.back(), "finished");
  // An empty directory still ends normally, with a count of 0 out of 0.
  EXPECT_EQ(RecordingFrontEnd::Durationless(fe.LastStatus), "Files trovati: 0 su 0  -  Durata: <d>");
  EXPECT_TRUE(fe.Failed.empty());
}

TEST_F(SearchRunTest, StopDuringTheWalkSearchesNothing) {
  test::WriteFile(dir / "a.txt", "contratto");
  test::WriteFile(dir / "b.txt", "contratto");
  test::WriteFile(dir / "sub/c.txt", "contratto");
  SearchRun run(fe);
  fe.OnStatus = [&](const std::string& s) {
    // Stopping as the walk enters the sub-directory leaves the two files already listed
    // unsearched. The status reads 0 out of 2, and the run is marked interrupted.
    if (s.find(root + "/sub") != std::string::npos) run.Stop();
  };
  std::atomic<int> searched{0};
  run.Searcher = [&](const TMyThread&) {
    ++searched;
    return Outcome(0);
  };
  run.Start(request);
  EXPECT_EQ(searched, 0);
  EXPECT_TRUE(run.Interrupted());
  EXPECT_EQ(RecordingFrontEnd::Durationless(fe.LastStatus),
            "Ricerca interrotta dall'utente  -  Files trovati: 0 su 2  -  Durata: <d>");
}

TEST_F(SearchRunTest, StopEndsAJobWaitingForARetry) {
  test::WriteFile(dir / "held.txt", "x");
  SearchRun run(fe);
  // With an hour's delay the retried job can only end through Stop. Stop is issued when the run
  // starts waiting for pending jobs, and the job's error is then listed as a failure.
  run.RetryDelay = std::chrono::hours(1);
  run.Searcher = [](const TMyThread&) -> DocumentOutcome { throw std::runtime_error("Unable to open file held"); };
  fe.OnStatus = [&](const std::string& s) {
    if (s == "In attesa che i lavori in sospeso terminino") run.Stop();
  };
  run.Start(request);
  EXPECT_EQ(fe.Failed, std::vector<std::string>{"Errore anomalo durante la ricerca per il file: " + root +
                                                "/held.txt - Errore: Unable to open file held"});
  EXPECT_TRUE(run.Interrupted());
}

TEST_F(SearchRunTest, OpenFailuresOfExistingFilesAreRetried) {
  test::WriteFile(dir / "a.txt", "x");
  test::WriteFile(dir / "gone.txt", "x");
  test::WriteFile(dir / "other.txt", "x");
  std::mutex lock;
  std::map<std::string, int> attempts;
  SearchRun run(fe);
  run.RetryDelay = std::chrono::milliseconds(1);
  // Candidates come in name order, so index 1 is gone.txt, and the file is deleted just before its
  // job starts.
  run.BeforeThreadStart = [&](size_t index) {
    if (index == 1) std::filesystem::remove(dir / "gone.txt");
  };
  run.Searcher = [&](const TMyThread& job) -> DocumentOutcome {
    int n;
    {
      std::lock_guard<std::mutex> guard(lock);
      n = ++attempts[job.FileName];
    }
    // A failure is retried only when its message starts with "Unable to open file" and the file
    // still existed when its job began. a.txt fails once and is found on the second attempt.
    // other.txt has the words only later in its message, and gone.txt was missing, so both are
    // reported after one attempt.
    if (job.FileName.ends_with("other.txt")) throw std::runtime_error("x Unable to open file");
    if (n == 1) throw std::runtime_error("Unable to open file " + job.FileName);
    return Outcome(0);
  };
  run.Start(request);
  EXPECT_EQ(fe.SortedPaths(), std::vector<std::string>{root + "/a.txt"}) << "retried, then found";
  EXPECT_EQ(attempts[root + "/a.txt"], 2);
  EXPECT_EQ(attempts[root + "/gone.txt"], 1) << "a file missing when its job began is not retried";
  EXPECT_EQ(attempts[root + "/other.txt"], 1) << "only a message that begins with the words is retried";
  std::sort(fe.Failed.begin(), fe.Failed.end());
  EXPECT_EQ(fe.Failed, (std::vector<std::string>{
                           "Errore anomalo durante la ricerca per il file: " + root + "/gone.txt - Errore: Unable to open file " + root + "/gone.txt",
                           "Errore anomalo durante la ricerca per il file: " + root + "/other.txt - Errore: x Unable to open file"}));
}

TEST_F(SearchRunTest, AThreadThatCannotBeCreatedEndsTheDispatch) {
  for (const char* f : {"a.txt", "b.txt", "c.txt"}) test::WriteFile(dir / f, "contratto");
  for (bool maker : {false, true}) {
    RecordingFrontEnd front;
    SearchRun run(front);
    run.MakerMode = maker;
    // With one slot the jobs run one after another. The failure to create the second job's thread
    // ends the dispatch, so only a.txt is searched and the count reads 1 out of 3.
    RequestedConcurrency = 1;
    run.BeforeThreadStart = [](size_t index) {
      if (index == 1) throw std::system_error(EAGAIN, std::generic_category(), "pthread_create");
    };
    run.Start(request);
    EXPECT_EQ(front.SortedPaths(), std::vector<std::string>{root + "/a.txt"});
    // Outside maker mode the failure is one line naming the file. In maker mode it is six lines: a
    // row of 49 asterisks, a heading, the file, the message text and the error number.
    if (!maker) {
      EXPECT_EQ(front.Failed, std::vector<std::string>{"Errore nella creazione del thread per il file: " + root + "/b.txt"});
    } else {
      ASSERT_EQ(front.Failed.size(), 6u);
      EXPECT_EQ(front.Failed[0], std::string(49, '*'));
      EXPECT_EQ(front.Failed[1], "Creazione del thread non riuscita: ");
      EXPECT_EQ(front.Failed[2], "Nome File:       " + root + "/b.txt");
      EXPECT_EQ(front.Failed[3].rfind("Testo messaggio: pthread_create", 0), 0u) << front.Failed[3];
      EXPECT_EQ(front.Failed[4], "Errore n°:       " + std::to_string(EAGAIN));
    }
    EXPECT_EQ(RecordingFrontEnd::Durationless(front.LastStatus), "Files trovati: 1 su 3  -  Durata: <d>");
  }
}

TEST_F(SearchRunTest, OneSlotSearchesInCandidateOrderOneAtATime) {
  // The names f100 to f111 sort in creation order. With one slot, the last eight characters of
  // each path arrive sorted and no two searches overlap.
  for (int i = 0; i < 12; ++i) test::WriteFile(dir / ("f" + std::to_string(100 + i) + ".txt"), "x");
  RequestedConcurrency = 1;
  std::vector<std::string> order;
  std::atomic<int> running{0}, most{0};
  SearchRun run(fe);
  run.Searcher = [&](const TMyThread& job) {
    most = std::max(most.load(), ++running);
    order.push_back(job.FileName.substr(job.FileName.size() - 8));
    --running;
    return Outcome(1);
  };
  run.Start(request);
  EXPECT_EQ(most, 1);
  ASSERT_EQ(order.size(), 12u);
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

TEST_F(SearchRunTest, ProgressTextsCountWithThousandsSeparators) {
  // 1,500 empty files take the counter past a thousand. Counts use "." for thousands, so progress
  // runs from 1/1.500 to 1.500/1.500, one text per file. Not recording every status keeps the
  // transcript small.
  for (int i = 0; i < 1500; ++i) test::WriteFile(dir / ("f" + std::to_string(10000 + i) + ".txt"), "");
  fe.RecordEveryStatus = false;
  std::vector<std::string> progress;
  fe.OnStatus = [&](const std::string& s) {
    if (s.find("/1.500  -  ") != std::string::npos) progress.push_back(s);
  };
  SearchRun run(fe);
  run.Searcher = [](const TMyThread&) { return Outcome(1); };
  run.Start(request);
  ASSERT_EQ(progress.size(), 1500u);
  EXPECT_EQ(progress.front(), "1/1.500  -  " + root + "/f10000.txt    (0 bytes)");
  EXPECT_EQ(progress.back(), "1.500/1.500  -  " + root + "/f11499.txt    (0 bytes)");
}

TEST_F(SearchRunTest, MessagesFromWorkersReachTheFrontEnd) {
  test::WriteFile(dir / "a.txt", "x");
  SearchRun run(fe);
  run.Searcher = [](const TMyThread&) {
    // The outcome's user messages reach ShowUserMessage. Its result code 2 puts its message into
    // the failed-documents list.
    DocumentOutcome o = Outcome(2, "Errore nell'apertura del file: \"a\"");
    o.UserMessages = {"Non riesco a cancellare il file\r\n/tmp/w"};
    return o;
  };
  run.Start(request);
  EXPECT_NE(std::find(fe.Transcript.begin(), fe.Transcript.end(), "message Non riesco a cancellare il file\r\n/tmp/w"),
            fe.Transcript.end());
  EXPECT_EQ(fe.Failed, std::vector<std::string>{"Errore nell'apertura del file: \"a\""});
}

TEST_F(SearchRunTest, SiteModeSkipsTheExcludedFoldersAndOldDocuments) {
  test::WriteFile(dir / "r/APP/ALFA/12.03.00/analisi/F/FUNZ/s.txt", "contratto");
  test::WriteFile(dir / "r/APP/ALFA/12.04.00/analisi/F/FUNZ/s.txt", "contratto");
  test::WriteFile(dir / "r/APP/ALFA/12.04.00/analisi/F/NOTE/n.txt", "contratto");
  test::WriteFile(dir / "r/doc_prima_zelt_120400_build93/x.txt", "contratto");
  test::WriteFile(dir / "v/INFOTECA/ZELT/OLD DOCUMENTI/old.txt", "contratto");
  SearchRun run(fe);
  run.SiteMode = true;
  // Of the five files, three are counted as candidates and only the FUNZ document of version
  // 12.04.00 becomes a row. The older 12.03.00 copy, the NOTE document, the build folder and OLD
  // DOCUMENTI yield none.
  run.Mounts = {root + "/r", root + "/v"};
  request.AnalysisOptionsShown = true;
  request.AnalysisOptimisation = true;
  request.AnalysisTypeTicked.assign(9, true);
  request.AnalysisTypeTicked[8] = false;  // Note
  run.Start(request);
  EXPECT_EQ(fe.SortedPaths(), std::vector<std::string>{root + "/r/APP/ALFA/12.04.00/analisi/F/FUNZ/s.txt"});
  EXPECT_EQ(RecordingFrontEnd::Durationless(fe.LastStatus), "Files trovati: 1 su 3  -  Durata: <d>");
}

}  // namespace
}  // namespace scovadoc
