#include "platform/Random.h"

#include <ctime>

namespace {
uint32_t g_State = 1;
}

int Rand15()
{
    // Linear congruential step; the high bits of the state give the value.
    g_State = g_State * 214013u + 2531011u;
    return static_cast<int>((g_State >> 16) & 0x7fffu);
}

void SeedRand15(uint32_t seed) { g_State = seed; }

void SeedRand15FromTime() { SeedRand15(static_cast<uint32_t>(std::time(nullptr))); }
