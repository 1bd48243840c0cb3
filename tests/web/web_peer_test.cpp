// The browser's peer link without a browser: the page's side is a recorder here, and packets are
// handed in as the data channel would hand them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/peer_frames.h"
#include "web/engine/web_peer.h"

namespace {

struct PageRecord {
  int opens = 0;
  int closes = 0;
  PageSend answer = PageSend::kSent;
  std::vector<std::string> sent;
} g_page;

std::string Frame(int32_t length, std::string_view body) {
  std::string f(4, '\0');
  for (int i = 0; i < 4; ++i)
    f[static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(length) >> (8 * i)) & 0xFF);
  return f + std::string(body);
}

void Deliver(WebPeerLink& link, const std::string& packet) {
  link.OnPacket(packet.data(), packet.size());
}

std::vector<std::string> TakeAll(WebPeerLink& link) {
  std::vector<std::string> out;
  std::string text;
  while (link.TakeMessage(text))
    out.push_back(text);
  return out;
}

class WebPeerTest : public ::testing::Test {
 protected:
  void SetUp() override { g_page = PageRecord{}; }
  // Opened and paired.
  void Connect() {
    link.Open();
    link.OnConnected();
  }
  WebPeerLink link;
};

TEST_F(WebPeerTest, PairingShowsThePickerAndConnects) {
  link.Open();
  EXPECT_EQ(g_page.opens, 1);
  EXPECT_TRUE(link.IsPickerVisible());
  EXPECT_TRUE(link.ProgramWaits());
  EXPECT_FALSE(link.IsConnected());
  link.OnConnected();
  EXPECT_FALSE(link.IsPickerVisible());
  EXPECT_TRUE(link.IsConnected());
  EXPECT_TRUE(link.ConsumeConnectEvent());
  EXPECT_FALSE(link.ConsumeConnectEvent());
  // Open again while connected: the old channel goes first.
  int closes = g_page.closes;
  link.Open();
  EXPECT_EQ(g_page.closes, closes + 1);
  EXPECT_EQ(g_page.opens, 2);
  EXPECT_FALSE(link.IsConnected());
}

TEST_F(WebPeerTest, CancelGoesOnUnconnectedAndTheEventAgesOut) {
  link.Open();
  link.OnCancelled();
  EXPECT_FALSE(link.IsPickerVisible());
  EXPECT_FALSE(link.IsConnected());
  link.AgeEvents();
  link.AgeEvents();
  EXPECT_TRUE(link.NeedsEngine());
  link.AgeEvents();  // the third pass: nobody took it
  EXPECT_FALSE(link.ConsumeCancelEvent());
  EXPECT_FALSE(link.NeedsEngine());
  // A connection that comes after the cancel (a channel still opening) is not taken.
  link.OnConnected();
  EXPECT_FALSE(link.IsConnected());
}

// Every message that arrives stays queued, in order, however the packets cut the stream.
TEST_F(WebPeerTest, MessagesQueueInOrderAcrossPackets) {
  Connect();
  std::string stream = EncodePeerFrame("one") + EncodePeerFrame("") + EncodePeerFrame("three");
  for (size_t piece : {1u, 5u, 64u}) {
    for (size_t i = 0; i < stream.size(); i += piece)
      Deliver(link, stream.substr(i, piece));
    EXPECT_TRUE(link.DataAvailable());
    EXPECT_EQ(TakeAll(link), (std::vector<std::string>{"one", "", "three"})) << piece;
    EXPECT_FALSE(link.DataAvailable());
  }
  // An INPUT # that found nothing waits while the link is up.
  EXPECT_TRUE(link.ProgramWaits());
}

TEST_F(WebPeerTest, LongTextsAreCutToTheReadersField) {
  Connect();
  Deliver(link, EncodePeerFrame(std::string(kPeerMessageKeep + 100, 'x')));
  Deliver(link, EncodePeerFrame(std::string(kPeerMessageKeep - 1, 'y')));
  std::vector<std::string> got = TakeAll(link);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], std::string(kPeerMessageKeep - 1, 'x'));
  EXPECT_EQ(got[1], std::string(kPeerMessageKeep - 1, 'y'));
  // Sending cuts likewise: the far end keeps no more.
  link.Send(std::string(kPeerMessageKeep + 5, 'z'));
  ASSERT_EQ(g_page.sent.size(), 1u);
  EXPECT_EQ(g_page.sent[0], EncodePeerFrame(std::string(kPeerMessageKeep, 'z')));
}

TEST_F(WebPeerTest, SendsOnlyWhileConnectedAndAFailedSendCloses) {
  link.Send("early");
  link.Open();
  link.Send("picking");
  EXPECT_TRUE(g_page.sent.empty());
  link.OnConnected();
  link.Send("");
  link.Send("hi");
  EXPECT_EQ(g_page.sent, (std::vector<std::string>{EncodePeerFrame(""), EncodePeerFrame("hi")}));
  g_page.answer = PageSend::kFailed;
  link.Send("lost");
  EXPECT_FALSE(link.IsConnected());
  g_page.answer = PageSend::kSent;
  link.Send("ignored");
  EXPECT_EQ(g_page.sent.size(), 2u);
}

// A channel that holds too much: the program waits (the page stops running it) until it drained.
TEST_F(WebPeerTest, AFullChannelHoldsTheProgramUntilItDrains) {
  Connect();
  g_page.answer = PageSend::kFull;
  link.Send("much");
  EXPECT_TRUE(link.IsConnected());
  EXPECT_TRUE(link.ProgramWaits());
  link.OnDrained();
  EXPECT_FALSE(link.ProgramWaits());
  link.Send("more");
  link.OnDisconnected();  // a peer gone frees the program too
  EXPECT_FALSE(link.ProgramWaits());
}

// The peer leaving: what it sent before stays to be read; a message cut off is dropped.
TEST_F(WebPeerTest, DisconnectKeepsWhatArrived) {
  Connect();
  Deliver(link, EncodePeerFrame("last words") + Frame(10, "cut"));
  link.OnDisconnected();
  EXPECT_FALSE(link.IsConnected());
  EXPECT_FALSE(link.ProgramWaits());
  EXPECT_EQ(TakeAll(link), (std::vector<std::string>{"last words"}));
  Deliver(link, EncodePeerFrame("after"));  // nothing comes from a link that is down
  EXPECT_FALSE(link.DataAvailable());
  // Closing empties the queue.
  Connect();
  Deliver(link, EncodePeerFrame("unread"));
  link.Close();
  EXPECT_FALSE(link.DataAvailable());
}

TEST_F(WebPeerTest, ABadLengthClosesTheLinkAndKeepsTheMessagesBefore) {
  for (int32_t length : {-1, kPeerMessageMax + 1}) {
    Connect();
    int closes = g_page.closes;
    Deliver(link, EncodePeerFrame("good") + Frame(length, "bad") + EncodePeerFrame("never"));
    EXPECT_FALSE(link.IsConnected()) << length;
    EXPECT_EQ(g_page.closes, closes + 1);
    EXPECT_EQ(TakeAll(link), (std::vector<std::string>{"good"}));
  }
}

// A program that never reads: the queue is bounded, the link closes, and what was queued stays.
TEST_F(WebPeerTest, AQueueOverTheBoundClosesTheLink) {
  Connect();
  std::string burst;
  for (int i = 0; i < 1000; ++i)
    burst += EncodePeerFrame(std::to_string(i));
  size_t packets = kWebPeerMaxQueuedMessages / 1000 + 1;
  for (size_t p = 0; p < packets && link.IsConnected(); ++p)
    Deliver(link, burst);
  EXPECT_FALSE(link.IsConnected());
  EXPECT_GT(link.QueuedMessages(), kWebPeerMaxQueuedMessages);
  std::string text;
  ASSERT_TRUE(link.TakeMessage(text));
  EXPECT_EQ(text, "0");

  Connect();
  std::string big = EncodePeerFrame(std::string(kPeerMessageKeep, 'b'));
  for (size_t i = 0; i <= kWebPeerMaxQueuedBytes / kPeerMessageKeep && link.IsConnected(); ++i)
    Deliver(link, big);
  EXPECT_FALSE(link.IsConnected());
}

}  // namespace

void PagePeerOpen() {
  ++g_page.opens;
}

void PagePeerClose() {
  ++g_page.closes;
}

PageSend PagePeerSend(const std::string& packet) {
  if (g_page.answer != PageSend::kFailed) g_page.sent.push_back(packet);
  return g_page.answer;
}
