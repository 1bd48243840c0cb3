/*
 * Runs one UDP socket per PeerDiscovery. Start binds the listening port and launches a worker
 * thread. The worker sends the beacon text to the configured address once per interval and records
 * beacons from other instances, keyed by source address and announced port. Peers copies the
 * entries heard within kForgetAfter seconds under the lock and sorts them by name. Stop wakes the
 * worker through an eventfd, joins it, closes both descriptors and empties the list; Start calls
 * Stop first, so a restart begins with no peers.
 */
#include "devices/peer_discovery.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <random>

#include "dalib/da_log.h"

namespace {

constexpr const char* kBeaconTag = "BRINDLE-PEER 1";
constexpr double kForgetAfter = 5.0;

// A steady clock, so beacon timing and lastHeard ages do not jump when the wall clock is changed.
double Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string PeerDiscovery::Beacon(uint64_t id, int port, const std::string& name) {
  char head[64];
  snprintf(head, sizeof head, "%s %016" PRIx64 " %d ", kBeaconTag, id, port);
  // The name is cut to 200 characters, which keeps a beacon well inside the 511 bytes Run reads at
  // once.
  return head + name.substr(0, 200);
}

bool PeerDiscovery::ParseBeacon(const std::string& text, uint64_t& id, int& port, std::string& name) {
  size_t tag = strlen(kBeaconTag);
  if (text.compare(0, tag, kBeaconTag) != 0 || text.size() < tag + 1 || text[tag] != ' ') return false;
  unsigned long long n = 0;
  int p = 0, used = 0;
  // %16llx reads at most 16 hex digits, the trailing space skips blanks, and %n marks where the
  // name starts; "BRINDLE-PEER 1 00000000000000ab 5000 alice" gives id 0xab, port 5000, name
  // "alice".
  if (sscanf(text.c_str() + tag + 1, "%16llx %d %n", &n, &p, &used) != 2 || used == 0) return false;
  if (p < 1 || p > 65535) return false;
  id = n;
  port = p;
  name = text.substr(tag + 1 + static_cast<size_t>(used));
  return true;
}

bool PeerDiscovery::Start(const DiscoveryConfig& config) {
  // Joins any earlier worker and clears old peers before config_ and the socket are replaced.
  Stop();
  config_ = config;
  // Two draws form the high and low halves of the 64-bit id.
  id_ = std::random_device{}() * 0x100000000ull + std::random_device{}();
  socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (socket_ < 0) return false;
  int on = 1;
  setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // Lets several instances on one host bind the same listen port.
  setsockopt(socket_, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
  setsockopt(socket_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(static_cast<uint16_t>(config_.listenPort));
  if (bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    DaLog("DaPeerToPeer: cannot listen for peers on UDP port %d: %s", config_.listenPort, strerror(errno));
    close(socket_);
    socket_ = -1;
    return false;
  }
  stopFd_ = eventfd(0, EFD_CLOEXEC);
  worker_ = std::thread([this] { Run(); });
  return true;
}

void PeerDiscovery::Stop() {
  if (worker_.joinable()) {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(stopFd_, &one, sizeof one);
    worker_.join();
  }
  if (socket_ >= 0) close(socket_);
  if (stopFd_ >= 0) close(stopFd_);
  socket_ = stopFd_ = -1;
  std::lock_guard<std::mutex> guard(lock_);
  peers_.clear();
}

std::vector<DiscoveredPeer> PeerDiscovery::Peers() const {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<DiscoveredPeer> peers;
  double now = Seconds();
  for (const DiscoveredPeer& p : peers_)
    if (now - p.lastHeard < kForgetAfter) peers.push_back(p);
  std::sort(peers.begin(), peers.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return peers;
}

void PeerDiscovery::Run() {
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(static_cast<uint16_t>(config_.beaconPort));
  inet_pton(AF_INET, config_.beaconHost.c_str(), &target.sin_addr);
  std::string beacon = Beacon(id_, config_.linkPort, config_.name);
  // Zero makes the first pass send a beacon at once.
  double nextBeacon = 0;
  for (;;) {
    double now = Seconds();
    if (now >= nextBeacon) {
      sendto(socket_, beacon.data(), beacon.size(), 0, reinterpret_cast<sockaddr*>(&target), sizeof target);
      nextBeacon = now + config_.interval;
    }
    pollfd fds[2] = {{socket_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    // The remaining time is truncated to milliseconds, so one is added to keep a sub-millisecond
    // wait from becoming a zero-timeout spin; 0.4 ms left gives 0 + 1 = 1.
    poll(fds, 2, static_cast<int>(std::max(0.0, nextBeacon - Seconds()) * 1000) + 1);
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    char text[512];
    sockaddr_in from{};
    socklen_t size = sizeof from;
    ssize_t n = recvfrom(socket_, text, sizeof text - 1, 0, reinterpret_cast<sockaddr*>(&from), &size);
    uint64_t id;
    int port;
    std::string name;
    // Our own broadcast can come back to this socket; the id drops it.
    if (n <= 0 || !ParseBeacon(std::string(text, static_cast<size_t>(n)), id, port, name) || id == id_)
      continue;
    char host[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &from.sin_addr, host, sizeof host);
    std::lock_guard<std::mutex> guard(lock_);
    // Address plus announced port identify a peer, so two instances on one host stay separate;
    // stale entries stay until Stop and Peers hides them.
    auto same = [&](const DiscoveredPeer& p) { return p.host == host && p.port == port; };
    auto it = std::find_if(peers_.begin(), peers_.end(), same);
    if (it == peers_.end()) it = peers_.insert(peers_.end(), DiscoveredPeer{});
    *it = DiscoveredPeer{name, host, port, Seconds()};
  }
}
