// Seeded fuzz of what a peer can send, under AddressSanitizer and UBSan: random byte streams and
// damaged frames through the decoder, then through a real link from raw loopback clients that
// send them in random pieces and leave at random points. Usage: fuzz_peer SEED ROUNDS
// Built with BRINDLE_FUZZ_ENTRY (make fuzz), it is a libFuzzer target of the decoder instead.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "devices/peer_frames.h"
#include "devices/peer_tcp.h"

namespace {

std::string RandomStream(std::mt19937& random) {
  std::string stream;
  int frames = static_cast<int>(random() % 8);
  for (int k = 0; k < frames; ++k) {
    size_t n = random() % 4 == 0 ? random() % 40000 : random() % 100;
    std::string body(n, '\0');
    for (char& c : body)
      c = static_cast<char>(random());
    if (random() % 8 == 0) {
      uint32_t length = static_cast<uint32_t>(random());  // a damaged length: any value
      std::string head(4, '\0');
      for (int i = 0; i < 4; ++i)
        head[static_cast<size_t>(i)] = static_cast<char>(length >> (8 * i));
      stream += head + body;
    } else {
      stream += EncodePeerFrame(body);
    }
  }
  if (random() % 2)
    for (size_t n = random() % 16; n > 0; --n)
      stream += static_cast<char>(random());
  return stream;
}

bool Check(bool ok, const char* what, int round) {
  if (!ok) fprintf(stderr, "round %d: %s\n", round, what);
  return ok;
}

// One input is the byte stream a peer sends, its first byte choosing how it is cut into the
// pieces that arrive: the messages and the verdict must not depend on the cutting, and each
// message stays within the kept size.
[[maybe_unused]] void FuzzPeerStream(std::string_view input) {
  if (input.empty()) return;
  unsigned cut = static_cast<unsigned char>(input[0]);
  std::string_view stream = input.substr(1);
  PeerFrameDecoder whole, pieces;
  std::deque<std::string> all, cutUp;
  PeerFrameDecoder::Status verdict = whole.Feed(stream.data(), stream.size(), all);
  PeerFrameDecoder::Status status = PeerFrameDecoder::Status::kOk;
  for (size_t i = 0, n = 0; i < stream.size() && status == PeerFrameDecoder::Status::kOk; i += n, ++cut) {
    n = std::min<size_t>(1 + (cut * 2654435761u >> 20) % 9000, stream.size() - i);
    status = pieces.Feed(stream.data() + i, n, cutUp);
  }
  if (status != verdict || all != cutUp || whole.MidMessage() != pieces.MidMessage()) abort();
  for (const std::string& m : all)
    if (m.size() > kPeerMessageKeep) abort();
}

}  // namespace

#ifdef BRINDLE_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BRINDLE_FUZZ_ENTRY(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
#else
int main(int argc, char** argv) {
  unsigned seed = argc > 1 ? static_cast<unsigned>(atoi(argv[1])) : 1;
  int rounds = argc > 2 ? atoi(argv[2]) : 200;
  std::mt19937 random(seed);
  for (int round = 0; round < rounds * 10; ++round) {
    std::string stream = RandomStream(random);
    PeerFrameDecoder decoder;
    std::deque<std::string> out;
    for (size_t i = 0; i < stream.size();) {
      size_t piece = std::min<size_t>(1 + random() % 3000, stream.size() - i);
      if (decoder.Feed(stream.data() + i, piece, out) != PeerFrameDecoder::Status::kOk) break;
      i += piece;
    }
    for (const std::string& m : out)
      if (!Check(m.size() <= kPeerMessageKeep, "a message kept beyond the limit", round)) return 1;
  }

  TcpPeerLink link(PeerEndpoint{"127.0.0.1", 0, true});
  for (int round = 0; round < rounds; ++round) {
    link.Open();
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(link.ListeningPort()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (!Check(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0, "cannot connect", round))
      return 1;
    std::string stream = RandomStream(random);
    size_t stop = random() % 3 == 0 ? random() % (stream.size() + 1) : stream.size();
    for (size_t i = 0; i < stop;) {
      size_t piece = std::min<size_t>(1 + random() % 5000, stop - i);
      if (send(fd, stream.data() + i, piece, MSG_NOSIGNAL) <= 0) break;  // the link closed on bad data
      i += piece;
    }
    if (random() % 2) link.Send("reply");
    close(fd);
    // Whatever arrived reads back within the field, and the link notices the peer leaving.
    std::string text;
    for (int wait = 0; wait < 300 && link.IsConnected(); ++wait) {
      while (link.TakeMessage(text))
        if (!Check(text.size() < kPeerMessageKeep, "a message read beyond the field", round)) return 1;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!Check(!link.IsConnected(), "the link missed the peer leaving", round)) return 1;
    while (link.TakeMessage(text))
      if (!Check(text.size() < kPeerMessageKeep, "a message read beyond the field", round)) return 1;
    link.Close();
  }
  printf("fuzz_peer: %d rounds from seed %u\n", rounds, seed);
  return 0;
}
#endif
