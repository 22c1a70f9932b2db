// Text shapes: the text base with its fonts, height, direction and colour, the fixed text
// with its outline and width estimate, and the replaceable text that stands for a field
// filled in per page.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "cad/pdfimport/common/wdtattr.h"
#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/figure/figcom.h"

class Cwdfontcachetbl;
class Cfigpolyline;

// A face name of a text, at most 35 bytes. A page holds thousands of texts in a face or
// two: a copy shares the name with its source instead of holding 36 bytes of its own,
// and the name goes with the last text that holds it.
class Cfigfacename {
public:
    // The field a name fits in, its ending zero included.
    static constexpr std::size_t kField = 36;
    Cfigfacename() = default;
    Cfigfacename(const Cfigfacename& other) noexcept : m_name(other.m_name) { Hold(m_name); }
    Cfigfacename& operator=(const Cfigfacename& other) noexcept;
    ~Cfigfacename() { Release(m_name); }
    // The name as given, up to the field's last byte; null or empty empties it.
    Cfigfacename& operator=(const char* name) {
        Set(name);
        return *this;
    }
    operator const char*() const noexcept { return c_str(); }
    const char* c_str() const noexcept { return m_name != nullptr ? m_name->text : ""; }
    bool IsEmpty() const noexcept { return m_name == nullptr; }
    void Set(const char* name) { Set(name, name != nullptr ? strnlen(name, kField - 1) : 0); }
    // The name cut before a character that would not fit whole into `size` bytes (at
    // most kField), as fig_copytextcut cuts it; null empties it.
    void SetCut(const char* name, std::size_t size = kField);
    void Clear() noexcept {
        Release(m_name);
        m_name = nullptr;
    }
    // By the names' bytes; a pointer compared with a name would compare places.
    friend bool operator==(const Cfigfacename& a, const std::string& b) { return b == a.c_str(); }
    friend bool operator==(const Cfigfacename&, const char*) = delete;
    friend bool operator==(const Cfigfacename&, const Cfigfacename&) = delete;

private:
    struct Cname {
        std::atomic<int> holders{1};
        std::uint8_t length = 0;
        char text[kField] = {};
    };
    static bool Holds(const Cname* held, const char* name, std::size_t n) {
        return held != nullptr && held->length == n && std::memcmp(held->text, name, n) == 0;
    }
    // The first n bytes of name, 0 < n < kField.
    void Set(const char* name, std::size_t n);
    static void Hold(Cname* name) noexcept {
        if (name != nullptr) name->holders.fetch_add(1, std::memory_order_relaxed);
    }
    static void Release(Cname* name) noexcept;
    struct Crecent;
    Cname* m_name = nullptr;
};

// The corners of a text box relative to its position. Most texts never have theirs
// built: the list is made with the first corner.
class Cfigtextoutline {
public:
    int GetCount() const { return m_corners != nullptr ? m_corners->GetCount() : 0; }
    double GetX(int i) const { return m_corners != nullptr ? m_corners->GetX(i) : 0.0; }
    double GetY(int i) const { return m_corners != nullptr ? m_corners->GetY(i) : 0.0; }
    void Clear() {
        if (m_corners != nullptr) m_corners->Clear();
    }
    // 0, or -201 when the point or the list cannot be made.
    int AddPoint(double x, double y);
    int CopyFrom(const Cfigtextoutline& other);

private:
    // The list made when there is none; 0 or -201.
    int Make();
    std::unique_ptr<Cwbposlist> m_corners;
};

class Cfigtcom : public Cfigcom {
public:
    Cfigtcom();
    ~Cfigtcom() override = default;
    Cfigtcom* AsText() override { return this; }
    const Cfigtcom* AsText() const override { return this; }

    // Bit 5 bold, bit 6 italic.
    int IsBold() const { return (flags & 0x20) != 0 ? 1 : 0; }
    void SetBold(int on) { flags = on ? (flags | 0x20) : (flags & ~0x20); }
    int IsItalic() const { return (flags & 0x40) != 0 ? 1 : 0; }
    void SetItalic(int on) { flags = on ? (flags | 0x40) : (flags & ~0x40); }

    void GetBounds(double* minX, double* minY, double* maxX, double* maxY) const override;
    void AlignEdge(int edge, double coordinate) override;
    int CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const override;
    // The text part of CopyTo: the text attributes onto a text shape.
    void CopyTextTo(Cfigtcom* target) const;
    Cfigcom* Clone() const override;
    void Clear() override;
    void ToGrey16() override;
    void ToGrey256() override;
    // Starts from the read options' attribute stack, then reads keywords up to "}".
    int ReadBlock(Cfigiodfile* reader, Cfigropt* options) override;
    int ReadKeyword(Cfigiodfile* reader, Cfigropt* options) override;
    int WriteBlock(Cfigwopt* options, Cfigserialw* output) override;
    // Faces given (not null) are kept cut to 32 bytes; 0.
    virtual int SetFonts(int family, const char* doubleByteFace, const char* singleByteFace,
                         const char* halfWidthFace);
    virtual int Reserved() { return 0; }

    std::int32_t proportional = 0;
    // 0 the Mincho set, 1 the Gothic set of default faces.
    std::int32_t fontFamily = 0;
    double height = 12.0;
    double widthRatio = 1.0;
    double rotation = 0.0;
    // 0 horizontal, 1 vertical.
    std::int32_t direction = 0;
    std::int32_t flags = 0;
    Cfigfacename doubleByteFace;
    Cfigfacename singleByteFace;
    Cfigfacename halfWidthFace;
    Cfigcolor textColour;
    std::int32_t tov = 1;
    // The start of the text on its baseline; the text rises towards smaller y.
    Cfigpoint position;
};

class Cfigtextfixed : public Cfigtcom {
public:
    Cfigtextfixed() { kind = kFigTextFixed; }
    ~Cfigtextfixed() override;
    Cfigtextfixed* AsTextFixed() override { return this; }
    const Cfigtextfixed* AsTextFixed() const override { return this; }
    // The string at its position; marks on its outline (none in draw mode 6) (figdraw.cpp).
    int DrawBody(HDC hdc, const Cdrawopt* options) override;
    int DrawGrips(HDC hdc, const Cdrawopt* options) override;
    // The search questions (figsearch.cpp).
    int ContainsPoint(const Cwbpos& point, double tolerance) const override;
    void FindHandle(Csearchsts* result, const Cwbpos& point, double tolerance) const override;
    int IsInsideRect(const Cwbrect& rectangle) const override;
    int HitTest(const Cwbpos& point, double tolerance, Cfighitresult* result) const override;

    void GetBounds(double* minX, double* minY, double* maxX, double* maxY) const override;
    void Move(double dx, double dy) override;
    void Scale(double originX, double originY, double factorX, double factorY, int flag) override;
    void Rotate(double angle, double centreX, double centreY) override;
    int SnapToGrid(const Cfiggrid* grid, int flags) override;
    int CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const override;
    Cfigcom* Clone() const override;
    void Clear() override;
    // The text's outlines at its position; the attributes' character map and font cache
    // are used when given.
    int ToPath(Cfigregline* target, Cwdtattr* attributes, int reserved, int clearFirst) const override;

    virtual int OutlineToPolyline(Cfigpolyline* target) const;
    virtual int GetOutlinePoints(Cwbposlist* out) const;
    // The estimated width of the text at its height, ratio and pitches.
    virtual double GetTextWidth() const { return EstimateWidth(nullptr); }
    // The same with the charsets of the faces taken from a font cache.
    double EstimateWidth(Cwdfontcachetbl* cache) const;
    virtual int BuildOutline(Cwddraw* engine, const unsigned char* characterMap, Cwdfontcachetbl* cache,
                             const Cdrawopt* options);
    virtual int BuildMeasuredOutline(Cwddraw* engine, const unsigned char* characterMap, Cwdfontcachetbl* cache,
                                     const Cdrawopt* options);
    virtual int BuildEstimatedOutline();
    // -201 when the copy cannot be made (the old text stays); null frees it.
    virtual int SetText(const char* value);
    // The text with more after it (a null text taken as empty), grown in its own block:
    // the connect-text pass joins a line a piece at a time. -201 (the text kept) when it
    // cannot grow.
    int AppendText(const char* more);
    int WriteBlock(Cfigwopt* options, Cfigserialw* output) override;
    int ReadKeyword(Cfigiodfile* reader, Cfigropt* options) override;

    // The attributes of the engine for this text; faces by the font choice.
    void MakeTextAttributes(Cwdtattr* attributes, const unsigned char* characterMap, const Cdrawopt* options) const;
    void PrepareDrawAttributes(const Cdrawopt* options, Cwdtattr* attributes) const;
    // The face of a class (0 double-byte, 1 single-byte, 2 half-width): the shape's own,
    // the options' for the class, the options' common face, the locale's default face.
    const char* ChooseFace(int characterClass, const Cdrawopt* options) const;
    const char* GetText() const { return text; }
    // The text box made w wide (figure units along the writing direction), for a text
    // whose advance is known rather than measured.
    void SetOutlineWidth(double w) { SetOutlineBox(w); }

    Cfigpitch pitch;
    char* text = nullptr;
    // The corners of the text box relative to the position; empty until built.
    Cfigtextoutline outline;

protected:
    // The four corners of a box w wide at the shape's height, direction and rotation.
    void SetOutlineBox(double w);
};

// The sample texts the field list walks, each position wrapping at its text's end:
// double-byte, single-byte and digit samples.
struct Cfigtextsamples {
    const char* texts[3] = {nullptr, nullptr, nullptr};
    int positions[3] = {0, 0, 0};
};

class Cfigtextreplace : public Cfigtextfixed {
public:
    Cfigtextreplace() { kind = kFigTextReplace; }
    ~Cfigtextreplace() override;
    // Drawn at its size times the digit width factor of a numeric picture (figdraw.cpp).
    int DrawBody(HDC hdc, const Cdrawopt* options) override;

    int CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const override;
    Cfigcom* Clone() const override;
    void Clear() override;
    // Writes "field value" for a field the user has to fill; 1 when written. names is a
    // Cfigtextsamples.
    int ListFiles(std::FILE* output, void* names) override;
    // With expansion asked and no members yet, a fixed text with the field's value joins
    // the members: 1; 0 for nothing done; -23 for a picture that cannot lay out a date.
    int ExpandFields(const Cfigwopt* expansion) override;
    double GetTextWidth() const override;
    int BuildOutline(Cwddraw* engine, const unsigned char* characterMap, Cwdfontcachetbl* cache,
                     const Cdrawopt* options) override;
    int GetOutlinePoints(Cwbposlist* out) const override { return Cfigtextfixed::GetOutlinePoints(out); }
    int WriteBlock(Cfigwopt* options, Cfigserialw* output) override;
    int ReadKeyword(Cfigiodfile* reader, Cfigropt* options) override;

    // Blanks become "_"; null changes nothing; -201 when the copy fails.
    int SetFieldName(const char* value);
    int SetPicture(const char* value);
    // Mode 1 shows the field name, others the picture's sample (-23 "Format" without one).
    int SetDisplayText(int mode);
    // 1.0 unless the picture is numeric: the width of "9" over that of the sample's first
    // character.
    double DigitWidthFactor(Cwdtattr* attributes, Cwddraw* engine) const;
    // The field's value for a page: 0 with the value, 1 for an unknown field, -23.
    int FieldValue(int page, Cwstring* out) const;

    char* fieldName = nullptr;
    char* picture = nullptr;
};

// The prefix of the fields the expansion fills by itself.
inline constexpr const char* kFigBuiltInFieldPrefix = "IO_";
