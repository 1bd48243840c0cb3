#pragma once
// The peer link's message format: a signed 32-bit little-endian length, then that many bytes of
// text. The decoder takes the byte stream as it arrives, in pieces of any size, and keeps memory
// bounded whatever the peer sends.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

// INPUT # keeps at most this many bytes of a message (one less, plus its terminator); the bytes
// beyond it are skipped as they arrive rather than stored.
constexpr size_t kPeerMessageKeep = 16384;
// A length above this is no message of ours: the stream is broken and the link is closed.
constexpr int32_t kPeerMessageMax = 64 * 1024 * 1024;

std::string EncodePeerFrame(std::string_view text);

// What of a message is sent: the far end keeps no more than kPeerMessageKeep bytes of it.
inline std::string_view SentPart(std::string_view text) {
  return text.substr(0, kPeerMessageKeep);
}
// What of a message INPUT # reads: its field holds kPeerMessageKeep bytes, the last of them the
// terminator.
inline void CutForReader(std::string& text) {
  if (text.size() >= kPeerMessageKeep) text.resize(kPeerMessageKeep - 1);
}

class PeerFrameDecoder {
 public:
  enum class Status { kOk, kBadLength };
  // Decodes the bytes into complete messages appended to out (each cut to kPeerMessageKeep).
  // kBadLength: a negative or absurd length; the stream cannot be trusted after it.
  Status Feed(const char* bytes, size_t n, std::deque<std::string>& out);
  // Bytes of an unfinished message are pending (a disconnect now cuts a message off).
  bool MidMessage() const { return headerHave_ > 0 || inBody_; }
  int32_t BadLength() const { return badLength_; }
  void Reset() { *this = PeerFrameDecoder{}; }

 private:
  unsigned char header_[4] = {};
  size_t headerHave_ = 0;
  bool inBody_ = false;
  int64_t bodyLeft_ = 0;  // bytes of the body still to come
  std::string body_;      // the kept part of the body
  int32_t badLength_ = 0;
};
