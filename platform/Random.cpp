#include "platform/Random.h"

#include <ctime>

namespace {
uint32_t g_State = 1;
}

namespace {
// Linear congruential step; the high bits of the state give the value.
int Step(uint32_t& state)
{
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7fffu);
}
} // namespace

int Rand15() { return Step(g_State); }

int CRand15Sequence::Next() { return Step(m_State); }

void SeedRand15(uint32_t seed) { g_State = seed; }

void SeedRand15FromTime() { SeedRand15(static_cast<uint32_t>(std::time(nullptr))); }
