// rand() and srand() as the native C library has them (the additive feedback generator behind
// glibc's random(), TYPE_3), so that a seeded program draws the same numbers in both builds:
// the browser build's C library has a generator of its own.
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kDegree = 31;
constexpr int kSeparation = 3;

struct Generator {
  int32_t state[kDegree];
  int front = kSeparation, rear = 0;

  void Seed(unsigned seed) {
    state[0] = static_cast<int32_t>(seed == 0 ? 1 : seed);
    for (int i = 1; i < kDegree; ++i) {
      // 16807 * previous % 2147483647 without overflow (Schrage's method).
      int32_t hi = state[i - 1] / 127773, lo = state[i - 1] % 127773;
      int32_t word = 16807 * lo - 2836 * hi;
      state[i] = word < 0 ? word + 2147483647 : word;
    }
    front = kSeparation;
    rear = 0;
    for (int i = 0; i < 10 * kDegree; ++i)
      Next();
  }

  int Next() {
    uint32_t sum = static_cast<uint32_t>(state[front]) + static_cast<uint32_t>(state[rear]);
    state[front] = static_cast<int32_t>(sum);
    int result = static_cast<int>(sum >> 1);
    if (++front >= kDegree) {
      front = 0;
      ++rear;
    } else if (++rear >= kDegree) {
      rear = 0;
    }
    return result;
  }
};

Generator& TheGenerator() {
  static Generator generator = [] {
    Generator g;
    g.Seed(1);
    return g;
  }();
  return generator;
}

}  // namespace

extern "C" {

void srand(unsigned seed) {
  TheGenerator().Seed(seed);
}

int rand() {
  return TheGenerator().Next();
}

}  // extern "C"
