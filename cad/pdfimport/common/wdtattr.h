// Text attributes of the drawing engine: the three fonts of a text (single-byte,
// double-byte, half-width katakana) built as LOGFONT records, the cache of installed faces
// of a run, the list of at most 40 measuring fonts (oldest out first), and the fonts of
// one drawing call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wddraw.h"
#include "platform/gdi/gdi.h"

struct Cwdfontcache {
    int type = 0;
    LOGFONTA font{};
    NEWTEXTMETRICA metrics{};
};

// Installed faces by their exact names; items are adopted and never dropped. The faces
// found missing are kept too, for the fonts installed when they were asked for.
class Cwdfontcachetbl : public Cptrtbl {
public:
    Cwdfontcachetbl() : Cptrtbl(1) {}
    ~Cwdfontcachetbl() override { RemoveAll(); }
    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void* item) override { delete static_cast<Cwdfontcache*>(item); }

    Cwdfontcache* Find(const char* face, int* error);
    // Find for a caller that holds the error record suspended: a face already found
    // missing for the fonts installed now is not asked for again.
    Cwdfontcache* FindQuietly(const char* face, int* error);
    int GetFontInfo(const char* face, LOGFONTA* font, NEWTEXTMETRICA* metrics);
    int GetLogFontAndMetrics(const char* face, LOGFONTA* font, NEWTEXTMETRICA* metrics) {
        return GetFontInfo(face, font, metrics);
    }
    int GetLogFont(const char* face, LOGFONTA* font) { return GetFontInfo(face, font, nullptr); }
    int GetCharSet(const char* face);

private:
    // The face's entry if the table holds it.
    Cwdfontcache* Held(const char* face) const;
    // Whether the face was found missing with the fonts installed now.
    bool KnownMissing(const char* face);

    std::vector<std::string> m_missing;
    std::uint64_t m_missingGeneration = 0;
};

// The cache one conversion run keeps for all its drawing.
class Cwdglobalfont : public Cwdfontcachetbl {};

struct Cwdwin32hfont {
    LOGFONTA font{};
    HFONT handle = nullptr;
    ~Cwdwin32hfont() {
        if (handle != nullptr) DeleteObject(handle);
    }
};

class Cwdwin32hfontlist : public Cptrtbl {
public:
    static constexpr int kMaxFonts = 40;
    Cwdwin32hfontlist() : Cptrtbl(1) {}
    ~Cwdwin32hfontlist() override;
    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void* item) override { delete static_cast<Cwdwin32hfont*>(item); }

    HDC GetScreenDC(int* error);
    Cwdwin32hfont* FindFont(const LOGFONTA& font) const;
    // The handle of the font, made when new; the oldest of 40 makes room.
    HFONT GetFont(const LOGFONTA& font);

private:
    HDC m_dc = nullptr;
    int m_deleteDc = 0;
};

struct Cwdfont3 {
    LOGFONTA fonts[4]{};
    HFONT handles[3] = {nullptr, nullptr, nullptr};
    ~Cwdfont3() {
        for (HFONT h : handles)
            if (h != nullptr) DeleteObject(h);
    }
};

class Cwdtattr : public Cwdcomattr {
public:
    explicit Cwdtattr(Cwdfontcachetbl* cache = nullptr) : fontCache(cache) {}
    ~Cwdtattr() override;

    int SetBold(int on);
    int SetItalic(int on);
    int IsBold() const { return flags & 1; }
    int IsItalic() const { return (flags >> 1) & 1; }
    int MapChar(unsigned char* byte) const;
    int MapString(char* text) const;

    // Single-byte, double-byte, half-width; the locale's default face when one fails.
    int LookupFonts(LOGFONTA fonts[3]);
    int LookupFontsWithMetrics(LOGFONTA fonts[3], NEWTEXTMETRICA metrics[3]);
    int BuildLogFonts(LOGFONTA fonts[3], const Cwddraw* engine);
    void SetWidthFromHeight(LOGFONTA* font) const;
    void SetWidthFromMetrics(LOGFONTA* font, const NEWTEXTMETRICA& metrics) const;

    struct FaceRequest {
        int charset = 0;
        char face[36] = {};
    };

    Cwdfontcachetbl* fontCache;
    int proportional = 0;
    const LOGFONTA* presetFonts = nullptr;  // three records
    int direction = 0;                      // 0 horizontal, 1 vertical
    double height = 12.0;
    double widthRatio = 1.0;
    FaceRequest singleByte, doubleByte, halfWidth;
    int flags = 0;
    int rotation = 0;
    double singlePitch = 0.0;
    double doublePitch = 0.0;
    const unsigned char* characterMap = nullptr;  // 256 bytes, 0 for bytes left alone
    void* ownedBlock = nullptr;
    int widthMode = 2;
    Cwdwin32hfontlist* fontList = nullptr;

private:
    int Lookup(const FaceRequest& request, LOGFONTA* font, NEWTEXTMETRICA* metrics);
};

// 0.5 for the symbol-charset face "OCR-B FJ 10cpi", else 1.0.
double GetFaceWidthFactor(const char* face, int charset);
