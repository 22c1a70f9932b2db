// The SVG photo boards of the checker through the SVG tools library (Lorrow), bound at
// run time: sizes, digests and extraction of the photos inside boards. Without the
// library every operation answers false, 0 or empty.
#pragma once

#include <cstdint>
#include <string>

// Loads "Lorrow.dll" from the tool folder (GetToolFolder) once and binds its six
// functions by name (a missing export stays unbound); true when the library is loaded.
bool LoadLorrowLibrary();
// Frees the library and unbinds the functions.
void FreeLorrowLibrary();

class TGraphicSVG {
public:
    // GetSizeExportJpeg: the byte size of the kind's photo; 0 on failure or unbound.
    static std::int32_t ExportSize(const std::string& SvgFile, std::int32_t Kind);
    // CompareSVGFile: true when both boards carry the same reference for the kind.
    static bool SameBoardImage(const std::string& FirstSvgFile, const std::string& SecondSvgFile,
                               std::int32_t Kind);
    // GetJpegFileHash: the photo's MD5 digest and byte count; empty and 0 on failure.
    static bool BoardImageDigest(const std::string& SvgFile, std::int32_t Kind, std::int32_t& Size,
                                 std::string& Digest);
    // GetJpegImageSize; 0 and 0 on failure.
    static bool BoardImageSize(const std::string& SvgFile, std::int32_t Kind, std::int32_t& Height,
                               std::int32_t& Width);
    // SaveExtractionJpeg: writes the kind's photo to the output file.
    static bool ExtractBoardImage(const std::string& SvgFile, const std::string& OutputFile, std::int32_t Kind);
    // ConvSVGToPicture with the converter folder (GetConverterFolder); true when it
    // succeeded and the output file exists.
    static bool ConvertBoard(const std::string& SvgFile, const std::string& OutputFile, std::int32_t Mask,
                             bool KeepAsIs);
};
