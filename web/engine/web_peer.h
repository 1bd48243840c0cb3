#pragma once
// The peer link in the browser: the page (web/src/peer.ts) pairs two devices over a WebRTC data
// channel and hands what arrives to the engine through the bw_peer_ calls of web_peer_page.cpp. Each
// packet carries the link's frames (a 4-byte little-endian length, then the text); every message
// that arrives waits in order until INPUT # takes it.
//
// The page is single-threaded: the engine and the channel's callbacks take turns, so the queue
// needs no lock.

#include <cstddef>
#include <deque>
#include <string>

#include "devices/peer_frames.h"
#include "interp/devices.h"

// A program that never reads must not let a chatty peer fill the page's memory. A data channel
// cannot be told to stop delivering, so past these the link closes rather than lose a message
// in the middle of the stream.
constexpr size_t kWebPeerMaxQueuedMessages = 65536;
constexpr size_t kWebPeerMaxQueuedBytes = 16 << 20;

class WebPeerLink final : public PeerLink {
 public:
  bool IsConnected() const override { return connected_ && !picking_; }
  bool DataAvailable() const override { return !inbound_.empty(); }
  void Open() override;
  void Close() override;
  void Send(std::string_view text) override;
  bool TakeMessage(std::string& text) override;
  bool IsPickerVisible() const override { return picking_; }
  void AgeEvents() override;
  bool ConsumeConnectEvent() override { return Consume(connectEvent_); }
  bool ConsumeCancelEvent() override { return Consume(cancelEvent_); }
  // Also while the channel holds more than it should: the program goes on once it has drained.
  bool ProgramWaits() const override { return picking_ || (connected_ && (readerWaiting_ || outboundFull_)); }

  // From the page.
  void OnConnected();
  void OnDisconnected();
  void OnCancelled();
  void OnPacket(const char* bytes, size_t size);
  void OnDrained() { outboundFull_ = false; }

  size_t QueuedMessages() const { return inbound_.size(); }

 private:
  static bool Consume(int& event);

  bool connected_ = false;
  bool picking_ = false;
  bool readerWaiting_ = false;
  int connectEvent_ = 0;
  int cancelEvent_ = 0;
  PeerFrameDecoder decoder_;
  std::deque<std::string> inbound_;
  size_t inboundBytes_ = 0;
  bool outboundFull_ = false;
};

WebPeerLink& WebPeer();

// The page's side (web_peer_page.cpp in the page; a test supplies its own): show the picker,
// end the channel and hide the picker, send one packet.
enum class PageSend {
  kFailed,  // the channel is gone, or holds too much already: the link closes
  kSent,
  kFull,  // sent, and now the channel holds more than it should: the page says when it drained
};
void PagePeerOpen();
void PagePeerClose();
PageSend PagePeerSend(const std::string& packet);
