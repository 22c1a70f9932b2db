// The image wrapper libraries "LibJPEG.DLL", "LibTIFF.DLL" and "LibPNG.DLL", built into
// the kernel: their entries live in process under the names the kernel binds them by,
// and a library handle is a table of those entries. Loading and entry lookup keep the
// run-time contract of outside libraries, so the paths of a missing library or entry
// can be tested through the switch below.
//
// Entries (C calling convention, CP932 paths, bitmaps owned by the caller):
//   LoadJPEG(path, HBITMAP*)                        0 loaded
//   JpegFromDib(BITMAPINFO*, quality, path, msg)    0 written; msg >= 512 bytes
//   LoadTIFF(path["!page"], HBITMAP*, int* pages)   0 loaded
//   TiffFromDib(BITMAPINFO*, path, msg)             0 written
//   LoadPng(path, HBITMAP*)                         0 loaded
//   PngFromDib(BITMAPINFO*, path)                   0 written
//   TIFFOpen, TIFFGetField, TIFFClose               libtiff's own
// A load entry answers 900 when the decoder raised an error on the file's data, 1 when
// the file cannot be opened, 4 for a TIFF page the file lacks; the save entries 1 when
// the DIB or the file fails. Save paths may carry options after a byte 0x01 or a "!",
// which the entries cut off.
#pragma once

#include "cad/kernel/image/dib_section.h"
#include "platform/imaging/codecs.h"

namespace cad::image {

using ImageLibraryHandle = void*;

// Loads a library by its file name ("LibJPEG.DLL", any letter case); null when it is
// not there. The same library gives the same handle.
ImageLibraryHandle LoadImageLibrary(const char* name);
// An entry by name; null when the library lacks it or the handle is none.
void* ImageLibraryEntry(ImageLibraryHandle library, const char* name);

enum class ImageLibraryBuild {
    Complete,
    Missing,         // the library cannot be loaded
    WithoutEntries,  // it loads, but has none of its entries
};
// Which build of a library (by file name) the next loads find; for tests.
void SetImageLibraryBuildForTesting(const char* name, ImageLibraryBuild build);

// A decoded image as a new DIB section, owned by the caller; null when it cannot be made.
HBITMAP SectionFromImage(const platform::imaging::RasterImage& image);

}  // namespace cad::image

extern "C" {
int LoadJPEG(const char* path, HBITMAP* bitmap);
int JpegFromDib(BITMAPINFO* dib, int quality, const char* path, char* message);
int LoadTIFF(const char* path, HBITMAP* bitmap, int* pages);
int TiffFromDib(BITMAPINFO* dib, const char* path, char* message);
int LoadPng(const char* path, HBITMAP* bitmap);
int PngFromDib(BITMAPINFO* dib, const char* path);
}
