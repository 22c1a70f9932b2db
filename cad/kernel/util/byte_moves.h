// Moves of a few dozen bytes whose count is known only at run time, such as the pieces of
// a record's cells. They go to the C library's routines: a move whose count the compiler
// knows or can bound below a few hundred bytes it expands into a string instruction, and
// on blocks of 30 to 110 bytes that instruction's start-up costs more than the whole of
// the library's move.
#pragma once

#include <cstddef>

// `count` bytes from `from` to `to`; the two do not overlap.
void qoCopyBytes(void* to, const void* from, std::size_t count);
// `count` zero bytes at `to`.
void qoClearBytes(void* to, std::size_t count);
// `count` bytes from `from`, then zeros up to `room` bytes in all (count <= room).
void qoPutBytes(void* to, std::size_t room, const void* from, std::size_t count);
