// The binding of the photo hash check library (Cressel) and the tamper state that the
// photo XML checks keep per photo file: the library is loaded by name at run time, the
// right one of its two functions is called for a file, and its result becomes four bytes
// packed into one 32-bit integer, the first byte lowest.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/types.h"

struct TTamperState {
    platform::win::BYTE Kind;          // 0 JPEG, 1 SVG
    platform::win::BYTE NotOK;         // the file gets a row in the tamper log
    platform::win::BYTE Category;      // the row's message (TamperMessage)
    platform::win::BYTE NotCheckable;  // a JPEG whose check could not run
};
static_assert(sizeof(TTamperState) == 4);

std::int32_t PackTamperState(const TTamperState& State);
TTamperState UnpackTamperState(std::int32_t Packed);

// The state numbers of the library's results. A JPEG checked while the library is not
// available gets kJpegLibraryMissing, an SVG board 23.
inline constexpr int kJpegLibraryMissing = 5;
int JpegStateOfResult(std::int32_t Result);
int SvgStateOfResult(std::int32_t Result);
TTamperState JpegTamperRecord(int State);
TTamperState SvgTamperRecord(int State);

// The tamper log's message and level for a category: "写真が改竄されています。" (1),
// "改竄チェックができませんでした。" (2 to 4) at level 0; empty at level 2 for 0.
std::string TamperMessage(int Category);
int TamperLevel(int Category);

// The folder text of the next load (the library's folder with its separator).
void SetHashCheckFolder(const std::string& Folder);
// Loads Folder + "Cressel.dll" unless it is loaded, and binds "CresselValue" and
// "JACIC_SVG_CheckHashValue" by name; a failed load is tried again by the next call.
bool LoadHashCheck(const std::string& Folder);
bool EnsureHashCheck();
// Frees the library and forgets the folder text.
void UnloadHashCheck();

// The packed state of a photo file: ".svg" (letter case ignored) goes to the board check,
// anything else to the JPEG check.
std::int32_t CheckPhotoTamper(const std::string& Path);
std::int32_t CheckJpegTamper(const std::string& Path);
std::int32_t CheckSvgTamper(const std::string& Path);
