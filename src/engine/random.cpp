/*
 * Generates a repeatable random sequence: setSeed() fills the four state words, next() advances
 * them, and the float and integer helpers draw from next().
 */
#include "engine/random.h"

namespace eng {
namespace {
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::setSeed(uint64_t seed) {
  // splitmix advances seed by reference, so the words differ and cannot all be zero, a state
  // next() would never leave.
  for (auto& s : s_) s = splitmix(seed);
}

uint64_t Random::next() {
  uint64_t result = rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

float Random::value() {
  // 24 random bits over 2^24 - 1 reaches both 0 and 1 exactly.
  return float(next() >> 40) / float((1u << 24) - 1);
}

float Random::range(float a, float b) { return a + (b - a) * value(); }

int Random::range(int a, int b) {
  if (b <= a) return a;
  uint64_t span = uint64_t(int64_t(b) - int64_t(a));
  // A multiple of span gives each remainder equal odds: for span 6, the top 4 values are redrawn.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;  // rejection keeps it unbiased
  uint64_t r;
  do r = next();
  while (r >= limit);
  return int(int64_t(a) + int64_t(r % span));
}

}  // namespace eng
