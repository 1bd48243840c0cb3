/*
 * EncodePeerFrame prefixes text with its length as four little-endian bytes.
 * PeerFrameDecoder::Feed undoes this incrementally, carrying a partial header and body across
 * calls in its fields, so a frame may be split anywhere.
 */
#include "devices/peer_frames.h"

#include <algorithm>

std::string EncodePeerFrame(std::string_view text) {
  uint32_t n = static_cast<uint32_t>(text.size());
  std::string frame(4 + text.size(), '\0');
  for (int i = 0; i < 4; ++i)
    frame[static_cast<size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
  std::copy(text.begin(), text.end(), frame.begin() + 4);
  return frame;
}

PeerFrameDecoder::Status PeerFrameDecoder::Feed(const char* bytes, size_t n, std::deque<std::string>& out) {
  size_t i = 0;
  while (i < n) {
    if (!inBody_) {
      header_[headerHave_++] = static_cast<unsigned char>(bytes[i++]);
      if (headerHave_ < 4) continue;
      headerHave_ = 0;
      uint32_t raw =
          header_[0] | header_[1] << 8 | header_[2] << 16 | static_cast<uint32_t>(header_[3]) << 24;
      int32_t length = static_cast<int32_t>(raw);
      if (length < 0 || length > kPeerMessageMax) {
        badLength_ = length;
        return Status::kBadLength;
      }
      inBody_ = true;
      bodyLeft_ = length;
      body_.clear();
      body_.reserve(std::min(static_cast<size_t>(length), kPeerMessageKeep));
    }
    size_t take = static_cast<size_t>(std::min<int64_t>(bodyLeft_, static_cast<int64_t>(n - i)));
    size_t room = kPeerMessageKeep - body_.size();
    // Bytes past kPeerMessageKeep still advance i and bodyLeft_ but are not stored; for 20000
    // bytes, 16384 are kept and 3616 skipped.
    body_.append(bytes + i, std::min(take, room));
    i += take;
    bodyLeft_ -= static_cast<int64_t>(take);
    if (bodyLeft_ == 0) {
      out.push_back(std::move(body_));
      body_.clear();
      inBody_ = false;
    }
  }
  return Status::kOk;
}
