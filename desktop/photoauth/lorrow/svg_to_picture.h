// The conversion of an SVG photo board to a picture file by the outside image converter
// (ImageMagick), after a temporary copy of the board has been prepared: a very large
// original photo re-encoded smaller, the groups not asked for hidden. The converter runs
// without a shell and is ended when it takes longer than the timeout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/imaging/codecs.h"

namespace lorrow {

// Boards whose original photo's Base64 text is longer get a light copy.
inline constexpr std::size_t kLightCopyThreshold = 5242880;
// The JPEG size that a light copy's original photo is brought down to.
inline constexpr std::size_t kLightJpegLimit = 3932160;

// converterFolder: the folder of the converter ending with a separator, or null for the
// program's folder. mask: the sum of the kinds to show, ignored with keepAsIs. Every
// temporary copy is deleted before the call returns.
int ConvertSvgToPicture(const char* converterFolder, std::string_view svgFile,
                        std::string_view outputFile, int mask, bool keepAsIs);

// The converter program for a folder (null: the program's folder): "magick.exe" or
// "magick" there, else ImageMagick's command found on the search path; empty for none.
std::string FindConverter(const char* converterFolder);

// How long a conversion may take, in milliseconds; the tests shorten it.
std::uint32_t ConverterTimeout();
void SetConverterTimeout(std::uint32_t milliseconds);

// kLorrowOk with lightCopy empty when the original photo is small enough, or with the
// path of a new temporary board whose original photo is re-encoded.
int MakeLightCopy(std::string_view svgFile, std::string* lightCopy);
// The JPEG bytes to use for a picture decoded from `jpeg`: the bytes themselves when they
// fit the limit, else re-encoded at quality 60, 40, 20 and 1 until they fit (the last is
// used even when it does not). Empty when the picture cannot be encoded.
std::string ShrinkJpeg(std::string_view jpeg, const platform::imaging::RasterImage& picture,
                       std::size_t limit);
// Writes the board to the target with the original photo's reference made of base64.
int ReplaceOriginalImage(std::string_view svgFile, std::string_view targetFile,
                         std::string_view base64);
// Writes the board to the target with the photo groups whose kind is not in the mask
// hidden ("visibility" "hidden") and the others' visibility removed.
int HideBoardLayers(std::string_view sourceFile, std::string_view targetFile, int mask);

}  // namespace lorrow
