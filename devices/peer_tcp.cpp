#include "devices/peer_tcp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#if __has_include(<linux/sockios.h>)
#include <linux/sockios.h>
#endif
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "dalib/da_log.h"
#include "devices/peer_frames.h"

namespace {

// A program that never reads must not let a chatty peer fill memory: past these the worker stops
// reading the socket, and the peer's sends wait in its own buffers.
constexpr size_t kMaxQueuedMessages = 4096;
constexpr size_t kMaxQueuedBytes = 8 << 20;
// Likewise for a peer that never reads what we send: past this a send fails and closes the link.
constexpr size_t kMaxOutboundBytes = 8 << 20;

double Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Signal(int fd) {
  uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(fd, &one, sizeof one);
}

void Drain(int fd) {
  uint64_t count;
  [[maybe_unused]] ssize_t n = read(fd, &count, sizeof count);
}

bool ParsePort(const std::string& text, int& port) {
  char* end = nullptr;
  long n = strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || n < 0 || n > 65535) return false;
  port = static_cast<int>(n);
  return true;
}

}  // namespace

bool ParsePeerEndpoint(const std::string& text, bool listen, PeerEndpoint& endpoint) {
  endpoint = PeerEndpoint{};
  endpoint.listen = listen;
  size_t colon = text.rfind(':');
  if (colon == std::string::npos) {
    if (!listen) return false;
    return ParsePort(text, endpoint.port);
  }
  endpoint.host = text.substr(0, colon);
  if (!listen && endpoint.host.empty()) return false;
  return ParsePort(text.substr(colon + 1), endpoint.port) && (listen || endpoint.port > 0);
}

TcpPeerLink::TcpPeerLink(PeerEndpoint endpoint, double connectSeconds)
    : endpoint_(std::move(endpoint)), connectSeconds_(connectSeconds) {
  kickFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  notifyFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

TcpPeerLink::~TcpPeerLink() {
  Close();
  if (kickFd_ >= 0) close(kickFd_);
  if (notifyFd_ >= 0) close(notifyFd_);
}

bool TcpPeerLink::DataAvailable() const {
  std::lock_guard<std::mutex> guard(lock_);
  return !inbound_.empty();
}

size_t TcpPeerLink::QueuedMessages() const {
  std::lock_guard<std::mutex> guard(lock_);
  return inbound_.size();
}

void TcpPeerLink::Open() {
  Close();
  connectEvent_ = 0;
  cancelEvent_ = 0;
  if (endpoint_.listen && !OpenListener()) {
    cancelEvent_ = 1;  // as if the user had cancelled the picker at once
    needsEngine_ = true;
    return;
  }
  picking_ = true;
  needsEngine_ = true;
  stop_ = false;
  worker_ = std::thread([this] { Run(); });
}

void TcpPeerLink::Close() {
  if (worker_.joinable()) {
    // A connected link first sends what the program wrote; one still connecting has nothing queued
    // (Send drops text until the link connects) and stops at once.
    if (IsConnected()) {
      finishBy_ = Seconds() + kPeerCloseSeconds;
      finishing_ = true;
    } else {
      stop_ = true;
    }
    Signal(kickFd_);
    worker_.join();
    Drain(kickFd_);
    finishing_ = false;
  }
  if (listenFd_ >= 0) {
    close(listenFd_);
    listenFd_ = -1;
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    inbound_.clear();
    outbound_.clear();
  }
  picking_ = false;
  connected_ = false;
  readerWaiting_ = false;
}

void TcpPeerLink::Send(std::string_view text) {
  if (!connected_) return;
  text = SentPart(text);
  bool full;
  {
    std::lock_guard<std::mutex> guard(lock_);
    full = outbound_.size() + text.size() + 4 > kMaxOutboundBytes;
    if (!full) outbound_ += EncodePeerFrame(text);
  }
  if (full) {
    DaLog("DaPeerToPeer: the peer does not take what we send; closing the link.");
    Close();
    return;
  }
  Signal(kickFd_);
}

bool TcpPeerLink::TakeMessage(std::string& text) {
  std::lock_guard<std::mutex> guard(lock_);
  if (inbound_.empty()) {
    readerWaiting_ = true;
    return false;
  }
  readerWaiting_ = false;
  text = std::move(inbound_.front());
  inbound_.pop_front();
  CutForReader(text);
  return true;
}

void TcpPeerLink::AgeEvents() {
  for (std::atomic<int>* event : {&connectEvent_, &cancelEvent_}) {
    int value = event->load();
    if (value == 1 || value == 2)
      event->compare_exchange_strong(value, value + 1);
    else if (value == 3)
      event->compare_exchange_strong(value, 0);
  }
  needsEngine_ = picking_ || connectEvent_ != 0 || cancelEvent_ != 0;
}

bool TcpPeerLink::Consume(std::atomic<int>& event) {
  return event.exchange(0) != 0;
}

void TcpPeerLink::WaitForActivity(int wakeFd, int timeoutMs) {
  pollfd fds[2] = {{notifyFd_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
  poll(fds, wakeFd >= 0 ? 2 : 1, timeoutMs);
  Drain(notifyFd_);
}

void TcpPeerLink::Notify() {
  Signal(notifyFd_);
}

bool TcpPeerLink::Stopping() {
  return stop_.load();
}

bool TcpPeerLink::OpenListener() {
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return false;
  int on = 1;
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  // The port the system picked the first time stays ours when the link opens again.
  address.sin_port = htons(static_cast<uint16_t>(boundPort_ ? boundPort_ : endpoint_.port));
  if (!endpoint_.host.empty() && inet_pton(AF_INET, endpoint_.host.c_str(), &address.sin_addr) != 1) {
    DaLog("DaPeerToPeer: cannot listen on %s: not an IPv4 address", endpoint_.host.c_str());
    close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listenFd_, 1) != 0) {
    DaLog("DaPeerToPeer: cannot listen on port %d: %s", endpoint_.port, strerror(errno));
    close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  socklen_t size = sizeof address;
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size);
  boundPort_ = ntohs(address.sin_port);
  DaLog("DaPeerToPeer: listening on %s:%d", endpoint_.host.empty() ? "*" : endpoint_.host.c_str(),
        boundPort_);
  return true;
}

int TcpPeerLink::AcceptPeer() {
  while (!Stopping()) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {kickFd_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return -1;
    if (fds[0].revents & POLLIN) {
      int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd >= 0) return fd;
    }
  }
  return -1;
}

int TcpPeerLink::ConnectToPeer() {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::string port = std::to_string(endpoint_.port);
  if (getaddrinfo(endpoint_.host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
    DaLog("DaPeerToPeer: unknown host %s", endpoint_.host.c_str());
    return -1;
  }
  double deadline = Seconds() + connectSeconds_;
  int fd = -1;
  while (!Stopping() && fd < 0) {
    fd = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) break;
    int result = connect(fd, found->ai_addr, found->ai_addrlen);
    if (result != 0 && errno == EINPROGRESS) {
      pollfd fds[2] = {{fd, POLLOUT, 0}, {kickFd_, POLLIN, 0}};
      int left = static_cast<int>((deadline - Seconds()) * 1000);
      poll(fds, 2, left > 0 ? left : 0);
      int error = 0;
      socklen_t size = sizeof error;
      if (fds[0].revents) getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
      result = fds[0].revents && error == 0 ? 0 : -1;
    }
    if (result == 0) break;
    close(fd);
    fd = -1;
    if (Seconds() >= deadline) break;
    // Nobody listens yet: try again shortly, unless the link is closed meanwhile.
    pollfd kick = {kickFd_, POLLIN, 0};
    poll(&kick, 1, 100);
  }
  freeaddrinfo(found);
  if (fd >= 0 && Stopping()) {
    close(fd);
    fd = -1;
  }
  return fd;
}

void TcpPeerLink::Run() {
  int fd = endpoint_.listen ? AcceptPeer() : ConnectToPeer();
  // One peer per link: a third party is refused rather than left in our backlog, where its
  // connection looks made although nobody will ever answer it. (Close and Open do not touch the
  // listening socket while this thread runs.)
  if (listenFd_ >= 0) {
    close(listenFd_);
    listenFd_ = -1;
  }
  if (fd < 0) {
    if (!Stopping()) {
      DaLog("DaPeerToPeer: no peer at %s:%d", endpoint_.host.c_str(), endpoint_.port);
      // The picker hides before the event is set, so the engine never ages it out unseen.
      picking_ = false;
      cancelEvent_ = 1;
      Notify();
    }
    return;
  }
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // A connection to ourselves (a loopback port in the ephemeral range) is no peer.
  sockaddr_storage ours{}, theirs{};
  socklen_t oursSize = sizeof ours, theirsSize = sizeof theirs;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&ours), &oursSize) == 0 &&
      getpeername(fd, reinterpret_cast<sockaddr*>(&theirs), &theirsSize) == 0 && oursSize == theirsSize &&
      memcmp(&ours, &theirs, oursSize) == 0) {
    DaLog("DaPeerToPeer: connected to ourselves at %s:%d", endpoint_.host.c_str(), endpoint_.port);
    close(fd);
    picking_ = false;
    cancelEvent_ = 1;
    Notify();
    return;
  }
  DaLog(">>> DaPeerToPeer >>> GKPeerStateConnected");
  // IsConnected reads the flag only once the picker has gone, so the order does not matter to it.
  connected_ = true;
  picking_ = false;
  connectEvent_ = 1;
  Notify();
  Serve(fd);
  close(fd);
}

void TcpPeerLink::Serve(int fd) {
  PeerFrameDecoder decoder;
  std::string sending;
  std::deque<std::string> arrived;
  // On the heap, uninitialised: in thread-local storage it was zeroed in every thread at start.
  constexpr size_t kChunk = 65536;
  std::unique_ptr<char[]> chunk(new char[kChunk]);
  const char* reason = nullptr;
  while (!Stopping()) {
    if (finishing_) {
      Finish(fd, sending);
      break;
    }
    bool roomToRead;
    {
      std::lock_guard<std::mutex> guard(lock_);
      sending += outbound_;
      outbound_.clear();
      size_t bytes = 0;
      for (const std::string& m : inbound_)
        bytes += m.size();
      roomToRead = inbound_.size() < kMaxQueuedMessages && bytes < kMaxQueuedBytes;
    }
    // With the queue full the socket is left alone (unless there is something to send): a peer
    // that hangs up meanwhile must not be noticed before what it sent has been read.
    bool watch = roomToRead || !sending.empty();
    pollfd fds[2] = {
        {watch ? fd : -1, static_cast<short>((roomToRead ? POLLIN : 0) | (sending.empty() ? 0 : POLLOUT)), 0},
        {kickFd_, POLLIN, 0}};
    if (poll(fds, 2, roomToRead ? -1 : 20) < 0 && errno != EINTR) {
      reason = "poll failed";
      break;
    }
    if (fds[1].revents & POLLIN) Drain(kickFd_);
    if (fds[0].revents & (POLLERR | POLLHUP) && !(fds[0].revents & POLLIN)) break;
    if (fds[0].revents & POLLOUT) {
      ssize_t n = send(fd, sending.data(), sending.size(), MSG_NOSIGNAL);
      if (n < 0 && errno != EAGAIN && errno != EINTR) {
        reason = "sending failed";
        break;
      }
      if (n > 0) sending.erase(0, static_cast<size_t>(n));
    }
    if (fds[0].revents & POLLIN) {
      ssize_t n = read(fd, chunk.get(), kChunk);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EAGAIN || errno == EINTR) continue;
        break;
      }
      if (decoder.Feed(chunk.get(), static_cast<size_t>(n), arrived) != PeerFrameDecoder::Status::kOk) {
        DaLog("strLen = %d, strMax = %d", decoder.BadLength(), static_cast<int>(kPeerMessageKeep));
        reason = "a message with a bad length";
      }
      if (!arrived.empty()) {
        std::lock_guard<std::mutex> guard(lock_);
        for (std::string& m : arrived)
          inbound_.push_back(std::move(m));
        arrived.clear();
        Notify();
      }
      if (reason) break;
    }
  }
  if (Stopping() || finishing_) {
    connected_ = false;
    return;
  }
  if (reason) DaLog("DaPeerToPeer: %s; closing the link.", reason);
  if (decoder.MidMessage()) DaLog("DaPeerToPeer: the peer left in the middle of a message.");
  DaLog(">>> DaPeerToPeer >>> GKPeerStateDisconnected");
  connected_ = false;
  Notify();
}

// Close on a connected link: sends what is still queued, waits until the peer has acknowledged it
// (a reset would cost the peer what it has not read yet), then ends our side of the stream.
void TcpPeerLink::Finish(int fd, std::string& sending) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    sending += outbound_;
    outbound_.clear();
  }
  double deadline = finishBy_;
  auto msLeft = [&] { return static_cast<int>((deadline - Seconds()) * 1000); };
  while (!sending.empty() && !Stopping() && msLeft() > 0) {
    pollfd out = {fd, POLLOUT, 0};
    if (poll(&out, 1, msLeft()) <= 0) continue;
    if (out.revents & (POLLERR | POLLHUP)) break;
    ssize_t n = send(fd, sending.data(), sending.size(), MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    if (n > 0) sending.erase(0, static_cast<size_t>(n));
  }
  int unacknowledged = 0;
#ifdef SIOCOUTQ
  // Wait until the peer has acknowledged what was sent, so closing does not lose its tail.
  while (sending.empty() && !Stopping() && ioctl(fd, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged > 0 &&
         msLeft() > 0) {
    pollfd none = {-1, 0, 0};
    poll(&none, 1, 2);
  }
#endif
  if (!sending.empty() || unacknowledged > 0)
    DaLog("DaPeerToPeer: %zu bytes did not reach the peer before the link closed.",
          sending.size() + static_cast<size_t>(unacknowledged));
  shutdown(fd, SHUT_WR);
  // Unread bytes at close would reset the connection.
  char discard[4096];
  while (read(fd, discard, sizeof discard) > 0) {
  }
}

std::unique_ptr<PeerLink> MakePeerLink(const std::string& peer, const std::string& listen) {
  PeerEndpoint endpoint;
  if (!listen.empty() && ParsePeerEndpoint(listen, true, endpoint))
    return std::make_unique<TcpPeerLink>(endpoint);
  if (!peer.empty() && ParsePeerEndpoint(peer, false, endpoint))
    return std::make_unique<TcpPeerLink>(endpoint);
  return nullptr;
}
