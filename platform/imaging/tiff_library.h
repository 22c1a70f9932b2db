// libtiff, loaded with the first TIFF image read or written: a process that handles none
// (a PDF converter, whose pages seldom hold one) maps neither it nor the codecs it brings
// (WebP, Zstandard, LZMA, LERC, JBIG, libdeflate), some 1 MB of its memory. Its callers
// take the headers only and call through these addresses.
#pragma once

#include <tiffio.h>

#include <memory>

namespace platform::imaging {

struct TiffLibrary {
    decltype(&TIFFSetErrorHandler) SetErrorHandler = nullptr;
    decltype(&TIFFSetWarningHandler) SetWarningHandler = nullptr;
    decltype(&TIFFOpen) Open = nullptr;
    decltype(&TIFFClientOpen) ClientOpen = nullptr;
    decltype(&TIFFClose) Close = nullptr;
    decltype(&TIFFClientdata) Clientdata = nullptr;
    decltype(&TIFFGetSizeProc) GetSizeProc = nullptr;
    decltype(&TIFFGetField) GetField = nullptr;
    decltype(&TIFFGetFieldDefaulted) GetFieldDefaulted = nullptr;
    decltype(&TIFFSetField) SetField = nullptr;
    decltype(&TIFFNumberOfDirectories) NumberOfDirectories = nullptr;
    decltype(&TIFFSetDirectory) SetDirectory = nullptr;
    decltype(&TIFFIsTiled) IsTiled = nullptr;
    decltype(&TIFFNumberOfTiles) NumberOfTiles = nullptr;
    decltype(&TIFFNumberOfStrips) NumberOfStrips = nullptr;
    decltype(&TIFFGetStrileOffset) GetStrileOffset = nullptr;
    decltype(&TIFFGetStrileByteCount) GetStrileByteCount = nullptr;
    decltype(&TIFFTileSize64) TileSize64 = nullptr;
    decltype(&TIFFVStripSize64) VStripSize64 = nullptr;
    decltype(&TIFFScanlineSize) ScanlineSize = nullptr;
    decltype(&TIFFDefaultStripSize) DefaultStripSize = nullptr;
    decltype(&TIFFReadScanline) ReadScanline = nullptr;
    decltype(&TIFFWriteScanline) WriteScanline = nullptr;
    decltype(&TIFFWriteEncodedStrip) WriteEncodedStrip = nullptr;
    decltype(&TIFFWriteRawStrip) WriteRawStrip = nullptr;
    decltype(&TIFFReadRGBAImage) ReadRGBAImage = nullptr;
    decltype(&TIFFReadRGBAImageOriented) ReadRGBAImageOriented = nullptr;
    decltype(&TIFFRGBAImageOK) RGBAImageOK = nullptr;
    decltype(&TIFFRGBAImageBegin) RGBAImageBegin = nullptr;
    decltype(&TIFFRGBAImageGet) RGBAImageGet = nullptr;
    decltype(&TIFFRGBAImageEnd) RGBAImageEnd = nullptr;
};

// Loaded once, its error and warning handlers silenced (a failing call returns its
// failure, which the caller turns into its own code). Null when the library or one of
// its calls cannot be had: the caller answers as for a file it cannot read.
const TiffLibrary* LoadTiffLibrary();
// The library, once LoadTiffLibrary has given it.
inline const TiffLibrary& Tiff() { return *LoadTiffLibrary(); }

struct TiffCloser {
    void operator()(TIFF* t) const { Tiff().Close(t); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

}  // namespace platform::imaging
