#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <future>

#include "InstanceChannel.h"
#include "ScopedEnvironment.h"
#include "StartupEnvironment.h"
#include "TestSupport.h"

namespace scovadoc {
namespace {

// Points XDG_RUNTIME_DIR at a fresh private folder for one test.
class InstanceChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::chmod(dir_.path().c_str(), 0700);
    environment_.Set("XDG_RUNTIME_DIR", dir_.path().string());
  }
  static bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 10'000) == 1;
  }

  test::TempDir dir_;
  test::ScopedEnvironment environment_;
};

TEST_F(InstanceChannelTest, ARaiseRequestReachesTheListenerAndIsAcknowledged) {
  InstanceListener listener;
  ASSERT_TRUE(listener.Listen("scovadoc"));
  EXPECT_EQ(InstanceSocketPath("scovadoc"), dir_ / "scovadoc.instance");
  auto asked = std::async(std::launch::async, [] { return RequestRaise("scovadoc", 10'000); });
  ASSERT_TRUE(Readable(listener.Fd()));
  EXPECT_EQ(listener.AcceptRequest(), InstanceRequest::Raise);
  EXPECT_TRUE(asked.get());
  // Nothing waiting: returns at once.
  EXPECT_EQ(listener.AcceptRequest(), InstanceRequest::None);
}

TEST_F(InstanceChannelTest, WithoutAListenerTheRequestFails) {
  EXPECT_FALSE(RequestRaise("scovadoc", 1000));
  EXPECT_FALSE(RequestRaise("", 1000));
}

TEST_F(InstanceChannelTest, EachProgramNameHasItsOwnChannel) {
  InstanceListener listener;
  ASSERT_TRUE(listener.Listen("scovadoc"));
  EXPECT_FALSE(RequestRaise("scovadoc__DK_NewAgg", 1000));
}

TEST_F(InstanceChannelTest, AnythingButARaiseRequestIsIgnored) {
  InstanceListener listener;
  ASSERT_TRUE(listener.Listen("scovadoc"));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = InstanceSocketPath("scovadoc");
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::send(fd, "rm -rf\n", 7, MSG_NOSIGNAL), 7);
  ASSERT_TRUE(Readable(listener.Fd()));
  EXPECT_EQ(listener.AcceptRequest(), InstanceRequest::None);
  ::close(fd);
  // A client that connects and says nothing costs the listener one short wait.
  const int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_TRUE(Readable(listener.Fd()));
  EXPECT_EQ(listener.AcceptRequest(50), InstanceRequest::None);
  ::close(silent);
}

// A copy that was killed leaves its socket file; a copy that ends while a newer
// one has taken the name over must not remove the newer one's socket.
TEST_F(InstanceChannelTest, ANewerListenerTakesTheNameOverAndKeepsIt) {
  auto older = std::make_unique<InstanceListener>();
  ASSERT_TRUE(older->Listen("scovadoc"));
  InstanceListener newer;
  ASSERT_TRUE(newer.Listen("scovadoc"));
  older.reset();
  auto asked = std::async(std::launch::async, [] { return RequestRaise("scovadoc", 10'000); });
  ASSERT_TRUE(Readable(newer.Fd()));
  EXPECT_EQ(newer.AcceptRequest(), InstanceRequest::Raise);
  EXPECT_TRUE(asked.get());
}

TEST_F(InstanceChannelTest, AStaleSocketFileIsReplaced) {
  test::WriteFile(dir_ / "scovadoc.instance", "left over");
  InstanceListener listener;
  ASSERT_TRUE(listener.Listen("scovadoc"));
  struct stat st {};
  ASSERT_EQ(::lstat((dir_ / "scovadoc.instance").c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
}

// A runtime folder that others can enter is not used: the socket goes to the
// private folder in the temporary folder instead, created with mode 0700.
TEST_F(InstanceChannelTest, AFolderOpenToOthersIsNotUsed) {
  ::chmod(dir_.path().c_str(), 0755);
  const std::string folder = TempFolder() + "scovadoc-" + std::to_string(::getuid());
  const std::string expected = folder + "/scovadoc.instance";
  EXPECT_EQ(InstanceSocketPath("scovadoc"), expected);
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  environment_.Set("XDG_RUNTIME_DIR", std::nullopt);
  EXPECT_EQ(InstanceSocketPath("scovadoc"), expected);
  EXPECT_EQ(InstanceSocketPath("a/b"), "");
}

}  // namespace
}  // namespace scovadoc
