/*
 * Holds the browser peer link's state between the page's channel callbacks and the engine's reads
 * and sends. Open shows the picker, and OnConnected or OnCancelled ends picking by setting a
 * one-shot event that the engine either takes through Consume or that AgeEvents clears. OnPacket
 * decodes frames into inbound_, and TakeMessage hands them out in arrival order, keeping
 * inboundBytes_ equal to their total size.
 */
#include "web/engine/web_peer.h"

#include "dalib/da_log.h"

void WebPeerLink::Open() {
  // Closing first means a second Open starts with an empty queue and a fresh decoder, and any
  // events left from the last pick are cleared.
  Close();
  connectEvent_ = 0;
  cancelEvent_ = 0;
  picking_ = true;
  needsEngine_ = true;
  PagePeerOpen();
}

void WebPeerLink::Close() {
  decoder_.Reset();
  inbound_.clear();
  inboundBytes_ = 0;
  connected_ = false;
  picking_ = false;
  readerWaiting_ = false;
  outboundFull_ = false;
  PagePeerClose();
}

void WebPeerLink::Send(std::string_view text) {
  if (!IsConnected()) return;
  text = SentPart(text);
  PageSend sent = PagePeerSend(EncodePeerFrame(text));
  if (sent == PageSend::kFailed) {
    DaLog("DaPeerToPeer: sending failed; closing the link.");
    Close();
    return;
  }
  // The link stays connected, but ProgramWaits holds the program until the page calls
  // bw_peer_drained.
  if (sent == PageSend::kFull) outboundFull_ = true;
}

bool WebPeerLink::TakeMessage(std::string& text) {
  // An empty queue marks the reader as waiting, which keeps ProgramWaits true while the link is
  // connected.
  if (inbound_.empty()) {
    readerWaiting_ = true;
    return false;
  }
  readerWaiting_ = false;
  text = std::move(inbound_.front());
  inbound_.pop_front();
  inboundBytes_ -= text.size();
  CutForReader(text);
  return true;
}

void WebPeerLink::AgeEvents() {
  // An event set to 1 ages to 2 and then 3, and clears on the third call unless Consume takes it
  // first.
  for (int* event : {&connectEvent_, &cancelEvent_}) {
    if (*event == 1 || *event == 2)
      ++*event;
    else if (*event == 3)
      *event = 0;
  }
  needsEngine_ = picking_ || connectEvent_ != 0 || cancelEvent_ != 0;
}

bool WebPeerLink::Consume(int& event) {
  bool set = event != 0;
  event = 0;
  return set;
}

void WebPeerLink::OnConnected() {
  if (!picking_) return;  // the program closed the link meanwhile
  DaLog(">>> DaPeerToPeer >>> GKPeerStateConnected");
  connected_ = true;
  picking_ = false;
  connectEvent_ = 1;
  needsEngine_ = true;
}

void WebPeerLink::OnDisconnected() {
  if (!connected_) return;
  DaLog(">>> DaPeerToPeer >>> GKPeerStateDisconnected");
  // What arrived before the peer left stays to be read.
  if (decoder_.MidMessage()) DaLog("DaPeerToPeer: the peer left in the middle of a message.");
  decoder_.Reset();
  connected_ = false;
  readerWaiting_ = false;
  outboundFull_ = false;
}

void WebPeerLink::OnCancelled() {
  if (!picking_) return;
  picking_ = false;
  cancelEvent_ = 1;
  needsEngine_ = true;
}

void WebPeerLink::OnPacket(const char* bytes, size_t size) {
  if (!connected_) return;
  size_t before = inbound_.size();
  PeerFrameDecoder::Status status = decoder_.Feed(bytes, size, inbound_);
  // Only the messages this Feed appended, those from before onward, are added to the byte count.
  for (size_t i = before; i < inbound_.size(); ++i)
    inboundBytes_ += inbound_[i].size();
  const char* reason = nullptr;
  if (status != PeerFrameDecoder::Status::kOk) {
    DaLog("strLen = %d, strMax = %d", decoder_.BadLength(), static_cast<int>(kPeerMessageKeep));
    reason = "a message with a bad length";
  } else if (inbound_.size() > kWebPeerMaxQueuedMessages || inboundBytes_ > kWebPeerMaxQueuedBytes) {
    reason = "the program does not read what the peer sends";
  }
  if (!reason) return;
  DaLog("DaPeerToPeer: %s; closing the link.", reason);
  // The messages that arrived whole stay to be read; the channel goes.
  std::deque<std::string> kept = std::move(inbound_);
  size_t keptBytes = inboundBytes_;
  Close();
  inbound_ = std::move(kept);
  inboundBytes_ = keptBytes;
}

// The page has one link, made on first use.
WebPeerLink& WebPeer() {
  static WebPeerLink link;
  return link;
}
