// The kind of a file, told from its first bytes and, where they leave it open, from its
// extension (compared without regard to case, dot included). Nothing else is opened or
// parsed. Result codes:
//   -1 failure (no path and no open file, or the file cannot be opened)
//    0 "TavelBase" family file          18 cursor (00 00 02, ".CUR")
//    1 "CAD VELMO SX V4.0" family file  19 LZH archive ("-lh" at 2, ".LZH")
//    2 "CADVELMO JX" family file        20 expand-compressed file ("SZDD" 88 F0 27 33)
//    3 "CADVELMO FX" family file        21 text (".TXT", or text without NC keywords)
//    4 DXF (content, or ".DXF")         22 not recognised, not text
//    5 ".BMI"  6 ".PCS"  7 ".EXF"       23 NC program (".PTP", or text that wins the vote)
//    8 help file ("?_", ".HLP")         24 "PLOVERN tavel Backup V2" backup
//    9 library ("MZ", ".DLL")           25 family file of the record layout
//   10 batch file (".BAT")              26 ".CMD"  27 ".MAC"
//   11 program ("MZ", ".EXE")           28 macro file ("Hyper-Macro")
//   12 system driver ("MZ", ".SYS")     29 IGES (content, or ".IGS")
//   13 virtual device driver (".VXD")   30 DWG ("AC" and four digits)
//   14 object file or library           31 JWC ("jw_cad(c)data")
//   16 bitmap ("BM", ".BMP")            32 the kernel's figure file ("Quask" at 4)
//   17 icon (00 00 01, ".ICO")          33 SXF P21 feature mode, 34 AP202 mode, 35 DWF
// The family files, SXF files and text files also give a short description.
#pragma once

// An open file is a file descriptor; 0 (a null handle) and -1 (INVALID_HANDLE_VALUE) mean
// none.
inline constexpr int kQoNoOpenFile = -1;

extern "C" {

// path (CP932; may be null when an open file is given) or the open file, which is read
// from its current position and stays open; a path is opened for reading and closed
// again. description (may be null) receives at most descriptionSize - 1 bytes of the
// description, never half a double-byte character; it is cleared first. data (may be
// null) receives the first dataSize bytes of the file (without it 2,048 bytes are read
// into a buffer of the function's own); it is cleared first and changed by the
// recognition (field ends and line feeds become zero bytes).
int qoGetFileTypeEx(const char* path, int file, char* description, int descriptionSize, char* data,
                    int dataSize);

// qoGetFileTypeEx without a data buffer.
int qoGetFileType(const char* path, int file, char* description, int descriptionSize);

}  // extern "C"
