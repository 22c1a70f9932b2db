// Greatest common divisor and least common multiple on unsigned 32-bit values.
#pragma once

extern "C" {

// Euclid; gcd(a, 0) is a and gcd(0, 0) is 0.
unsigned gcd(unsigned a, unsigned b) noexcept;
// (a * b) / gcd(a, b) in 32-bit arithmetic; 0 when both are 0.
unsigned lcm(unsigned a, unsigned b) noexcept;
// gcd of values[0 .. count-1]; values[0] when count is at most 1.
int ngcd(int count, const int values[]) noexcept;

}  // extern "C"
