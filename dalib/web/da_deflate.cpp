// Deflate (RFC 1951) in a zlib wrapper (RFC 1950). The match finder looks at a bounded number
// of earlier positions with the same three bytes, with one step of lazy matching, so the time per
// byte is bounded whatever the input. Symbols are gathered a block at a time; each block goes out
// in whichever of the three block types is smallest, so nothing grows by more than a few bytes
// per 64 KB.
#include "dalib/web/da_deflate.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "dalib/web/da_deflate_tables.h"

namespace {

constexpr int kWindow = 32768;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
constexpr int kHashBits = 15;
constexpr int kMaxChain = 32;     // earlier positions looked at per search
constexpr int kNiceLength = 128;  // a match this long ends the search at once
constexpr int kLazyLength = 32;   // a shorter match waits to see whether the next byte starts a longer one
constexpr size_t kBlockSymbols = size_t{1} << 16;
constexpr int kLitCodes = 286, kDistCodes = 30, kLengthCodes = 19;

// Symbol codes by length and by distance, found by table.
struct CodeTables {
  uint8_t lengthCode[kMaxMatch + 1] = {};
  uint8_t distCode[512] = {};  // distances 1..256 directly, beyond by (distance - 1) >> 7

  CodeTables() {
    for (int code = 0; code < 29; ++code)
      for (int length = kDeflateLengthBase[code];
           length < kDeflateLengthBase[code] + (1 << kDeflateLengthExtra[code]); ++length)
        if (length <= kMaxMatch) lengthCode[length] = static_cast<uint8_t>(code);
    for (int code = 0; code < kDistCodes; ++code)
      for (int d = kDeflateDistBase[code]; d < kDeflateDistBase[code] + (1 << kDeflateDistExtra[code]); ++d)
        if (d <= 256)
          distCode[d - 1] = static_cast<uint8_t>(code);
        else
          distCode[256 + ((d - 1) >> 7)] = static_cast<uint8_t>(code);
  }

  int Dist(int distance) const {
    return distance <= 256 ? distCode[distance - 1] : distCode[256 + ((distance - 1) >> 7)];
  }
};

const CodeTables& Tables() {
  static const CodeTables tables;
  return tables;
}

// A literal (distance 0) or a match of length bytes at distance back.
struct Symbol {
  uint16_t literalOrLength;
  uint16_t distance;
};

struct BitWriter {
  std::string& out;
  uint64_t bits = 0;
  int count = 0;

  void Put(uint32_t value, int n) {
    bits |= uint64_t{value} << count;
    count += n;
    if (count >= 32) {
      char word[4] = {static_cast<char>(bits), static_cast<char>(bits >> 8), static_cast<char>(bits >> 16),
                      static_cast<char>(bits >> 24)};
      out.append(word, 4);
      bits >>= 32;
      count -= 32;
    }
  }

  // Pads to a whole byte with zero bits.
  void Align() {
    while (count > 0) {
      out += static_cast<char>(bits);
      bits >>= 8;
      count = std::max(0, count - 8);
    }
    bits = 0;
  }
};

// Huffman code lengths for the frequencies, none longer than limit. Should the tree come out too
// deep, the frequencies are halved (keeping every used symbol) and it is built again.
void BuildLengths(const uint32_t* frequencies, int n, int limit, uint8_t* lengths) {
  std::vector<uint32_t> weights(frequencies, frequencies + n);
  // Deflate wants at least two codes in a tree, so that every code is at least one bit.
  auto used = std::count_if(weights.begin(), weights.end(), [](uint32_t w) { return w > 0; });
  for (int i = 0; i < n && used < 2; ++i)
    if (weights[i] == 0) {
      weights[i] = 1;
      ++used;
    }
  std::vector<int> leaves;
  for (int i = 0; i < n; ++i)
    if (weights[i] > 0) leaves.push_back(i);
  std::fill(lengths, lengths + n, 0);
  int m = static_cast<int>(leaves.size());
  std::vector<uint64_t> node(2 * static_cast<size_t>(m));
  std::vector<int> parent(2 * static_cast<size_t>(m)), depth(2 * static_cast<size_t>(m));
  for (;;) {
    std::stable_sort(leaves.begin(), leaves.end(), [&](int a, int b) { return weights[a] < weights[b]; });
    for (int i = 0; i < m; ++i)
      node[i] = weights[leaves[i]];
    // Two queues: the leaves in order of weight, and the joined nodes, made in order of weight.
    int nextLeaf = 0, nextJoined = m, made = m;
    auto take = [&] {
      if (nextLeaf < m && (nextJoined >= made || node[nextLeaf] <= node[nextJoined])) return nextLeaf++;
      return nextJoined++;
    };
    while (made < 2 * m - 1) {
      int a = take(), b = take();
      node[made] = node[a] + node[b];
      parent[a] = parent[b] = made;
      ++made;
    }
    depth[2 * m - 2] = 0;
    int deepest = 0;
    for (int i = 2 * m - 3; i >= 0; --i) {
      depth[i] = depth[parent[i]] + 1;
      deepest = std::max(deepest, depth[i]);
    }
    if (deepest <= limit) {
      for (int i = 0; i < m; ++i)
        lengths[leaves[i]] = static_cast<uint8_t>(depth[i]);
      return;
    }
    for (int leaf : leaves)
      weights[leaf] = std::max<uint32_t>(1, weights[leaf] / 2);
  }
}

// The canonical codes of the lengths, bit-reversed since deflate sends codes from the top bit.
void BuildCodes(const uint8_t* lengths, int n, uint16_t* codes) {
  int counts[16] = {}, next[16] = {};
  for (int i = 0; i < n; ++i)
    ++counts[lengths[i]];
  counts[0] = 0;
  for (int len = 1, code = 0; len < 16; ++len) {
    code = (code + counts[len - 1]) << 1;
    next[len] = code;
  }
  for (int i = 0; i < n; ++i) {
    int len = lengths[i];
    if (len == 0) continue;
    uint32_t code = static_cast<uint32_t>(next[len]++), reversed = 0;
    for (int bit = 0; bit < len; ++bit)
      reversed |= ((code >> bit) & 1) << (len - 1 - bit);
    codes[i] = static_cast<uint16_t>(reversed);
  }
}

struct Tree {
  uint8_t lengths[kLitCodes + 2] = {};
  uint16_t codes[kLitCodes + 2] = {};
};

// The code lengths of both trees, run-length coded with symbols 16 (repeat the last), 17 and 18
// (runs of zeros); each entry is symbol | extra bits << 8.
std::vector<uint16_t> RunLengths(const uint8_t* lengths, int n) {
  std::vector<uint16_t> out;
  for (int i = 0; i < n;) {
    int value = lengths[i], run = 1;
    while (i + run < n && lengths[i + run] == value)
      ++run;
    i += run;
    if (value == 0) {
      for (; run >= 11; run -= std::min(run, 138))
        out.push_back(static_cast<uint16_t>(18 | (std::min(run, 138) - 11) << 8));
      if (run >= 3) {
        out.push_back(static_cast<uint16_t>(17 | (run - 3) << 8));
        run = 0;
      }
    } else {
      out.push_back(static_cast<uint16_t>(value)), --run;
      for (; run >= 3; run -= std::min(run, 6))
        out.push_back(static_cast<uint16_t>(16 | (std::min(run, 6) - 3) << 8));
    }
    for (; run > 0; --run)
      out.push_back(static_cast<uint16_t>(value));
  }
  return out;
}

// How many bytes at there and here agree, at most limit; eight at a time where there are eight.
int MatchLength(const unsigned char* there, const unsigned char* here, int limit) {
  int length = 0;
  for (; length + 8 <= limit; length += 8) {
    uint64_t a, b;
    memcpy(&a, there + length, 8);
    memcpy(&b, here + length, 8);
    if (a != b) {
      uint64_t differ = a ^ b;
      if constexpr (std::endian::native == std::endian::little)
        return length + std::countr_zero(differ) / 8;
      else
        return length + std::countl_zero(differ) / 8;
    }
  }
  while (length < limit && there[length] == here[length])
    ++length;
  return length;
}

class Deflater {
 public:
  Deflater(const unsigned char* data, size_t size, std::string& out)
      : data_(data), size_(size), bits_{out}, head_(size_t{1} << kHashBits, -1), prev_(kWindow, -1) {
    symbols_.reserve(kBlockSymbols);
  }

  void Run() {
    bool pending = false;  // a match found at at - 1, waiting to see what starts at at
    int pendingLength = 0, pendingDistance = 0;
    size_t at = 0;
    while (at < size_) {
      int distance = 0, length = Longest(at, distance, pending ? pendingLength : kMinMatch - 1);
      Insert(at);
      if (pending && length <= pendingLength) {
        Match(pendingLength, pendingDistance);
        InsertRun(at + 1, at - 1 + pendingLength);
        at += pendingLength - 1;
        pending = false;
        continue;
      }
      if (pending) Literal(data_[at - 1]);  // the later match is longer
      pending = false;
      if (length == 0) {
        Literal(data_[at++]);
      } else if (length >= kLazyLength) {
        Match(length, distance);
        InsertRun(at + 1, at + length);
        at += length;
      } else {
        pending = true;
        pendingLength = length;
        pendingDistance = distance;
        ++at;
      }
    }
    if (pending) Match(pendingLength, pendingDistance);
    EmitBlock(true);
    bits_.Align();
  }

 private:
  uint32_t Hash(size_t at) const {
    uint32_t v = data_[at] | uint32_t{data_[at + 1]} << 8 | uint32_t{data_[at + 2]} << 16;
    return (v * 2654435761u) >> (32 - kHashBits);
  }

  void Insert(size_t at) {
    if (at + kMinMatch > size_) return;
    uint32_t h = Hash(at);
    prev_[at & (kWindow - 1)] = head_[h];
    head_[h] = static_cast<int64_t>(at);
  }

  void InsertRun(size_t from, size_t to) {
    for (size_t at = from; at < to; ++at)
      Insert(at);
  }

  // The longest earlier match at at longer than better, or 0; at itself not yet inserted.
  int Longest(size_t at, int& distance, int better) const {
    if (at + kMinMatch > size_) return 0;
    int limit = static_cast<int>(std::min<size_t>(kMaxMatch, size_ - at));
    int best = better;
    const unsigned char* here = data_ + at;
    int64_t candidate = head_[Hash(at)];
    for (int chain = better >= kLazyLength / 2 ? kMaxChain / 4 : kMaxChain;
         candidate >= 0 && static_cast<int64_t>(at) - candidate <= kWindow && chain > 0 && best < limit;
         --chain) {
      const unsigned char* there = data_ + candidate;
      if (there[best] == here[best] && there[0] == here[0]) {
        int length = MatchLength(there, here, limit);
        if (length > best) {
          best = length;
          distance = static_cast<int>(static_cast<int64_t>(at) - candidate);
          if (length >= kNiceLength) break;
        }
      }
      int64_t next = prev_[candidate & (kWindow - 1)];
      if (next >= candidate) break;  // the slot was reused: the chain has left the window
      candidate = next;
    }
    return best > better && best >= kMinMatch ? best : 0;
  }

  void Literal(unsigned char byte) {
    symbols_.push_back({byte, 0});
    ++covered_;
    if (symbols_.size() >= kBlockSymbols) EmitBlock(false);
  }

  void Match(int length, int distance) {
    symbols_.push_back({static_cast<uint16_t>(length), static_cast<uint16_t>(distance)});
    covered_ += static_cast<size_t>(length);
    if (symbols_.size() >= kBlockSymbols) EmitBlock(false);
  }

  void EmitBlock(bool last) {
    const CodeTables& t = Tables();
    uint32_t litFreq[kLitCodes] = {}, distFreq[kDistCodes] = {};
    for (const Symbol& s : symbols_) {
      if (s.distance == 0) {
        ++litFreq[s.literalOrLength];
      } else {
        ++litFreq[257 + t.lengthCode[s.literalOrLength]];
        ++distFreq[t.Dist(s.distance)];
      }
    }
    litFreq[256] = 1;
    uint64_t extraBits = 0;
    for (int i = 0; i < 29; ++i)
      extraBits += uint64_t{litFreq[257 + i]} * kDeflateLengthExtra[i];
    for (int i = 0; i < kDistCodes; ++i)
      extraBits += uint64_t{distFreq[i]} * kDeflateDistExtra[i];

    Tree lit, dist, fixedLit, fixedDist;
    BuildLengths(litFreq, kLitCodes, 15, lit.lengths);
    BuildLengths(distFreq, kDistCodes, 15, dist.lengths);
    int nLit = kLitCodes, nDist = kDistCodes;
    while (nLit > 257 && lit.lengths[nLit - 1] == 0)
      --nLit;
    while (nDist > 1 && dist.lengths[nDist - 1] == 0)
      --nDist;
    uint8_t both[kLitCodes + kDistCodes];
    std::copy(lit.lengths, lit.lengths + nLit, both);
    std::copy(dist.lengths, dist.lengths + nDist, both + nLit);
    std::vector<uint16_t> runs = RunLengths(both, nLit + nDist);
    uint32_t runFreq[kLengthCodes] = {};
    for (uint16_t r : runs)
      ++runFreq[r & 0xFF];
    Tree lengthTree;
    BuildLengths(runFreq, kLengthCodes, 7, lengthTree.lengths);
    int nLength = kLengthCodes;
    while (nLength > 4 && lengthTree.lengths[kDeflateCodeLengthOrder[nLength - 1]] == 0)
      --nLength;

    for (int i = 0; i < 288; ++i)
      fixedLit.lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
    std::fill(fixedDist.lengths, fixedDist.lengths + kDistCodes, 5);
    uint64_t dynamicBits = 3 + 14 + 3 * uint64_t(nLength) + extraBits, fixedBits = 3 + extraBits;
    for (uint16_t r : runs) {
      int symbol = r & 0xFF;
      dynamicBits += lengthTree.lengths[symbol] + (symbol == 16   ? 2
                                                   : symbol == 17 ? 3
                                                   : symbol == 18 ? 7
                                                                  : 0);
    }
    for (int i = 0; i < kLitCodes; ++i) {
      dynamicBits += uint64_t{litFreq[i]} * lit.lengths[i];
      fixedBits += uint64_t{litFreq[i]} * fixedLit.lengths[i];
    }
    for (int i = 0; i < kDistCodes; ++i) {
      dynamicBits += uint64_t{distFreq[i]} * dist.lengths[i];
      fixedBits += uint64_t{distFreq[i]} * fixedDist.lengths[i];
    }
    size_t rawLength = covered_ - blockStart_;
    uint64_t storedBits = 7 + (rawLength / 65535 + 1) * 40 + uint64_t{rawLength} * 8;

    if (storedBits < dynamicBits && storedBits < fixedBits) {
      EmitStored(last);
    } else if (fixedBits <= dynamicBits) {
      bits_.Put(last ? 1 : 0, 1);
      bits_.Put(1, 2);
      BuildCodes(fixedLit.lengths, 288, fixedLit.codes);
      BuildCodes(fixedDist.lengths, kDistCodes, fixedDist.codes);
      EmitSymbols(fixedLit, fixedDist);
    } else {
      bits_.Put(last ? 1 : 0, 1);
      bits_.Put(2, 2);
      bits_.Put(static_cast<uint32_t>(nLit - 257), 5);
      bits_.Put(static_cast<uint32_t>(nDist - 1), 5);
      bits_.Put(static_cast<uint32_t>(nLength - 4), 4);
      for (int i = 0; i < nLength; ++i)
        bits_.Put(lengthTree.lengths[kDeflateCodeLengthOrder[i]], 3);
      BuildCodes(lengthTree.lengths, kLengthCodes, lengthTree.codes);
      for (uint16_t r : runs) {
        int symbol = r & 0xFF;
        bits_.Put(lengthTree.codes[symbol], lengthTree.lengths[symbol]);
        if (symbol >= 16) bits_.Put(r >> 8, symbol == 16 ? 2 : symbol == 17 ? 3 : 7);
      }
      BuildCodes(lit.lengths, kLitCodes, lit.codes);
      BuildCodes(dist.lengths, kDistCodes, dist.codes);
      EmitSymbols(lit, dist);
    }
    symbols_.clear();
    blockStart_ = covered_;
  }

  void EmitSymbols(const Tree& lit, const Tree& dist) {
    const CodeTables& t = Tables();
    for (const Symbol& s : symbols_) {
      if (s.distance == 0) {
        bits_.Put(lit.codes[s.literalOrLength], lit.lengths[s.literalOrLength]);
        continue;
      }
      int lc = t.lengthCode[s.literalOrLength], dc = t.Dist(s.distance);
      bits_.Put(lit.codes[257 + lc], lit.lengths[257 + lc]);
      bits_.Put(s.literalOrLength - kDeflateLengthBase[lc], kDeflateLengthExtra[lc]);
      bits_.Put(dist.codes[dc], dist.lengths[dc]);
      bits_.Put(s.distance - kDeflateDistBase[dc], kDeflateDistExtra[dc]);
    }
    bits_.Put(lit.codes[256], lit.lengths[256]);
  }

  // The block's bytes as they are, in pieces of at most 65535.
  void EmitStored(bool last) {
    size_t at = blockStart_;
    do {
      size_t n = std::min<size_t>(covered_ - at, 65535);
      bool final = last && at + n == covered_;
      bits_.Put(final ? 1 : 0, 1);
      bits_.Put(0, 2);
      bits_.Align();
      bits_.out += static_cast<char>(n & 0xFF);
      bits_.out += static_cast<char>(n >> 8);
      bits_.out += static_cast<char>(~n & 0xFF);
      bits_.out += static_cast<char>((~n >> 8) & 0xFF);
      bits_.out.append(reinterpret_cast<const char*>(data_ + at), n);
      at += n;
    } while (at < covered_);
  }

  const unsigned char* data_;
  size_t size_;
  BitWriter bits_;
  std::vector<int64_t> head_, prev_;
  std::vector<Symbol> symbols_;
  size_t covered_ = 0, blockStart_ = 0;
};

}  // namespace

uint32_t DaAdler32(const unsigned char* bytes, size_t length, uint32_t adler) {
  uint32_t a = adler & 0xFFFF, b = adler >> 16;
  while (length > 0) {
    size_t n = std::min<size_t>(length, 5552);  // the most bytes before b could pass 2^32
    length -= n;
    for (; n > 0; --n) {
      a += *bytes++;
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  return (b << 16) | a;
}

void DaZlibCompress(const unsigned char* bytes, size_t length, std::string& out) {
  out += "\x78\x5e";  // deflate with a 32 KB window, a fast level; the check bits make it a multiple of 31
  Deflater(bytes, length, out).Run();
  uint32_t adler = DaAdler32(bytes, length);
  for (int shift = 24; shift >= 0; shift -= 8)
    out += static_cast<char>((adler >> shift) & 0xFF);
}
