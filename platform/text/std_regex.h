// <regex> for the tree's sources: include this in place of it.
//
// With the address sanitizer, GCC 12 takes the moves of std::function inside std::regex's
// automaton for reads of uninitialised members (-Wmaybe-uninitialized), in every file that
// builds a std::regex. The warning stands in the standard library's own code, which it
// reports through the lines of <regex>: it is switched off over the include, not further.
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#else
#include <regex>
#endif
