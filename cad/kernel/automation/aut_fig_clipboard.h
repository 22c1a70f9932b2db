// MakeImage's pictures put on the process's clipboard (platform/ui/clipboard.h).
#pragma once

#include <string>

#include "platform/gdi/gdi.h"

namespace cad::automation {

// The bitmap's copy as an image; keepOthers leaves the clipboard's other formats in place.
// False when the process has no clipboard or the bitmap cannot be read.
bool PutBitmapOnClipboard(HBITMAP bitmap, bool keepOthers);
// The bytes of a metafile under its MIME type ("image/x-wmf", "image/x-emf").
bool PutMetafileOnClipboard(const char* mime, const std::string& bytes, bool keepOthers);

}  // namespace cad::automation
