// Peer discovery between two instances, by unicast beacons on loopback only.
#include "devices/peer_discovery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(PeerDiscovery, BeaconsReadBackAndStrangersAreIgnored) {
  uint64_t id;
  int port;
  std::string name;
  ASSERT_TRUE(PeerDiscovery::ParseBeacon(PeerDiscovery::Beacon(0xabcdef, 5000, "ann@desk"), id, port, name));
  EXPECT_EQ(id, 0xabcdefu);
  EXPECT_EQ(port, 5000);
  EXPECT_EQ(name, "ann@desk");
  // Each of these is rejected: an empty text, missing fields, another version, a non-hex id, and
  // ports of 0 or above 65535.
  for (const char* bad : {"", "BRINDLE-PEER 1", "BRINDLE-PEER 2 00 5000 x", "BRINDLE-PEER 1 zz 5000 x",
                          "BRINDLE-PEER 1 0000000000000001 0 x", "BRINDLE-PEER 1 0000000000000001 70000 x"})
    EXPECT_FALSE(PeerDiscovery::ParseBeacon(bad, id, port, name)) << bad;
}

TEST(PeerDiscovery, TwoInstancesFindEachOtherOnLoopback) {
  // Each sends to the other's port on 127.0.0.1: nothing leaves the machine.
  PeerDiscovery a, b;
  // The two discovery ports are crossed between a and b, so each one's beacons go to the other.
  ASSERT_TRUE(a.Start({"a", 4001, "127.0.0.1", 47601, 47600, 0.05}));
  ASSERT_TRUE(b.Start({"b", 4002, "127.0.0.1", 47600, 47601, 0.05}));
  std::vector<DiscoveredPeer> seenByA, seenByB;
  // Polls for up to about 2 s until both sides list a peer.
  for (int i = 0; i < 200 && (seenByA.empty() || seenByB.empty()); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    seenByA = a.Peers();
    seenByB = b.Peers();
  }
  ASSERT_EQ(seenByA.size(), 1u);
  EXPECT_EQ(seenByA[0].name, "b");
  EXPECT_EQ(seenByA[0].host, "127.0.0.1");
  EXPECT_EQ(seenByA[0].port, 4002);
  ASSERT_EQ(seenByB.size(), 1u);
  // The listed port is the one advertised in the beacon, 4001, not a discovery port.
  EXPECT_EQ(seenByB[0].port, 4001);
  b.Stop();
  a.Stop();
  // Stop also clears what was discovered.
  EXPECT_TRUE(a.Peers().empty());
}

}  // namespace
