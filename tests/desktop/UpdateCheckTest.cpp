// The update check against a real HTTP server on the loopback interface
// (servers/http_server.py), started for each test and stopped after it.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "ChildProcess.h"
#include "HttpDate.h"
#include "ProgramSettings.h"
#include "ScopedEnvironment.h"
#include "StartupEnvironment.h"
#include "TestCertificate.h"
#include "TestSupport.h"
#include "UpdateCheck.h"

namespace scovadoc {
namespace {

// The Last-Modified of the test server's package.
TDateTime Published() { return EncodeDateTime(2015, 10, 21, 7, 28, 0); }

// Fixture that runs a real HTTP server for one test. It clears proxy variables, reads the server's
// ports from its first output line, and exposes the server's request log and the handler's
// diagnostics. Members are destroyed in reverse order, so the handler and the server go before the
// environment is restored and the folder is removed.
class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A proxy from the environment must not stand between the test and its server.
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
      environment_.Set(name, std::nullopt);
    // An empty proxy means the handler connects directly, whatever the environment holds.
    handler_.SetProxy("");
    handler_.SetTimeouts(10'000, 20'000);
  }

  // Starts the server (with TLS when `tls`); its base address.
  void StartServer(bool tls = false) {
    std::vector<std::string> argv = {SCOVADOC_PYTHON3, SCOVADOC_TEST_SERVERS "/http_server.py", "--log", log_};
    if (tls) {
      ASSERT_TRUE(test::MakeCertificate(dir_.path().string()));
      argv.insert(argv.end(), {"--tls", dir_ / "cert.pem", dir_ / "key.pem"});
    }
    // The server's first output line holds two ports: one that answers, and one used by the test
    // of a server that never answers.
    ASSERT_TRUE(server_.Start(argv, {}, true));
    std::istringstream ports(server_.ReadLine());
    ASSERT_TRUE(ports >> port_ >> silentPort_);
    // The base address ends in "/", so tests append paths directly.
    base_ = std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/";
  }

  // The paths the server was asked for, in order.
  std::vector<std::string> Requests() const {
    // The server logs one requested path per line, so the lines of the log are the requests in
    // order.
    std::vector<std::string> lines;
    std::istringstream in(test::ReadFile(log_));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  bool Diagnosed(const std::string& line) const {
    const auto& d = handler_.Diagnostics();
    return std::find(d.begin(), d.end(), line) != d.end();
  }

  std::string AllDiagnostics() const { return AllDiagnostics(handler_); }
  // This static form serves handlers other than the fixture's, such as atSite below.
  static std::string AllDiagnostics(const THTTPHandler& handler) {
    std::string text;
    for (const auto& line : handler.Diagnostics()) text += line + "\n";
    return text;
  }

  test::TempDir dir_;
  test::ScopedEnvironment environment_;
  test::ChildProcess server_;
  std::string log_ = dir_ / "requests.txt";
  int port_ = 0, silentPort_ = 0;
  std::string base_;
  THTTPHandler handler_;
};

// GetLastModified takes the address in and out and fills the date. It also leaves the
// Content-Length and a status text that starts with the response code and includes the headers. A
// single request yields all of these.
TEST_F(UpdateCheckTest, ReadsLastModifiedAndContentLength) {
  StartServer();
  std::string address = base_ + "lm/scovadoc.zip";
  TDateTime date = 0;
  ASSERT_TRUE(handler_.GetLastModified(address, date)) << AllDiagnostics();
  EXPECT_DOUBLE_EQ(date, Published());
  EXPECT_EQ(address, base_ + "lm/scovadoc.zip");
  EXPECT_EQ(handler_.ContentLength(), 1234);
  EXPECT_EQ(handler_.StatusText().rfind("Response: 200\r\n\r\nOK\r\n\r\n", 0), 0u) << handler_.StatusText();
  EXPECT_NE(handler_.StatusText().find("Last-Modified: Wed, 21 Oct 2015 07:28:00 GMT\r\n"), std::string::npos);
  EXPECT_EQ(Requests(), std::vector<std::string>{"/lm/scovadoc.zip"});
}

// Without Last-Modified, the Date header of the answer is used. An absent Content-Length reads as
// -1.
TEST_F(UpdateCheckTest, WithoutLastModifiedTheDateOfTheAnswerCounts) {
  StartServer();
  std::string address = base_ + "dateonly/scovadoc.zip";
  TDateTime date = 0;
  ASSERT_TRUE(handler_.GetLastModified(address, date)) << AllDiagnostics();
  // The server's clock, written in GMT and taken as it stands: today or so.
  EXPECT_LT(std::fabs(date - Now()), 1.0);
  EXPECT_EQ(handler_.ContentLength(), -1);
}

// A 405 answer to the request still carries a usable Last-Modified.
TEST_F(UpdateCheckTest, A405AnswerCounts) {
  StartServer();
  std::string address = base_ + "notallowed/scovadoc.zip";
  TDateTime date = 0;
  ASSERT_TRUE(handler_.GetLastModified(address, date));
  EXPECT_DOUBLE_EQ(date, Published());
}

// The address is rewritten to the final location, so after five redirects it names chain/0, and
// six requests were made.
TEST_F(UpdateCheckTest, FiveRedirectsAreFollowed) {
  StartServer();
  std::string address = base_ + "chain/5/scovadoc.zip";
  TDateTime date = 0;
  ASSERT_TRUE(handler_.GetLastModified(address, date)) << AllDiagnostics();
  EXPECT_DOUBLE_EQ(date, Published());
  EXPECT_EQ(address, base_ + "chain/0/scovadoc.zip");
  EXPECT_EQ(Requests(),
            (std::vector<std::string>{"/chain/5/scovadoc.zip", "/chain/4/scovadoc.zip", "/chain/3/scovadoc.zip",
                                      "/chain/2/scovadoc.zip", "/chain/1/scovadoc.zip", "/chain/0/scovadoc.zip"}));
}

// The sixth request's redirect is refused. The date stays at 0 and the diagnostic names the
// refused target, chain/0, which was never requested.
TEST_F(UpdateCheckTest, TheSixthRedirectIsNotFollowed) {
  StartServer();
  std::string address = base_ + "chain/6/scovadoc.zip";
  TDateTime date = 0;
  EXPECT_FALSE(handler_.GetLastModified(address, date));
  EXPECT_EQ(date, 0);
  EXPECT_TRUE(Diagnosed("File rilocato troppe volte: " + base_ + "chain/0/scovadoc.zip")) << AllDiagnostics();
  EXPECT_EQ(Requests().size(), 6u);
  EXPECT_EQ(Requests().back(), "/chain/1/scovadoc.zip");
}

// A Location equal to the current address stops the check after one request instead of looping.
TEST_F(UpdateCheckTest, ARedirectToItselfEndsTheCheck) {
  StartServer();
  std::string address = base_ + "same/scovadoc.zip";
  TDateTime date = 0;
  EXPECT_FALSE(handler_.GetLastModified(address, date));
  EXPECT_TRUE(Diagnosed("File rilocato, ma nuovo indirizzo identico al precedente: " + address)) << AllDiagnostics();
  EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(UpdateCheckTest, AMissingFileIsRecordedOnce) {
  StartServer();
  std::string address = base_ + "missing/scovadoc.zip";
  TDateTime date = 0;
  EXPECT_FALSE(handler_.GetLastModified(address, date));
  // The repeated call adds no second diagnostic, so the list holds exactly one line.
  EXPECT_FALSE(handler_.GetLastModified(address, date));
  EXPECT_EQ(handler_.Diagnostics(), std::vector<std::string>{"File non trovato sul server: \"" + address + "\""});
  EXPECT_EQ(handler_.StatusText().rfind("Response: 404", 0), 0u);
}

TEST_F(UpdateCheckTest, ADroppedConnectionFails) {
  StartServer();
  std::string address = base_ + "drop/scovadoc.zip";
  TDateTime date = 0;
  EXPECT_FALSE(handler_.GetLastModified(address, date));
  ASSERT_GE(handler_.Diagnostics().size(), 4u);
  // The first diagnostic names the address and the second gives the result code.
  EXPECT_EQ(handler_.Diagnostics()[0], "Errore durante il download del file: " + address);
  EXPECT_EQ(handler_.Diagnostics()[1], "ResultCode: 52");
}

TEST_F(UpdateCheckTest, AServerThatNeverAnswersIsGivenUpOn) {
  StartServer();
  // Short timeouts let the test fail quickly against the silent port, which takes the connection
  // but sends nothing.
  handler_.SetTimeouts(2'000, 300);
  std::string address = "http://127.0.0.1:" + std::to_string(silentPort_) + "/scovadoc.zip";
  TDateTime date = 0;
  EXPECT_FALSE(handler_.GetLastModified(address, date));
  ASSERT_GE(handler_.Diagnostics().size(), 2u);
  EXPECT_EQ(handler_.Diagnostics()[1], "ResultCode: 28");  // time-out
}

TEST_F(UpdateCheckTest, NoServerAtAllFails) {
  // Binding to port 0 makes the system choose a free port, and getsockname reads it back. Closing
  // the socket leaves that port refusing connections.
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length), 0);
  ::close(s);  // nothing listens on that port now
  std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/scovadoc.zip";
  TDateTime date = 0;
  EXPECT_FALSE(handler_.GetLastModified(url, date));
  EXPECT_EQ(handler_.Diagnostics().at(0), "Errore durante il download del file: " + url);
  // CheckForUpdate reports the same connection failure as Failed.
  EXPECT_EQ(CheckForUpdate(handler_, url, EncodeDateTime(2015, 10, 21)), UpdateCheckOutcome::Failed);
}

// A Location that leaves http and https, or that holds control characters, is
// never followed.
TEST_F(UpdateCheckTest, HostileLocationsAreRefused) {
  StartServer();
  // Each kind is requested exactly once and the address is never rewritten, showing that no
  // refused Location is followed.
  for (const char* kind : {"file", "ftp", "script", "control", "tab"}) {
    std::string address = base_ + "hostile/" + kind;
    TDateTime date = 0;
    EXPECT_FALSE(handler_.GetLastModified(address, date)) << kind;
    EXPECT_EQ(address, base_ + "hostile/" + kind);
  }
  EXPECT_EQ(Requests(), (std::vector<std::string>{"/hostile/file", "/hostile/ftp", "/hostile/script",
                                                  "/hostile/control", "/hostile/tab"}));
  EXPECT_EQ(
      std::count_if(handler_.Diagnostics().begin(), handler_.Diagnostics().end(),
                    [](const std::string& l) { return l.rfind("Indirizzo di rilocazione non accettato: ", 0) == 0; }),
      5);
  std::string notWeb = "ftp://127.0.0.1/scovadoc.zip";
  TDateTime date = 0;
  // A starting address that is not http or https fails as well.
  EXPECT_FALSE(handler_.GetLastModified(notWeb, date));
}

TEST_F(UpdateCheckTest, SpacesInTheAddressAreSentEncoded) {
  StartServer();
  std::string address = base_ + "lm/scovadoc nuovo.zip";
  TDateTime date = 0;
  ASSERT_TRUE(handler_.GetLastModified(address, date));
  // The space is sent percent-encoded as %20.
  EXPECT_EQ(Requests(), std::vector<std::string>{"/lm/scovadoc%20nuovo.zip"});
}

TEST_F(UpdateCheckTest, AnUnreadableDateIsAFailure) {
  StartServer();
  std::string address = base_ + "baddate/scovadoc.zip";
  TDateTime date = 0;
  // A date header that cannot be read makes the whole call fail.
  EXPECT_FALSE(handler_.GetLastModified(address, date));
}

TEST_F(UpdateCheckTest, HttpsIsVerified) {
  StartServer(true);
  std::string address = base_ + "chain/2/scovadoc.zip";
  TDateTime date = 0;
  // The self-signed certificate is not trusted by default, so the connection fails before any
  // request reaches the server's log.
  EXPECT_FALSE(handler_.GetLastModified(address, date));
  EXPECT_EQ(handler_.Diagnostics().at(1), "ResultCode: 60") << AllDiagnostics();  // certificate not trusted
  EXPECT_TRUE(Requests().empty());

  THTTPHandler trusting;
  trusting.SetProxy("");
  // Trusting the test certificate through SetCaFile lets the same address succeed and follow its
  // two redirects to chain/0.
  trusting.SetCaFile(dir_ / "cert.pem");
  ASSERT_TRUE(trusting.GetLastModified(address, date));
  EXPECT_DOUBLE_EQ(date, Published());
  EXPECT_EQ(address, base_ + "chain/0/scovadoc.zip");
}

// At the client site the requests go through the proxy named in the settings,
// on port 8080; elsewhere (explicit "no proxy" here) they go straight.
TEST_F(UpdateCheckTest, AtTheClientSiteTheProxyOfTheSettingsIsUsed) {
  StartServer();
  // The site folder needs an App subfolder before site mode is detected. An empty return from
  // InitStartupEnvironment means it succeeded.
  test::WriteFile(dir_ / "site/App/.keep", "");
  Settings().Set("site.drive_r", dir_ / "site");
  Settings().Set("site.proxy_host", "127.0.0.1");
  ASSERT_EQ(InitStartupEnvironment(Settings()), "");
  ASSERT_TRUE(SiteMode());
  // The handler is built after the site settings are set, so it takes the proxy from them.
  THTTPHandler atSite;
  std::string address = "http://scovadoc.example/lm/scovadoc.zip";
  TDateTime date = 0;
  // The name scovadoc.example resolves nowhere: a failure other than "could not
  // resolve host" (6) shows that 127.0.0.1:8080 was asked instead.
  EXPECT_FALSE(atSite.GetLastModified(address, date));
  ASSERT_GE(atSite.Diagnostics().size(), 2u);
  EXPECT_NE(atSite.Diagnostics()[1], "ResultCode: 6") << AllDiagnostics(atSite);
  // Pointing the proxy at the test server makes it act as the proxy.
  atSite.SetProxy("127.0.0.1:" + std::to_string(port_));
  ASSERT_TRUE(atSite.GetLastModified(address, date)) << AllDiagnostics(atSite);
  EXPECT_DOUBLE_EQ(date, Published());
  // A request through a proxy carries the absolute address, so the log records the full URL rather
  // than a path.
  EXPECT_EQ(Requests(), std::vector<std::string>{"http://scovadoc.example/lm/scovadoc.zip"});

  // Settings are shared, so the site values are cleared and site mode is switched off again for
  // the tests that follow.
  Settings().Set("site.drive_r", "");
  Settings().Set("site.proxy_host", "");
  ASSERT_EQ(InitStartupEnvironment(Settings()), "");
  EXPECT_FALSE(SiteMode());
}

TEST(UpdateDecision, APackageOfTheSameDayOrLaterIsAnUpdate) {
  // The first date is the program's and the second is the package's. A package published at 07:28
  // on the program's own day counts as an update. The same instant, or a program dated the
  // following day, does not.
  EXPECT_EQ(UpdateDecision(EncodeDateTime(2015, 10, 21), Published()), UpdateCheckOutcome::UpdateAvailable);
  EXPECT_EQ(UpdateDecision(EncodeDateTime(2015, 10, 22), Published()), UpdateCheckOutcome::NoUpdate);
  EXPECT_EQ(UpdateDecision(Published(), Published()), UpdateCheckOutcome::NoUpdate);
}

TEST_F(UpdateCheckTest, TheCheckOfTheAboutWindowUsesTheSettings) {
  StartServer();
  EXPECT_EQ(CheckForUpdate(handler_, base_ + "lm/scovadoc.zip", EncodeDateTime(2015, 10, 21)),
            UpdateCheckOutcome::UpdateAvailable);
  EXPECT_EQ(CheckForUpdate(handler_, base_ + "lm/scovadoc.zip", EncodeDateTime(2015, 10, 22)),
            UpdateCheckOutcome::NoUpdate);

  Settings().Set("about.update_base", "");
  // The no-argument form builds its address from about.update_base plus "scovadoc.zip". With an
  // empty base it fails without sending a request, as the request list below shows.
  EXPECT_EQ(CheckForUpdate(), UpdateCheckOutcome::Failed);
  Settings().Set("about.update_base", base_ + "lm/");
  // This test program is newer than the package of 2015.
  EXPECT_EQ(CheckForUpdate(), UpdateCheckOutcome::NoUpdate);
  Settings().Set("about.update_base", base_ + "missing/");
  EXPECT_EQ(CheckForUpdate(), UpdateCheckOutcome::Failed);
  Settings().Set("about.update_base", "");
  // Four requests: two from the explicit calls, one for the "lm/" base and one for "missing/". The
  // empty base adds none.
  EXPECT_EQ(Requests(), (std::vector<std::string>{"/lm/scovadoc.zip", "/lm/scovadoc.zip", "/lm/scovadoc.zip",
                                                  "/missing/scovadoc.zip"}));
}

}  // namespace
}  // namespace scovadoc
