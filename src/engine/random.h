// Seedable random source (xoshiro256**), identical on every platform for a given seed.
#pragma once
#include <cstdint>

namespace eng {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed) { setSeed(seed); }
  void setSeed(uint64_t seed);
  uint64_t next();
  // Uniform in [a, b], both ends included (a > b is allowed and swaps nothing: a + (b-a)*u).
  float range(float a, float b);
  // Uniform integer in [a, b): the upper bound is excluded; b <= a returns a.
  int range(int a, int b);
  float value();  // [0, 1] inclusive

 private:
  uint64_t s_[4];
};

}  // namespace eng
