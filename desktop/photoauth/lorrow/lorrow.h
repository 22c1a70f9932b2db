// The interface of the SVG photo-board tools library Lorrow: six plain functions, exported
// by name, over zero-terminated CP932 paths owned by the caller. Every function returns
// 0 on success or a negative code (see board_image.h); out values keep their first value
// (0, or an empty digest) on failure. No state between calls; no exception leaves a
// function.
#pragma once

#include <cstdint>

extern "C" {

// Converts the board to a picture file through the outside image converter; mask is the
// sum of the kinds to show (1 original, 2 annotation, 4 blackboard), ignored when the low
// byte of KeepAsIs is set.
std::int32_t ConvSVGToPicture(const char* ConverterFolder, const char* SvgFile,
                              const char* OutputFile, std::int32_t Mask, std::int32_t KeepAsIs);
// Writes the kind's JPEG (1 or 4) to the output file.
std::int32_t SaveExtractionJpeg(const char* SvgFile, const char* OutputFile, std::int32_t Kind);
// The byte size that the extracted JPEG will have.
std::int32_t GetSizeExportJpeg(const char* SvgFile, std::int32_t Kind, std::int32_t* Size);
// Same = 1 when both boards carry the identical reference for the kind.
std::int32_t CompareSVGFile(const char* FirstSvgFile, const char* SecondSvgFile, std::int32_t Kind,
                            std::int32_t* Same);
// The MD5 digest of the kind's JPEG as a counted string (a length byte, then at most
// Capacity characters; Digest holds Capacity + 1 bytes) and the JPEG's byte count.
std::int32_t GetJpegFileHash(const char* SvgFile, std::int32_t Kind, char* Digest,
                             std::int32_t Capacity, std::int32_t* Size);
// The width and height in pixels of the kind's JPEG.
std::int32_t GetJpegImageSize(const char* SvgFile, std::int32_t Kind, std::int32_t* Width,
                              std::int32_t* Height);

}  // extern "C"
