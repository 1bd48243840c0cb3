// The link's page side: the calls into web/src/peer.ts and the page's calls into the link.
#include <emscripten.h>

#include <vector>

#include "web/engine/web_peer.h"

// clang-format off
EM_JS(void, peer_page_open, (), { Module.brindlePeer.open(); });
EM_JS(void, peer_page_close, (), { Module.brindlePeer.close(); });
// 0 failed, 1 sent, 2 sent and the channel is full (PageSend).
EM_JS(int, peer_page_send, (const char* bytes, int size), {
  return Module.brindlePeer.send(HEAPU8.slice(bytes, bytes + size));
});
// clang-format on

void PagePeerOpen() {
  peer_page_open();
}

void PagePeerClose() {
  peer_page_close();
}

PageSend PagePeerSend(const std::string& packet) {
  int sent = peer_page_send(packet.data(), static_cast<int>(packet.size()));
  return sent == 2 ? PageSend::kFull : sent == 1 ? PageSend::kSent : PageSend::kFailed;
}

namespace {
std::vector<char> g_inbox;  // the page writes a packet here, then calls bw_peer_packet
}  // namespace

extern "C" {

// Room for a packet of size bytes; the page copies it there and calls bw_peer_packet.
EMSCRIPTEN_KEEPALIVE char* bw_peer_inbox(int size) {
  g_inbox.resize(static_cast<size_t>(size > 0 ? size : 1));
  return g_inbox.data();
}

EMSCRIPTEN_KEEPALIVE void bw_peer_packet(int size) {
  if (size < 0 || static_cast<size_t>(size) > g_inbox.size()) return;
  WebPeer().OnPacket(g_inbox.data(), static_cast<size_t>(size));
}

EMSCRIPTEN_KEEPALIVE void bw_peer_connected() {
  WebPeer().OnConnected();
}

EMSCRIPTEN_KEEPALIVE void bw_peer_disconnected() {
  WebPeer().OnDisconnected();
}

// The channel holds little again after it was full.
EMSCRIPTEN_KEEPALIVE void bw_peer_drained() {
  WebPeer().OnDrained();
}

// The person cancelled the picker.
EMSCRIPTEN_KEEPALIVE void bw_peer_cancelled() {
  WebPeer().OnCancelled();
}

// 1 while the program waits on the link (its picker, or an INPUT # that found nothing yet).
EMSCRIPTEN_KEEPALIVE int bw_peer_waits() {
  return WebPeer().ProgramWaits() ? 1 : 0;
}

}  // extern "C"
