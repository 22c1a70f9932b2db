// The vendor drawing format of the old generation (".wex", ".$ex", signature
// "we_cad(c)dataWEX", version texts up to "2.60"), read only: a fixed header with the
// drawing's environment, the survey settings, twelve counted sections of figure records
// stored as single-precision values and, from version 2.00, the bookmarks. Drawings are
// never saved in this form.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "cad/wexformat/files/wex_file_ctrl.h"

namespace tallis {

class TWexCanvas;

inline constexpr char kOldWexSignature[] = "we_cad(c)dataWEX";
// The version text "2.60" as a number; later versions are not read.
inline constexpr int kOldWexNewestVersion = 260;

// The answer to a linked image that is not where the drawing says (the codes of the
// image-not-found dialog: kLinkLocate with Located set, kLinkSameFolder,
// kLinkAllSameFolder, kLinkGiveUp, kLinkGiveUpAll; anything else asks again).
using TMissingImageAsk = std::function<int(const std::string& MissingPath, std::string& Located)>;

// Reads an old-generation file into the empty Canvas and the control's file parameters.
// 0 read (also when browse reading stops early), 1 not this format, a later version or a
// file that ends inside a section (the figures read until then stay). LinkMode 0 asks
// for missing linked images (AskImage, else the dialog; never in a library session);
// any other mode skips them. A version text that is no number raises EConvertError.
std::int32_t ReadOldWexFile(TWexFileCtrl& Ctrl, const std::string& FileName, TWexCanvas& Canvas,
                            std::int32_t LinkMode, const TMissingImageAsk& AskImage = nullptr);

}  // namespace tallis
