// Enhanced metafiles held in memory (and files of them). A metafile DC keeps what is drawn on it as the marks
// that the drawing layer hands its devices (strokes, fills, images, glyph runs, pixels),
// in the reference device's pixels; playing scales those marks from the metafile's frame
// into a rectangle of any DC. Frames are in hundredths of a millimetre, right and bottom
// exclusive. A DC made with a file name is refused when the file cannot be written, and
// writes it when it closes (null when that fails); the handle is a memory metafile either way.
#pragma once

#include "platform/gdi/gdi.h"

struct HENHMETAFILE__;
using HENHMETAFILE = HENHMETAFILE__*;

struct ENHMETAHEADER {
    DWORD iType;  // EMR_HEADER
    DWORD nSize;
    RECT rclBounds;  // device pixels of the reference device, inclusive
    RECT rclFrame;   // hundredths of a millimetre
    DWORD dSignature;
    DWORD nVersion;
    DWORD nBytes;
    DWORD nRecords;
    WORD nHandles;
    WORD sReserved;
    DWORD nDescription;  // characters of the description, with its two terminators
    DWORD offDescription;
    DWORD nPalEntries;
    SIZE szlDevice;       // reference device pixels
    SIZE szlMillimeters;  // reference device millimetres
};
static_assert(sizeof(ENHMETAHEADER) == 88);

constexpr DWORD EMR_HEADER = 1;
constexpr DWORD ENHMETA_SIGNATURE = 0x464D4520;  // " EMF"

// ref: the reference device (null: the screen). frame: the picture's size (null: the
// bounds of what is drawn). description: "application\0picture\0\0" or null.
HDC CreateEnhMetaFileA(HDC ref, const char* fileName, const RECT* frame, const char* description);
// Ends the recording and frees the DC.
HENHMETAFILE CloseEnhMetaFile(HDC hdc);
// Draws the metafile's frame scaled into rect (logical units of hdc).
BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE emf, const RECT* rect);
// null header: the size of the header.
UINT GetEnhMetaFileHeader(HENHMETAFILE emf, UINT size, ENHMETAHEADER* header);
// Copies at most size bytes of the description with its terminators; null buffer: its length.
UINT GetEnhMetaFileDescriptionA(HENHMETAFILE emf, UINT size, char* buffer);
// A copy, written to the file too when a name is given (null when that fails).
HENHMETAFILE CopyEnhMetaFileA(HENHMETAFILE emf, const char* fileName);
// The metafile of an .emf file; null when it cannot be read or is not one.
HENHMETAFILE GetEnhMetaFileA(const char* path);
BOOL DeleteEnhMetaFile(HENHMETAFILE emf);
// Number of marks recorded, for tests and for telling an empty picture.
int EnhMetaFileMarkCount(HENHMETAFILE emf);

// The bytes of the metafile as an .emf file; null data: their number. 0 when size is short.
UINT GetEnhMetaFileBits(HENHMETAFILE emf, UINT size, BYTE* data);
// A metafile from the bytes of an .emf file; null when they are not one.
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data);

// How a Windows metafile is sized: its frame in hundredths of a millimetre and the box of
// logical units that fills it (an empty box: the file's own window and viewport).
struct WinMetaFilePicture {
    int xExt, yExt;
    RECT box;
};
// An enhanced metafile drawn by the records of a Windows metafile (no placeable header);
// null when the bytes are not one. picture null: sized by what it draws.
HENHMETAFILE WinMetaFileToEnhanced(UINT size, const BYTE* data, HDC ref, const WinMetaFilePicture* picture);
// The same of a placeable .wmf file, sized by its header's box and units per inch.
HENHMETAFILE ReadPlaceableMetaFile(UINT size, const BYTE* data);

// ---- Windows metafiles ----
// A Windows metafile is the bytes of its records (no placeable header), in logical units
// of the DC it is played on. Ours draw what their DC was given in the screen's pixels,
// starting with a window origin and extent over what they draw.
struct HMETAFILE__;
using HMETAFILE = HMETAFILE__*;

struct METAFILEPICT {
    LONG mm;    // map mode the picture is drawn in
    LONG xExt;  // MM_ISOTROPIC, MM_ANISOTROPIC: hundredths of a millimetre (0 or less: free)
    LONG yExt;
    HMETAFILE hMF;
};

// A metafile DC (with a file name: as CreateEnhMetaFileA).
HDC CreateMetaFileA(const char* fileName);
// Ends the recording and frees the DC.
HMETAFILE CloseMetaFile(HDC hdc);
// Plays the records on the DC in its own logical units; its state is kept.
BOOL PlayMetaFile(HDC hdc, HMETAFILE mf);
// The records; null data: their number of bytes. 0 when size is short.
UINT GetMetaFileBitsEx(HMETAFILE mf, UINT size, void* data);
// A metafile of records (a header of type 1 or 2 first); null when they are not one.
HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data);
// A copy, written to the file too when a name is given (null when that fails).
HMETAFILE CopyMetaFileA(HMETAFILE mf, const char* fileName);
// The metafile of a file of records; a placeable file is no such file, as for Windows.
HMETAFILE GetMetaFileA(const char* path);
BOOL DeleteMetaFile(HMETAFILE mf);
// An enhanced metafile drawing the records; pict (null: sized by what they draw) gives
// the frame of MM_ISOTROPIC and MM_ANISOTROPIC pictures.
HENHMETAFILE SetWinMetaFileBits(UINT size, const BYTE* data, HDC ref, const METAFILEPICT* pict);
// The records of a Windows metafile drawing an enhanced one (in its reference pixels);
// one made from a Windows metafile (WinMetaFileToEnhanced, ReadPlaceableMetaFile,
// SetWinMetaFileBits, and their copies) gives that metafile's records as they were, without
// a placeable header. null data: their number of bytes. mapMode and ref are taken as
// Windows takes them and change nothing here.
UINT GetWinMetaFileBits(HENHMETAFILE emf, UINT size, BYTE* data, INT mapMode, HDC ref);
