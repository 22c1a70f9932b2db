// JWW drawing files: the reader that fills the drawing container and the file parameters
// from a JWW file, and the writer that puts the container into one of data version 700.
// Both go through the shared JWW layout (the element classes on the class library's
// archive and the file head); the conventions of the two drawing models meet here.
#pragma once

#include <cstdint>
#include <string>

namespace tallis {

class TWexCanvas;
class TWexFileCtrl;

// The reader's results.
inline constexpr std::int32_t kJwwReadOk = 0;
inline constexpr std::int32_t kJwwNotThisFormat = 1;

// Reads a JWW file into the empty canvas: kJwwReadOk, also when the block definitions end
// early; kJwwNotThisFormat when the file does not begin with "JwwData.". A file that ends
// inside the head or a list raises EReadError; the figures read until then stay.
std::int32_t ReadJwwFile(TWexFileCtrl& Ctrl, const std::string& FileName, TWexCanvas& Canvas);

// Writes the canvas as a JWW file of version 700 under a temporary name beside FileName,
// renamed into place only when the whole file is written. Sets X and Y of the file
// parameters' Point3 to the paper's width and height. A failed write raises.
void WriteJwwFile(TWexFileCtrl& Ctrl, const std::string& FileName, const TWexCanvas& Canvas);

// The names the writer gives the enclosed images, "MepExportImage" + n + ".bmp.gz".
std::string JwwImageName(int Index);

}  // namespace tallis
