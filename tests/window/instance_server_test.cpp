// The running instance's end of the hand-over, driven by plain socket clients
// on other threads while the test pumps the event loop.
#include "window/instance_server.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "app/single_instance.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using Items = std::vector<std::string>;

// Each test gets its own mkdtemp folder, with the socket path built by SocketPath. The callbacks
// count activations and keep every hand-over's items in arrival order.
class InstanceServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qv_app_server_XXXXXX";
    folder_ = mkdtemp(pattern);
    path_ = SocketPath(folder_);
    server_.OnActivate = [this] { ++activations_; };
    server_.OnHandOver = [this](const Items& items) { handed_.push_back(items); };
  }
  void TearDown() override {
    server_.Close();
    fs::remove_all(folder_);
  }

  // Runs work on another thread while the event loop turns.
  template <typename Work>
  void RunClient(Work work) {
    // The server only does its work in the event loop, so the client runs on a thread while this
    // thread pumps events. done is atomic because both threads use it. The loop gives up after 10
    // s, and the last processEvents delivers what the client's final writes queued.
    std::atomic<bool> done{false};
    std::thread client([&] {
      work();
      done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    client.join();
    QCoreApplication::processEvents();
  }

  std::string folder_;
  std::string path_;
  TInstanceServer server_;
  int activations_ = 0;
  std::vector<Items> handed_;
};

// Returns a connected descriptor or -1 when connect fails.
int Connect(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  return connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 ? fd : -1;
}

// Everything the server sends until it closes or goes quiet for a second.
std::string ReadReply(int fd) {
  // Polls one second per read. End of stream or a read error appends "<closed>", so a reply can
  // show both the data received and the disconnect. The 16-byte buffer just means longer replies
  // take several reads.
  std::string reply;
  char buf[16];
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, 1000) == 1) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return reply + "<closed>";
    reply.append(buf, static_cast<std::size_t>(n));
  }
  return reply;
}

TEST_F(InstanceServerTest, ReplacesAStaleSocketAndReportsEachRecord) {
  {
    // A plain file at the socket path. Listen must replace it rather than fail.
    FILE* f = std::fopen(path_.c_str(), "w");
    std::fclose(f);
  }  // left by a crashed run
  QString error;
  ASSERT_TRUE(server_.Listen(path_, &error)) << error.toStdString();
  THandOverResult result = hrFailed;
  std::string clientError;
  RunClient([&] {
    // The items reach OnHandOver exactly as given, including blanks, quotes and commas.
    result = HandOverCommandLine(path_, {"/x/a b.txt/3/w", "-z", "/q\"u,o"}, 5000, &clientError);
  });
  EXPECT_EQ(result, hrDelivered) << clientError;
  EXPECT_EQ(activations_, 1);
  ASSERT_EQ(handed_.size(), 1u);
  EXPECT_EQ(handed_[0], (Items{"/x/a b.txt/3/w", "-z", "/q\"u,o"}));
}

TEST_F(InstanceServerTest, OddRecordsAreAnsweredButNotActedOnAndOversizedOnesCutTheLine) {
  QString error;
  ASSERT_TRUE(server_.Listen(path_, &error)) << error.toStdString();
  // A well-formed frame from the encoder whose record the server does not act on. It must still
  // get the acknowledgement byte.
  const std::string unknown = EncodeHandOverFrame(THandOverPayload{7, 2, std::string("x\0", 2)});
  // A hand-made eight-byte header the server refuses. It answers by closing the connection rather
  // than replying.
  const std::string oversized("\x64\x00\x00\x00\xff\xff\xff\xff", 8);
  std::string unknownReply, oversizedReply;
  RunClient([&] {
    const int fd = Connect(path_);
    [[maybe_unused]] ssize_t w = write(fd, unknown.data(), unknown.size());
    unknownReply = ReadReply(fd);
    w = write(fd, oversized.data(), oversized.size());
    oversizedReply = ReadReply(fd);
    close(fd);
  });
  EXPECT_EQ(unknownReply, std::string(1, kHandOverAck));
  EXPECT_EQ(oversizedReply, "<closed>");
  EXPECT_EQ(activations_, 0);
  EXPECT_TRUE(handed_.empty());
}

TEST_F(InstanceServerTest, CloseRemovesTheSocketFile) {
  QString error;
  ASSERT_TRUE(server_.Listen(path_, &error)) << error.toStdString();
  EXPECT_TRUE(fs::exists(path_));
  // Close unlinks the socket file. A client then finds no instance within its 500 ms limit.
  server_.Close();
  EXPECT_FALSE(fs::exists(path_));
  std::string clientError;
  EXPECT_EQ(HandOverCommandLine(path_, {}, 500, &clientError), hrNoInstance);
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
