// Image files through the codec libraries: JPEG (libjpeg-turbo), PNG (libpng 1.6), TIFF
// (libtiff), GIF (giflib) and JPEG 2000 (OpenJPEG 2) read into a Cwbmp, and a Cwbmp
// written as JPEG; the reader of a file is chosen by its extension.
#pragma once

#include <cstdint>

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/common/propfile.h"

// Extensions per image kind: 1 BMP, 2 JPEG, 3 TIFF, 4 PNG, 5 Sun raster, 6 Sun icon, 7 GIF.
class Cwbmpext : public Ccompropfile {
public:
    Cwbmpext() = default;
    ~Cwbmpext() override = default;

    virtual void RemoveAll();
    // A pair of a property file: the name picks the kind ("bmp", "jpg", "g4", "png", "srf",
    // "sif", "gif"), each blank-separated word of the value is an extension; -21 for
    // another name.
    virtual int OnProperty(const char* name, const char* value);
    virtual void SetDefaults();
    // Reads the block "image" of a property file.
    virtual int Load(const char* path);
    virtual int GetKindByName(const char* name) const;
    virtual int GetKindByExtension(const char* path, int* error) const;

    int AddPair(const char* name, const char* value) override { return OnProperty(name, value); }

private:
    Cstrtbl m_tables[7];
};

// What a JPEG reader found and what the writer is to write.
struct Cwjpginfo {
    std::int32_t colourKind = 0;  // 0 RGB, 1 grey, 2 CMYK, 3 other
    std::int32_t bitCount = 24;   // of the source samples: 24, or 32 for CMYK
    std::int32_t xResolution = 0; // dots per inch, 0 when unknown
    std::int32_t yResolution = 0;
    std::int32_t explicitDensity = 0;  // the writer takes the next three as they are
    std::int32_t densityUnit = 0;      // 0 none, 1 per inch, 2 per centimetre
    std::int32_t xDensity = 0;
    std::int32_t yDensity = 0;
};

struct Cwbmppnginfo {
    std::int32_t bitDepth = 0;
    std::int32_t xResolution = 0;
    std::int32_t yResolution = 0;
    Cwbmp* alpha = nullptr;  // receives the alpha channel when given
    std::int32_t keepPartial = 0;  // rows decoded before a failure are kept
};

struct Cwbmptiffinfo {
    double xResolution = 0;
    double yResolution = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t compression = 0;
    std::int32_t strict = 0;     // a read error after the first row fails the whole read
    std::int32_t option = 0;     // handed on to the reader's options as it is
    std::int32_t truncated = 0;  // out: reading stopped early
    std::int32_t rowsPerStrip = 0;
};

// The TIFF reader's working options: what the read record asks (strict, option) and what
// the row reader found (truncated, rows per strip).
class Cwbmptiffropt {
public:
    virtual ~Cwbmptiffropt() = default;
    std::int32_t option = 0;
    std::int32_t reserved = 0;
    std::int32_t strict = 0;
    std::int32_t truncated = 0;
    std::int32_t rowsPerStrip = 0;
};

// What the JPEG library's error exit raises: code -99, the library's message code and its
// text. The exit makes it on the heap and jumps back to the reader or writer (an exception
// must not unwind through the library's C frames), whose handler deletes it.
class Cwjpglocalexp {
public:
    virtual ~Cwjpglocalexp() = default;
    std::int32_t code = -99;
    std::int32_t value = 0;
    char text[1024] = {};
};
