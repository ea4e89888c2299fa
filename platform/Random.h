// The program's own pseudo-random source with the 15-bit range (0..32767)
// that the analysis and the random databases assume, whatever the C library's
// RAND_MAX is. One shared sequence, seeded with the time at start-up.
#pragma once

#include <cstdint>

constexpr int RAND15_MAX = 32767;

// Next value in 0..RAND15_MAX.
int Rand15();
// Restarts the sequence; the same seed gives the same values.
void SeedRand15(uint32_t seed);
// Seeds with the current time.
void SeedRand15FromTime();

// A sequence of its own with the same values as the shared one started with
// the same seed, for work whose draws must not be disturbed by other code
// restarting the shared sequence meanwhile.
class CRand15Sequence {
public:
    explicit CRand15Sequence(uint32_t seed) : m_State(seed) {}
    // Next value in 0..RAND15_MAX.
    int Next();

private:
    uint32_t m_State;
};
