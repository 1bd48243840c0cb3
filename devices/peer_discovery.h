#pragma once
// Finding peers on the local network for the window's peer picker: while a program has the link
// open, each Brindle announces its link's TCP port in a small UDP beacon once a second and listens
// for the beacons of others. Peers not heard from for five seconds are forgotten.
//
// The beacon's address is a parameter: the window uses the local broadcast address; tests use
// loopback only.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

constexpr int kPeerDiscoveryPort = 47474;

struct DiscoveredPeer {
  std::string name;  // the name the peer announces (its user and host)
  std::string host;  // the address its beacon came from
  int port = 0;      // its link's TCP port
  double lastHeard = 0;
};

struct DiscoveryConfig {
  std::string name;  // announced as ours
  int linkPort = 0;  // our link's TCP port, announced
  std::string beaconHost = "255.255.255.255";
  int beaconPort = kPeerDiscoveryPort;  // where beacons go
  int listenPort = kPeerDiscoveryPort;  // where we hear them
  double interval = 1.0;                // seconds between beacons
};

class PeerDiscovery {
 public:
  PeerDiscovery() = default;
  ~PeerDiscovery() { Stop(); }
  // Starts announcing and listening on a worker thread; false when the sockets cannot be made.
  bool Start(const DiscoveryConfig& config);
  void Stop();
  // The peers heard recently, by name.
  std::vector<DiscoveredPeer> Peers() const;

  // The beacon's text, and its reading (false for anything else).
  static std::string Beacon(uint64_t id, int port, const std::string& name);
  static bool ParseBeacon(const std::string& text, uint64_t& id, int& port, std::string& name);

 private:
  void Run();

  DiscoveryConfig config_;
  uint64_t id_ = 0;  // tells our own beacons apart
  int socket_ = -1;
  int stopFd_ = -1;
  std::thread worker_;
  mutable std::mutex lock_;
  std::vector<DiscoveredPeer> peers_;
};
