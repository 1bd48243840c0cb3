// The peer link's framing and its TCP link, driven from a raw loopback socket.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "devices/peer_frames.h"
#include "devices/peer_tcp.h"

namespace {

std::string Frame(int32_t length, std::string_view body) {
  std::string f(4, '\0');
  for (int i = 0; i < 4; ++i)
    f[static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(length) >> (8 * i)) & 0xFF);
  return f + std::string(body);
}

TEST(PeerFrames, DecodesMessagesSplitAnywhere) {
  std::string stream = EncodePeerFrame("one") + EncodePeerFrame("") +
                       EncodePeerFrame(std::string(20000, 'x')) + EncodePeerFrame("last");
  for (size_t piece : {1u, 3u, 7u, 4096u}) {
    PeerFrameDecoder decoder;
    std::deque<std::string> out;
    for (size_t i = 0; i < stream.size(); i += piece)
      ASSERT_EQ(decoder.Feed(stream.data() + i, std::min(piece, stream.size() - i), out),
                PeerFrameDecoder::Status::kOk);
    ASSERT_EQ(out.size(), 4u) << piece;
    EXPECT_EQ(out[0], "one");
    EXPECT_EQ(out[1], "");
    EXPECT_EQ(out[2], std::string(kPeerMessageKeep, 'x'));  // the rest is skipped, not stored
    EXPECT_EQ(out[3], "last");
    EXPECT_FALSE(decoder.MidMessage());
  }
}

TEST(PeerFrames, RejectsBadLengths) {
  for (int32_t length : {-1, INT32_MIN, kPeerMessageMax + 1, INT32_MAX}) {
    PeerFrameDecoder decoder;
    std::deque<std::string> out;
    std::string f = Frame(length, "abc");
    EXPECT_EQ(decoder.Feed(f.data(), f.size(), out), PeerFrameDecoder::Status::kBadLength) << length;
    EXPECT_EQ(decoder.BadLength(), length);
    EXPECT_TRUE(out.empty());
  }
}

// Random bytes, and random frames with damaged lengths: the decoder never keeps more than one
// message's worth, and every message it hands out is within the kept size.
TEST(PeerFrames, SeededFuzz) {
  std::mt19937 random(20261213);
  for (int round = 0; round < 2000; ++round) {
    std::string stream;
    int frames = static_cast<int>(random() % 6);
    for (int k = 0; k < frames; ++k) {
      size_t n = random() % 3 == 0 ? random() % 40000 : random() % 64;
      std::string body(n, '\0');
      for (char& c : body)
        c = static_cast<char>(random());
      stream += random() % 10 == 0 ? Frame(static_cast<int32_t>(random()), body) : EncodePeerFrame(body);
    }
    for (size_t n = random() % 64; n > 0; --n)
      stream += static_cast<char>(random());
    PeerFrameDecoder decoder;
    std::deque<std::string> out;
    size_t i = 0;
    while (i < stream.size()) {
      size_t piece = 1 + random() % 5000;
      piece = std::min(piece, stream.size() - i);
      if (decoder.Feed(stream.data() + i, piece, out) != PeerFrameDecoder::Status::kOk) break;
      i += piece;
    }
    for (const std::string& m : out)
      ASSERT_LE(m.size(), kPeerMessageKeep);
  }
}

// A raw peer on loopback for a listening link.
class RawPeer {
 public:
  explicit RawPeer(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ok_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~RawPeer() { Leave(); }
  bool ok() const { return ok_; }
  void Send(const std::string& bytes) {
    ASSERT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }
  std::string Receive(size_t n) {
    std::string s(n, '\0');
    size_t got = 0;
    while (got < n) {
      ssize_t r = read(fd_, s.data() + got, n - got);
      if (r <= 0) break;
      got += static_cast<size_t>(r);
    }
    s.resize(got);
    return s;
  }
  // Everything until the link ends its side (or 5 s pass).
  std::string ReceiveToEnd() {
    timeval limit{5, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string s;
    char buffer[65536];
    ssize_t r;
    while ((r = read(fd_, buffer, sizeof buffer)) > 0)
      s.append(buffer, static_cast<size_t>(r));
    return r == 0 ? s : s + "<no end>";
  }
  void Leave() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  bool ok_ = false;
};

// Waits (a few seconds at most) for the condition.
template <class F>
bool Eventually(F condition) {
  for (int i = 0; i < 400; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

// Opens a listening link on a free loopback port, as the engine would, and connects a raw peer.
struct Linked {
  TcpPeerLink link{PeerEndpoint{"127.0.0.1", 0, true}};
  std::unique_ptr<RawPeer> peer;
  Linked() {
    link.Open();
    EXPECT_TRUE(link.IsPickerVisible());
    peer = std::make_unique<RawPeer>(link.ListeningPort());
    EXPECT_TRUE(peer->ok());
    EXPECT_TRUE(Eventually([&] { return link.IsConnected(); }));
    EXPECT_FALSE(link.IsPickerVisible());
    EXPECT_TRUE(link.ConsumeConnectEvent());
  }
};

TEST(TcpPeerLink, QueuesMessagesInOrderAndCutsLongOnes) {
  Linked l;
  l.peer->Send(EncodePeerFrame("first") + EncodePeerFrame("") + EncodePeerFrame(std::string(16384, 'y')) +
               EncodePeerFrame(std::string(16383, 'z')));
  ASSERT_TRUE(Eventually([&] { return l.link.QueuedMessages() == 4; }));
  EXPECT_TRUE(l.link.DataAvailable());
  std::string text;
  ASSERT_TRUE(l.link.TakeMessage(text));
  EXPECT_EQ(text, "first");
  ASSERT_TRUE(l.link.TakeMessage(text));
  EXPECT_EQ(text, "");
  ASSERT_TRUE(l.link.TakeMessage(text));
  EXPECT_EQ(text, std::string(16383, 'y'));
  ASSERT_TRUE(l.link.TakeMessage(text));
  EXPECT_EQ(text, std::string(16383, 'z'));
  EXPECT_FALSE(l.link.TakeMessage(text));
  EXPECT_TRUE(l.link.ProgramWaits());  // an INPUT # found nothing
  EXPECT_FALSE(l.link.DataAvailable());

  l.link.Send("hi");
  l.link.Send("");
  EXPECT_EQ(l.peer->Receive(10), EncodePeerFrame("hi") + EncodePeerFrame(""));
}

// A second peer would wait in the backlog of a link that already has its peer, its connection
// made as far as it could tell, and never answered.
TEST(TcpPeerLink, ASecondPeerIsRefused) {
  Linked l;
  RawPeer second(l.link.ListeningPort());
  EXPECT_FALSE(second.ok());
  l.link.Send("still ours");
  EXPECT_EQ(l.peer->Receive(14), EncodePeerFrame("still ours"));
}

TEST(TcpPeerLink, PeerLeavingKeepsWhatArrivedAndDisconnects) {
  Linked l;
  l.peer->Send(EncodePeerFrame("kept") + Frame(10, "abc"));
  l.peer->Leave();
  ASSERT_TRUE(Eventually([&] { return !l.link.IsConnected(); }));
  std::string text;
  ASSERT_TRUE(l.link.TakeMessage(text));
  EXPECT_EQ(text, "kept");
  EXPECT_FALSE(l.link.TakeMessage(text));
  EXPECT_FALSE(l.link.ProgramWaits());  // nothing more can come
  l.link.Send("ignored");               // no link: dropped
  l.link.Close();
}

TEST(TcpPeerLink, FloodingPeerIsHeldBackNotBuffered) {
  Linked l;
  std::string burst;
  for (int i = 0; i < 2000; ++i)
    burst += EncodePeerFrame("m");
  std::thread flood([&] {
    for (int k = 0; k < 10; ++k)
      l.peer->Send(burst);  // 20000 messages, more than the link queues
    l.peer->Leave();        // and gone before they are read
  });
  ASSERT_TRUE(Eventually([&] { return l.link.QueuedMessages() >= 4096; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_LE(l.link.QueuedMessages(), 4096u + 65536u / 4);  // the cap, plus one read's worth
  std::string text;
  int taken = 0;
  while (taken < 20000 && Eventually([&] { return l.link.DataAvailable(); })) {
    ASSERT_TRUE(l.link.TakeMessage(text));
    ASSERT_EQ(text, "m");
    ++taken;
  }
  flood.join();
  EXPECT_EQ(taken, 20000);  // held back, nothing lost
  EXPECT_TRUE(Eventually([&] { return !l.link.IsConnected(); }));
}

// What the program wrote just before it closed the link (or ended) still reaches the peer, even
// while the peer sends too; a peer that stops reading holds Close up for about a second only.
TEST(TcpPeerLink, CloseSendsWhatIsQueuedFirst) {
  Linked l;
  std::string expected;
  for (const char* text : {"one", " ", "two", "", "three"}) {
    l.link.Send(text);
    expected += EncodePeerFrame(text);
  }
  l.peer->Send(EncodePeerFrame("unread"));  // left unread at the close
  l.link.Close();
  EXPECT_FALSE(l.link.IsConnected());
  EXPECT_EQ(l.peer->ReceiveToEnd(), expected);

  Linked stuck;
  std::string big(16384, 'b');
  for (int i = 0; i < 500; ++i)  // about 8 MB, beyond what the sockets hold
    stuck.link.Send(big);
  auto start = std::chrono::steady_clock::now();
  stuck.link.Close();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(TcpPeerLink, EventsAgeAwayOnTheThirdPass) {
  TcpPeerLink link{PeerEndpoint{"127.0.0.1", 1, false}, 0.2};  // nobody listens on port 1
  link.Open();
  EXPECT_TRUE(link.IsPickerVisible());
  ASSERT_TRUE(Eventually([&] { return !link.IsPickerVisible(); }));
  EXPECT_FALSE(link.IsConnected());
  link.AgeEvents();
  link.AgeEvents();
  EXPECT_TRUE(link.ConsumeCancelEvent());
  EXPECT_FALSE(link.ConsumeCancelEvent());

  link.Open();
  ASSERT_TRUE(Eventually([&] { return !link.IsPickerVisible(); }));
  for (int i = 0; i < 3; ++i)
    link.AgeEvents();
  EXPECT_FALSE(link.ConsumeCancelEvent());
  EXPECT_FALSE(link.ConsumeConnectEvent());
}

TEST(TcpPeerLink, ParsesEndpoints) {
  PeerEndpoint e;
  EXPECT_TRUE(ParsePeerEndpoint("127.0.0.1:5000", false, e));
  EXPECT_EQ(e.host, "127.0.0.1");
  EXPECT_EQ(e.port, 5000);
  EXPECT_TRUE(ParsePeerEndpoint("5000", true, e));
  EXPECT_EQ(e.host, "");
  EXPECT_TRUE(ParsePeerEndpoint("127.0.0.1:0", true, e));
  for (const char* bad : {"5000", ":5000", "host:", "host:0", "host:70000", "host:x"})
    EXPECT_FALSE(ParsePeerEndpoint(bad, false, e)) << bad;
  EXPECT_FALSE(ParsePeerEndpoint("x", true, e));
}

}  // namespace
