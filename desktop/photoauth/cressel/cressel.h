// The interface of the photo hash check library Cressel: two plain functions, exported by
// name, over zero-terminated CP932 paths owned by the caller. No state, any thread; no
// exception leaves a function.
#pragma once

#include <cstdint>

extern "C" {

// The tamper check of a JPEG photo: 1 unchanged, 0 photo and date changed, -1 photo
// changed, -2 date changed; negative codes for photos that cannot be checked.
std::int32_t CresselValue(const char* Path);
// The hash check of an SVG photo board: 1 intact, 0 changed, negative codes otherwise.
std::int32_t JACIC_SVG_CheckHashValue(const char* Path);

}  // extern "C"
