#pragma once
// The peer link over one TCP connection: either end connects to the other (--peer HOST:PORT) or
// waits for it (--listen [HOST:]PORT). Socket I/O runs on a worker thread; received messages wait
// in a queue under the link's lock until INPUT # takes them, oldest first. Closing sends what is
// still queued first (for at most kPeerCloseSeconds), so the last PRINT # before END arrives.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "interp/devices.h"

// How long Close waits for queued messages to reach the peer before it drops them.
constexpr double kPeerCloseSeconds = 1.0;

struct PeerEndpoint {
  std::string host;  // listening: the address to bind ("" = every address)
  int port = 0;      // listening on 0: the system picks one (see ListeningPort)
  bool listen = false;
};

// "HOST:PORT" (connect) or "[HOST:]PORT" (listen); false with a reason for a bad one.
bool ParsePeerEndpoint(const std::string& text, bool listen, PeerEndpoint& endpoint);

class TcpPeerLink final : public PeerLink {
 public:
  // A connecting link keeps trying for connectSeconds (the other end may not listen yet), then
  // gives up as a cancelled picker would.
  explicit TcpPeerLink(PeerEndpoint endpoint, double connectSeconds = 3);
  ~TcpPeerLink() override;

  // Only once the connection is made: never while the picker (the connect attempt) still shows.
  bool IsConnected() const override { return connected_ && !picking_; }
  bool DataAvailable() const override;
  void Open() override;
  void Close() override;
  void Send(std::string_view text) override;
  bool TakeMessage(std::string& text) override;
  bool IsPickerVisible() const override { return picking_; }
  void AgeEvents() override;
  bool ConsumeConnectEvent() override { return Consume(connectEvent_); }
  bool ConsumeCancelEvent() override { return Consume(cancelEvent_); }
  void WaitForActivity(int wakeFd, int timeoutMs) override;
  bool ProgramWaits() const override { return picking_ || (readerWaiting_ && connected_); }

  int ListeningPort() const { return boundPort_; }
  size_t QueuedMessages() const;

 private:
  static bool Consume(std::atomic<int>& event);
  void Run();
  int ConnectToPeer();
  int AcceptPeer();
  void Serve(int fd);
  void Finish(int fd, std::string& sending);
  bool OpenListener();
  void Notify();
  bool Stopping();

  PeerEndpoint endpoint_;
  double connectSeconds_;
  int listenFd_ = -1;
  int boundPort_ = 0;
  int kickFd_ = -1;    // eventfd: wakes the worker (stop, something to send)
  int notifyFd_ = -1;  // eventfd: wakes a host waiting on the link
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> finishing_{false};  // Close: send what is queued, then stop
  std::atomic<double> finishBy_{0};
  std::atomic<bool> connected_{false};
  std::atomic<bool> picking_{false};
  std::atomic<bool> readerWaiting_{false};
  std::atomic<int> connectEvent_{0};
  std::atomic<int> cancelEvent_{0};

  mutable std::mutex lock_;  // guards inbound_ and outbound_
  std::deque<std::string> inbound_;
  std::string outbound_;
};

// The link the command line asks for (--peer or --listen), or null for none (the null link).
std::unique_ptr<PeerLink> MakePeerLink(const std::string& peer, const std::string& listen);
