// Mail over SMTP against a real server on the loopback interface
// (servers/smtp_server.py, aiosmtpd), and the .eml route.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "ChildProcess.h"
#include "Mail.h"
#include "MailParse.h"
#include "ProgramSettings.h"
#include "ScopedEnvironment.h"
#include "StartupEnvironment.h"
#include "TestCertificate.h"
#include "TestSupport.h"
#include "UserInterface.h"

namespace scovadoc {
namespace {

namespace fs = std::filesystem;

// The password holds a non-ASCII letter, a space and a double quote, so it must pass unchanged
// through the server's command line and the log-in. The tests also search error texts to confirm
// it never appears there.
const std::string kPassword = "pàss w0rd\"segreta";

class MailTest : public ::testing::Test {
 protected:
  // Installs the recorder so any message shown by the code lands in ui_, and TearDown removes it
  // again. Writes cert.pem and key.pem into dir_, used by both the server and CaFile, and creates
  // the folder where the server saves what it receives.
  void SetUp() override {
    InstallUserInterface(&ui_);
    ASSERT_TRUE(test::MakeCertificate(dir_.path().string()));
    fs::create_directory(out_);
  }
  void TearDown() override { InstallUserInterface(nullptr); }

  // Starts the server in `mode`; its port.
  std::string StartServer(const std::string& mode) {
    // The server gets the same user and password the tests log in with. The first line it prints
    // is returned as the port.
    EXPECT_TRUE(server_.Start(
        {SCOVADOC_PYTHON3, SCOVADOC_TEST_SERVERS "/smtp_server.py", "--mode", mode, "--out", out_, "--cert",
         dir_ / "cert.pem", "--key", dir_ / "key.pem", "--user", "mario", "--password", kPassword},
        {}, true));
    return server_.ReadLine();
  }

  // Builds a message for the loopback server that trusts the test certificate through CaFile. It
  // has one To and one Cc address and a non-ASCII subject and body. No UserName is set, so tests
  // that want a log-in set it themselves.
  MyMailObject Mail(const std::string& port) {
    MyMailObject mail;
    mail.Host = "127.0.0.1";
    mail.Port = port;
    mail.CaFile = dir_ / "cert.pem";
    mail.SenderName = "Scovadoc";
    mail.SenderAddress = "scovadoc@example.com";
    mail.Recipients = {"primo@example.com"};
    mail.CopyRecipients = {"copia@example.com"};
    mail.Subject = "Elenco documenti: perché è già là";
    mail.BodyLines = {"/home/mario/documento rotto.odt: non è un file ZIP\r\n"};
    mail.ConnectTimeoutMs = 10'000;
    mail.TotalTimeoutMs = 30'000;
    return mail;
  }

  // Counts the saved .eml files; each accepted message adds one, so 0 means nothing was taken.
  int Delivered() const {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(out_)) count += entry.path().extension() == ".eml";
    return count;
  }
  std::string AuthLog() const { return test::ReadFile(out_ + "/auth.log"); }

  // Keeps the text of each ShowMessage call so a test can check what the user would have seen.
  struct Recorder : UserInterface {
    std::vector<std::string> messages;
    void ShowMessage(const std::string&, const std::string& text) override { messages.push_back(text); }
  };

  Recorder ui_;
  test::TempDir dir_;
  // Declared after dir_, because members are built in declaration order and this initializer needs
  // dir_.
  std::string out_ = dir_ / "out";
  // Declared last, so it is destroyed first, before dir_.
  test::ChildProcess server_;
};

TEST_F(MailTest, APlainServerTakesTheMessage) {
  MyMailObject mail = Mail(StartServer("plain"));
  ASSERT_TRUE(mail.Send()) << mail.ErrorText();
  EXPECT_EQ(mail.ErrorText(), "");
  ASSERT_EQ(Delivered(), 1);
  // 1.env holds the envelope: the sender, then the To and Cc recipients, one per line.
  EXPECT_EQ(test::ReadFile(out_ + "/1.env"), "scovadoc@example.com\nprimo@example.com\ncopia@example.com\n");
  const auto parsed = test::ParseMail(out_ + "/1.eml");
  EXPECT_EQ(parsed["subject"], mail.Subject);
  // The body line that ended in CR LF reads back with a plain line end.
  EXPECT_EQ(parsed["body"], "/home/mario/documento rotto.odt: non è un file ZIP\n");
  EXPECT_EQ(parsed["from"], "Scovadoc <scovadoc@example.com>");
  EXPECT_EQ(parsed["to"], "primo@example.com");
  EXPECT_EQ(parsed["cc"], "copia@example.com");
  // The same text goes out as is saved: composed once.
  EXPECT_EQ(test::ReadFile(out_ + "/1.eml"), mail.ComposedMessage());
  EXPECT_EQ(AuthLog(), "");
}

TEST_F(MailTest, ARefusedRecipientStopsTheSending) {
  const std::string port = StartServer("plain");
  MyMailObject to = Mail(port);
  // Four ways to fail: a refused To address, a refused Cc address, no To address and no sender.
  // Each gives its own text, starting with CR LF.
  to.Recipients = {"primo@example.com", "refuse@example.com"};
  EXPECT_FALSE(to.Send());
  EXPECT_EQ(to.ErrorText(), "\r\nManca il destinatario");

  MyMailObject cc = Mail(port);
  cc.CopyRecipients = {"refuse-copy@example.com"};
  EXPECT_FALSE(cc.Send());
  EXPECT_EQ(cc.ErrorText(), "\r\nErrore nell'aggiunta degli indirizzi CC");

  MyMailObject none = Mail(port);
  // An empty To list gives the same text as a refused To address.
  none.Recipients.clear();
  EXPECT_FALSE(none.Send());
  EXPECT_EQ(none.ErrorText(), "\r\nManca il destinatario");

  MyMailObject noSender = Mail(port);
  noSender.SenderAddress = "";
  EXPECT_FALSE(noSender.Send());
  EXPECT_EQ(noSender.ErrorText(), "\r\nManca il mittente");
  // Checked once at the end: none of the four attempts left a message.
  EXPECT_EQ(Delivered(), 0);
}

TEST_F(MailTest, AnAccountLogsInOnlyAfterStartTls) {
  MyMailObject mail = Mail(StartServer("starttls"));
  mail.UserName = "mario";
  mail.Password = kPassword;
  ASSERT_TRUE(mail.Send()) << mail.ErrorText();
  EXPECT_EQ(Delivered(), 1);
  // Both searches together show that the log-in happened over TLS and never before it.
  EXPECT_NE(AuthLog().find("tls=True"), std::string::npos) << AuthLog();
  EXPECT_EQ(AuthLog().find("tls=False"), std::string::npos) << AuthLog();
}

TEST_F(MailTest, AWrongPasswordIsALoginErrorThatNeverShowsThePassword) {
  MyMailObject mail = Mail(StartServer("starttls"));
  mail.UserName = "mario";
  mail.Password = "sbagliata";
  EXPECT_FALSE(mail.Send());
  EXPECT_EQ(mail.ErrorText().rfind("\r\n67: ", 0), 0u) << mail.ErrorText();  // login denied
  EXPECT_NE(mail.ErrorText().find("\r\nSMTP ERROR: Login:535"), std::string::npos) << mail.ErrorText();
  // The wrong password must not appear anywhere in the error text.
  EXPECT_EQ(mail.ErrorText().find("sbagliata"), std::string::npos);
  EXPECT_EQ(Delivered(), 0);
}

// With an account, a server that offers no STARTTLS gets nothing: no clear-text
// log-in, no message.
TEST_F(MailTest, AnAccountNeverFallsBackToClearText) {
  MyMailObject mail = Mail(StartServer("plain"));
  mail.UserName = "mario";
  mail.Password = kPassword;
  EXPECT_FALSE(mail.Send());
  // The failure comes as a Login error. The empty auth log shows no log-in reached the server over
  // the unencrypted connection.
  EXPECT_NE(mail.ErrorText().find("\r\nSMTP ERROR: Login:"), std::string::npos) << mail.ErrorText();
  EXPECT_EQ(AuthLog(), "");
  EXPECT_EQ(Delivered(), 0);
  EXPECT_EQ(mail.ErrorText().find(kPassword), std::string::npos);
}

TEST_F(MailTest, AnUntrustedCertificateStopsTheSession) {
  MyMailObject mail = Mail(StartServer("starttls"));
  mail.UserName = "mario";
  mail.Password = kPassword;
  mail.CaFile = "";  // the system's authorities do not know the test's certificate
  EXPECT_FALSE(mail.Send());
  // The error text starts with CR LF and the code "60: ". The auth log stays empty because the
  // session stops before any log-in.
  EXPECT_EQ(mail.ErrorText().rfind("\r\n60: ", 0), 0u) << mail.ErrorText();
  EXPECT_EQ(AuthLog(), "");
  EXPECT_EQ(Delivered(), 0);
}

// A server that offers no log-in after STARTTLS: libcurl would send without
// one; with an account the message is held back instead.
TEST_F(MailTest, AnAccountThatCouldNotLogInSendsNothing) {
  MyMailObject mail = Mail(StartServer("starttls-noauth"));
  mail.UserName = "mario";
  mail.Password = kPassword;
  EXPECT_FALSE(mail.Send());
  // The failure names the AuthDone step, and no message reaches the server.
  EXPECT_EQ(mail.ErrorText(), "\r\nErrore nell'\"AuthDone\"");
  EXPECT_EQ(Delivered(), 0);
}

TEST_F(MailTest, ImplicitTlsSendsWithTheAccount) {
  MyMailObject mail = Mail(StartServer("implicit"));
  // With ImplicitTls set, the account still logs in and the subject reads back whole.
  mail.ImplicitTls = true;
  mail.UserName = "mario";
  mail.Password = kPassword;
  ASSERT_TRUE(mail.Send()) << mail.ErrorText();
  EXPECT_EQ(Delivered(), 1);
  EXPECT_EQ(test::ParseMail(out_ + "/1.eml")["subject"], mail.Subject);
}

TEST_F(MailTest, WithoutAServerTheLogInFailsAtOnce) {
  MyMailObject mail = Mail("25");
  // No server runs in this test. An empty host, a host carrying a path and query, and a port with
  // extra text each make Send return false.
  mail.Host = "";
  EXPECT_FALSE(mail.Send());
  EXPECT_EQ(mail.ErrorText().rfind("\r\nSMTP ERROR: Login:", 0), 0u);
  mail.Host = "evil.example.com/path?x";
  EXPECT_FALSE(mail.Send());
  mail.Host = "127.0.0.1";
  mail.Port = "25; rm";
  EXPECT_FALSE(mail.Send());
}

TEST_F(MailTest, SettingsGiveTheAccountAndThePasswordComesFromTheNamedVariable) {
  test::ScopedEnvironment environment;
  environment.Set("SCOVADOC_TEST_MAIL_PASSWORD", kPassword);
  // Lists every key the test sets, including mail.port and mail.implicit_tls set later, so the
  // loop at the end can clear them. Settings() is shared with the tests that follow.
  const char* keys[] = {"mail.host",        "mail.port",           "mail.user",     "mail.password_env",
                        "mail.sender_name", "mail.sender_address", "mail.reply_to", "mail.implicit_tls"};
  Settings().Set("mail.host", " smtp.example.com ");
  Settings().Set("mail.user", "mario");
  Settings().Set("mail.password_env", "SCOVADOC_TEST_MAIL_PASSWORD");
  Settings().Set("mail.sender_name", "Mario");
  Settings().Set("mail.sender_address", "mario@example.com");
  Settings().Set("mail.reply_to", "risposte@example.com");
  MyMailObject mail;
  // LoadSettings trims the host and uses port 25 when mail.port is empty. It takes the password
  // from the environment variable named by mail.password_env.
  mail.LoadSettings();
  EXPECT_EQ(mail.Host, "smtp.example.com");
  EXPECT_EQ(mail.Port, "25");
  EXPECT_EQ(mail.UserName, "mario");
  EXPECT_EQ(mail.Password, kPassword);
  EXPECT_EQ(mail.SenderAddress, "mario@example.com");
  EXPECT_EQ(mail.ReplyTo, "risposte@example.com");
  EXPECT_FALSE(mail.ImplicitTls);
  Settings().Set("mail.port", "465");
  // The value "yes" turns ImplicitTls on on the next LoadSettings.
  Settings().Set("mail.implicit_tls", "yes");
  mail.LoadSettings();
  EXPECT_EQ(mail.Port, "465");
  EXPECT_TRUE(mail.ImplicitTls);
  for (const char* key : keys) Settings().Set(key, "");
}

// Without a server the message is saved as an .eml file in the temporary
// folder and handed to the user's mail program (here a stand-in for xdg-open).
TEST_F(MailTest, WithoutAnAccountTheMessageOpensInTheMailProgram) {
  test::ScopedEnvironment environment;
  // The xdg-open found on PATH records its arguments in RECORD_FILE. The text up to the first NUL
  // is the file it was given.
  environment.PutOnPath(SCOVADOC_ARGV_RECORDER, dir_ / "bin", "xdg-open");
  const std::string record = dir_ / "opened";
  environment.Set("RECORD_FILE", record);
  test::WriteFile(dir_ / "allegato.txt", "contenuto");

  // The call returns false, and one message names the missing file. The mail still opens with the
  // attachment that exists.
  EXPECT_FALSE(SendMail({}, "Esito della ricerca: città", "riga uno\r\nriga due è\r\n",
                        {dir_ / "allegato.txt", dir_ / "manca.txt"}));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0], "File errato o mancante: \r\n\"" + (dir_ / "manca.txt") + "\"");
  // The opener runs as a separate process, so the test polls until the record file appears.
  ASSERT_TRUE(test::WaitUntil([&] { return fs::exists(record); }));
  const std::string bytes = test::ReadFile(record);
  const std::string eml = bytes.substr(0, bytes.find('\0'));
  // The .eml lies in the temporary folder under a name starting with scovadoc, and mode 0600
  // limits it to its owner.
  EXPECT_EQ(eml.rfind(TempFolder() + "scovadoc", 0), 0u) << eml;
  EXPECT_EQ(fs::path(eml).extension(), ".eml");
  struct stat st {};
  ASSERT_EQ(::stat(eml.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const auto parsed = test::ParseMail(eml);
  EXPECT_EQ(parsed["subject"], "Esito della ricerca: città");
  EXPECT_EQ(parsed["body"], "riga uno\nriga due è\n");
  EXPECT_EQ(parsed.All("attachment"), std::vector<std::string>{"allegato.txt"});
  EXPECT_EQ(parsed["to"], "");
  // Removed here because it lies outside dir_.
  fs::remove(eml);
}

}  // namespace
}  // namespace scovadoc
