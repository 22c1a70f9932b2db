/*
 * Turns text attributes into Windows font records and measures text in the units of the figure.
 * BuildLogFonts has Lookup pick one face each for single-byte, double-byte and half-width text
 * through the face cache, then sets angle, height, weight and width. MeasureText splits a byte
 * string into runs, takes the record for each run and adds up what GetCharWidths reports. Those
 * widths are computed from the height, or measured on a screen DC when the text is proportional
 * and the font is not fixed pitch. The width array belongs to the engine and is reused, so a
 * result holds only until the next call that fills it.
 */
#include "cad/pdfimport/common/wdtattr.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/jap.h"
#include "cad/pdfimport/common/locale.h"
#include "cad/pdfimport/pdf/syswrap.h"
#include "platform/fonts/fonts.h"
#include "platform/text/text.h"

namespace {

// Compares field by field rather than with memcmp, because the bytes after the end of the face
// name may differ between two records for the same font.
bool SameLogFont(const LOGFONTA& a, const LOGFONTA& b) {
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

// Clears the whole field first so that nothing of a longer earlier name is left behind the new
// one.
void SetFace(LOGFONTA* font, const char* face) {
    std::memset(font->lfFaceName, 0, LF_FACESIZE);
    com_strlcpy(font->lfFaceName, LF_FACESIZE, face);
}


}  // namespace

// ---- Face cache ----

Cwdfontcache* Cwdfontcachetbl::Held(const char* face) const {
    // The match is exact, case included. The item returned still belongs to the table.
    for (int i = 0; i < GetCount(); ++i) {
        auto* item = static_cast<Cwdfontcache*>(GetItem(i, nullptr));
        if (face != nullptr && std::strncmp(item->font.lfFaceName, face, LF_FACESIZE) == 0) return item;
    }
    return nullptr;
}

// Searches the installed fonts when the face is not held yet. A face missing with -31 is noted for
// KnownMissing, but this method does not consult that note to skip the search; FindQuietly does.
Cwdfontcache* Cwdfontcachetbl::Find(const char* face, int* error) {
    if (error != nullptr) *error = 0;
    if (Cwdfontcache* held = Held(face)) return held;
    auto item = std::make_unique<Cwdfontcache>();
    // Read before the search: if the font families change while it runs, the note carries the old
    // generation and KnownMissing discards it at the next check.
    const std::uint64_t generation = platform::fonts::FamiliesGeneration();
    const int type = FindInstalledFont(nullptr, face, &item->font, &item->metrics, nullptr);
    if (type < 0) {
        if (type == -31 && !KnownMissing(face)) {
            // The notes all belong to one generation, so those of an earlier one go before the
            // first new one is added.
            if (generation != m_missingGeneration) {
                m_missing.clear();
                m_missingGeneration = generation;
            }
            m_missing.emplace_back(face);
        }
        if (error != nullptr) *error = type;
        return nullptr;
    }
    item->type = type;
    item->font.lfOutPrecision = 3;  // OUT_STROKE_PRECIS
    // The table takes the item over only when AddItem succeeds; until release() the unique_ptr
    // still frees it on the failure path.
    const int added = AddItem(item.get());
    if (added < 0) {
        if (error != nullptr) *error = added;
        return nullptr;
    }
    return item.release();
}

// Notes from another generation are dropped here, since a font installed meanwhile may have
// supplied the face.
bool Cwdfontcachetbl::KnownMissing(const char* face) {
    if (face == nullptr || m_missing.empty()) return false;
    if (platform::fonts::FamiliesGeneration() != m_missingGeneration) {
        m_missing.clear();
        return false;
    }
    for (const std::string& missing : m_missing)
        if (missing == face) return true;
    return false;
}

// Answers -31 at once for a face already noted as missing, which spares a search of the installed
// fonts for each piece of text that names it.
Cwdfontcache* Cwdfontcachetbl::FindQuietly(const char* face, int* error) {
    if (Cwdfontcache* held = Held(face)) {
        if (error != nullptr) *error = 0;
        return held;
    }
    if (KnownMissing(face)) {
        if (error != nullptr) *error = -31;
        return nullptr;
    }
    return Find(face, error);
}

// Copies out whichever records are asked for and returns the font type, zero or more, or the
// negative code of the failed search.
int Cwdfontcachetbl::GetFontInfo(const char* face, LOGFONTA* font, NEWTEXTMETRICA* metrics) {
    int error = 0;
    const Cwdfontcache* item = Find(face, &error);
    if (item == nullptr) return error;
    if (font != nullptr) *font = item->font;
    if (metrics != nullptr) *metrics = item->metrics;
    return item->type;
}

int Cwdfontcachetbl::GetCharSet(const char* face) {
    // A face held, or one the screen is known not to have, needs no look-up; the error
    // record is left as after a look-up with the record suspended.
    const Cwdfontcache* item = Held(face);
    if (item == nullptr && !KnownMissing(face) && !IsKnownMissingFont(face)) {
        int error = 0;
        comerr_setsuspended(1);
        item = Find(face, &error);
    }
    comerr_setsuspended(0);
    return item != nullptr ? item->font.lfCharSet : com_getlocale()->GetLocalCharset();
}

// ---- Measuring fonts ----

Cwdwin32hfontlist::~Cwdwin32hfontlist() {
    // The fonts go before the DC they were selected into. A DC from GetDC has to be given back
    // with ReleaseDC, one that was created with DeleteDC; m_deleteDc tells them apart.
    RemoveAll();
    if (m_dc != nullptr) {
        if (m_deleteDc)
            DeleteDC(m_dc);
        else
            ReleaseDC(nullptr, m_dc);
    }
}

// The DC is fetched once and kept until the list is destroyed, so callers must not release it.
HDC Cwdwin32hfontlist::GetScreenDC(int* error) {
    if (error != nullptr) *error = 0;
    if (m_dc != nullptr) return m_dc;
    m_dc = GetDC(nullptr);
    m_deleteDc = 0;
    if (m_dc == nullptr) {
        comerr_set(-31, nullptr, __LINE__);
        comerr_addstr("API", "GetDC");
        comerr_addsyserr(errno);
        if (error != nullptr) *error = -31;
    }
    return m_dc;
}

Cwdwin32hfont* Cwdwin32hfontlist::FindFont(const LOGFONTA& font) const {
    for (int i = 0; i < GetCount(); ++i) {
        auto* item = static_cast<Cwdwin32hfont*>(GetItem(i, nullptr));
        if (SameLogFont(item->font, font)) return item;
    }
    return nullptr;
}

// The handle stays the property of the list. At kMaxFonts the item at index 0 is removed to make
// room, so use a handle before asking for further fonts instead of storing it.
HFONT Cwdwin32hfontlist::GetFont(const LOGFONTA& font) {
    if (Cwdwin32hfont* known = FindFont(font)) return known->handle;
    if (GetCount() >= kMaxFonts) RemoveItemAt(0);
    auto item = std::make_unique<Cwdwin32hfont>();
    item->font = font;
    item->handle = CreateFontIndirectA(&font);
    if (item->handle == nullptr || AddItem(item.get()) < 0) return nullptr;
    return item.release()->handle;
}

// ---- Attributes ----

Cwdtattr::~Cwdtattr() { std::free(ownedBlock); }

// Bit 1 of flags is bold and bit 2 is italic; both setters leave the other bits alone and return
// the new flags.
int Cwdtattr::SetBold(int on) {
    flags = on ? flags | 1 : flags & ~1;
    return flags;
}

int Cwdtattr::SetItalic(int on) {
    flags = on ? flags | 2 : flags & ~2;
    return flags;
}

// A zero entry in the map means that the byte has no replacement. A mapped byte therefore cannot
// become a terminator, which MapString relies on while it walks the string in place.
int Cwdtattr::MapChar(unsigned char* byte) const {
    if (characterMap == nullptr || byte == nullptr || characterMap[*byte] == 0) return 0;
    *byte = characterMap[*byte];
    return 1;
}

int Cwdtattr::MapString(char* text) const {
    int count = 0;
    for (char* p = text; p != nullptr && *p != '\0'; ++p) count += MapChar(reinterpret_cast<unsigned char*>(p));
    return count;
}

double GetFaceWidthFactor(const char* face, int charset) {
    return charset == 2 && face != nullptr && std::strcmp(face, "OCR-B FJ 10cpi") == 0 ? 0.5 : 1.0;
}

// Returns 0 even when no face is found. The caller gets a copy, so it can change the record
// without touching the cache.
int Cwdtattr::Lookup(const FaceRequest& request, LOGFONTA* font, NEWTEXTMETRICA* metrics) {
    *font = LOGFONTA{};
    if (metrics != nullptr) *metrics = NEWTEXTMETRICA{};
    if (fontCache != nullptr) {
        // The vertical face first when vertical, then the face, then the locale's default.
        char vertical[sizeof request.face + 2] = "@";
        const char* tries[3] = {nullptr, request.face, nullptr};
        if (direction == 1) {
            // The buffer is two bytes longer than the face, for the leading @ and a terminator;
            // the zeros it starts with provide the terminator.
            std::memcpy(vertical + 1, request.face, strnlen(request.face, sizeof request.face));
            tries[0] = vertical;
        }
        for (int i = 0; i < 3; ++i) {
            // The locale's default is asked for only when the faces before it are missing.
            if (i == 2) tries[2] = com_getlocale()->GetFontName(direction == 1 ? kFontVmin : kFontHmin);
            const char* face = tries[i];
            if (face == nullptr || face[0] == 0 || std::strcmp(face, "@") == 0) continue;
            // Recording is suspended for each try, because a missing face is expected here and the
            // next one may still be found.
            comerr_setsuspended(1);
            int error = 0;
            const Cwdfontcache* item = fontCache->FindQuietly(face, &error);
            comerr_setsuspended(0);
            if (item != nullptr) {
                *font = item->font;
                if (metrics != nullptr) *metrics = item->metrics;
                return 0;
            }
        }
    }
    // No installed face at all: the record still names the face asked for.
    SetFace(font, request.face);
    font->lfCharSet = static_cast<BYTE>(request.charset);
    return 0;
}

int Cwdtattr::LookupFonts(LOGFONTA fonts[3]) {
    Lookup(singleByte, &fonts[0], nullptr);
    Lookup(doubleByte, &fonts[1], nullptr);
    Lookup(halfWidth, &fonts[2], nullptr);
    return 0;
}

int Cwdtattr::LookupFontsWithMetrics(LOGFONTA fonts[3], NEWTEXTMETRICA metrics[3]) {
    Lookup(singleByte, &fonts[0], &metrics[0]);
    Lookup(doubleByte, &fonts[1], &metrics[1]);
    Lookup(halfWidth, &fonts[2], &metrics[2]);
    return 0;
}

// The width is the height for charset 2 and otherwise half of it, cut to a whole number before the
// ratio applies. Height 25 with ratio 2 gives 12 * 2 = 24, not 25.
void Cwdtattr::SetWidthFromHeight(LOGFONTA* font) const {
    const double f = GetFaceWidthFactor(font->lfFaceName, font->lfCharSet);
    const double b = font->lfCharSet == 2 ? font->lfHeight : static_cast<int>(font->lfHeight * 0.5);
    font->lfWidth = static_cast<LONG>(f * (widthRatio * b));
}

// Scales the average character width of the face to the height. With em 2048, cell 2400, average
// 1024, height 100 and ratio 1, mode 1 gives width 50 and height 117, and mode 2 gives width 50
// and keeps height 100.
void Cwdtattr::SetWidthFromMetrics(LOGFONTA* font, const NEWTEXTMETRICA& metrics) const {
    const double e = metrics.ntmSizeEM, c = metrics.ntmCellHeight, a = metrics.ntmAvgWidth;
    // Lookup leaves the metrics zero when no face was found; the width then stays as the caller
    // set it, and the division by zero is avoided.
    if (e == 0) return;
    const double f = GetFaceWidthFactor(font->lfFaceName, font->lfCharSet);
    // Taken before mode 1 enlarges lfHeight from em to cell height; computed afterwards, the width
    // would grow as well.
    const double w = font->lfHeight * (a / e);
    if (widthMode == 1) {
        font->lfWidth = static_cast<LONG>(f * (widthRatio * w));
        font->lfHeight = static_cast<LONG>(font->lfHeight * (c / e));
    } else if (widthMode == 2) {
        font->lfWidth = static_cast<LONG>(f * (widthRatio * w) + 0.5);
    }
}

// Without an engine the height is used unscaled and no quality is set.
int Cwdtattr::BuildLogFonts(LOGFONTA fonts[3], const Cwddraw* engine) {
    NEWTEXTMETRICA metrics[3]{};
    if (widthMode == 0)
        LookupFonts(fonts);
    else
        LookupFontsWithMetrics(fonts, metrics);
    for (int i = 0; i < 3; ++i) {
        LOGFONTA& f = fonts[i];
        // Angles are in tenths of a degree. In vertical text the double-byte font is turned by 270
        // degrees, the other two only when proportional; rotation, in whole degrees, is added on
        // top.
        f.lfEscapement = direction == 1 && (i == 1 || proportional) ? 2700 : 0;
        f.lfHeight = engine != nullptr ? Cwddraw::ToInt(engine->LengthToDeviceX(height)) : static_cast<LONG>(height);
        // Zero lets Windows choose the width, which is what remains if the metrics turn out to be
        // empty.
        f.lfWidth = 0;
        if (rotation != 0) f.lfEscapement += rotation * 10;
        f.lfOrientation = f.lfEscapement;
        // Only switched on: without the flag, the weight and slant of the face that was found are
        // kept.
        if (IsBold()) f.lfWeight = FW_BOLD;
        if (IsItalic()) f.lfItalic = 1;
        if (widthMode == 0)
            SetWidthFromHeight(&f);
        else
            SetWidthFromMetrics(&f, metrics[i]);
        const int quality = engine != nullptr && engine->GetGlobals() != nullptr ? engine->GetGlobals()->fontQuality : 0;
        if (quality == 1) f.lfQuality = 4;
        if (quality == 2) f.lfQuality = 3;
    }
    return 0;
}

// ---- Widths in the engine ----

int Cwddraw::ReserveWidths(int n) {
    // The array only grows, and its old contents are not carried over. The new block is allocated
    // before the old one is deleted, so after a failure with -201 the previous array and capacity
    // are still valid.
    if (n <= 0) return 0;
    if (m_widthCapacity >= n) return m_widthCapacity;
    auto* widths = new (std::nothrow) std::int32_t[static_cast<std::size_t>(n)];
    if (widths == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    delete[] m_widths;
    m_widths = widths;
    m_widthCapacity = n;
    return n;
}

// Gives one entry per byte: the advance at the first byte of a character and 0 at its other bytes.
// Returns null with a total of 0 when there is nothing to measure or no memory.
const std::int32_t* Cwddraw::GetCharWidths(const char* text, const Cwdtattr& a, int, int bytesPerChar, int count,
                                           const LOGFONTA& font, double* total, int wide) {
    if (total != nullptr) *total = 0;
    if (text == nullptr || count <= 0) return nullptr;
    // The low two bits of lfPitchAndFamily hold the pitch, and 1 is fixed pitch.
    if ((font.lfPitchAndFamily & 3) != 1 && a.proportional)
        return MeasureCharWidths(text, a, bytesPerChar, count, font, total, wide);
    const int entries = count * std::max(1, bytesPerChar);
    if (ReserveWidths(entries) < 0) return nullptr;
    const double e = static_cast<double>(LengthToDeviceX(a.height));
    const double h = e * (font.lfCharSet == 2 ? GetFaceWidthFactor(font.lfFaceName, 2) : 0.5);
    const int set = font.lfCharSet;
    // Wide text has no byte count to tell full from half width, so the charset decides: Japanese,
    // Korean and both Chinese sets count as full width.
    const bool full = wide ? (set == 128 || set == 129 || set == 134 || set == 136) : bytesPerChar == 2;
    const double advance = (full ? e : h) * a.widthRatio;
    // Each entry is the running sum's growth, so the integers never drift from the sum.
    double sum = 0;
    long long placed = 0;
    for (int i = 0, k = 0; i < count; ++i) {
        // With an advance of 7.5, three characters get 7, 8 and 7, while the total stays 22.5.
        sum += advance;
        const long long entry = static_cast<long long>(sum - static_cast<double>(placed));
        placed += entry;
        m_widths[k++] = static_cast<std::int32_t>(entry);
        for (int b = 1; b < bytesPerChar; ++b) m_widths[k++] = 0;
    }
    if (total != nullptr) *total = sum;
    return m_widths;
}

// Measures each character in a font 1000 units high and scales the result down, so that small text
// does not suffer from the rounding of extents to whole units.
const std::int32_t* Cwddraw::MeasureCharWidths(const char* text, const Cwdtattr& a, int bytesPerChar, int count,
                                               const LOGFONTA& font, double* total, int wide) {
    if (total != nullptr) *total = 0;
    if (text == nullptr || count <= 0) return nullptr;
    LOGFONTA probe = font;
    probe.lfHeight = 1000;
    if (a.widthMode == 0) {
        a.SetWidthFromHeight(&probe);
    } else {
        NEWTEXTMETRICA metrics{};
        if (a.fontCache == nullptr || a.fontCache->GetFontInfo(font.lfFaceName, nullptr, &metrics) < 0) return nullptr;
        a.SetWidthFromMetrics(&probe, metrics);
    }
    const int step = wide ? 1 : std::max(1, bytesPerChar);
    if (ReserveWidths(count * step) < 0) return nullptr;
    // Without a shared list a temporary one lives to the end of this call, so its DC and font
    // outlast the loop.
    std::unique_ptr<Cwdwin32hfontlist> temporary;
    Cwdwin32hfontlist* list = a.fontList;
    if (list == nullptr) {
        temporary = std::make_unique<Cwdwin32hfontlist>();
        list = temporary.get();
    }
    HDC dc = list->GetScreenDC(nullptr);
    HFONT handle = dc != nullptr ? list->GetFont(probe) : nullptr;
    if (handle == nullptr) return nullptr;
    HGDIOBJ old = SelectObject(dc, handle);
    const double unit = static_cast<double>(LengthToDeviceX(a.height));
    double sum = 0;
    const auto* wideText = reinterpret_cast<const char16_t*>(text);
    for (int i = 0; i < count; ++i) {
        SIZE extent{0, 0};
        if (wide) {
            const WCHAR ch = static_cast<WCHAR>(wideText[i]);
            GetTextExtentPoint32W(dc, &ch, 1, &extent);
        } else {
            // The zeros after the copied bytes end the string for MapString, so a character must
            // be shorter than this buffer.
            char bytes[4] = {};
            std::memcpy(bytes, text + static_cast<std::size_t>(i) * static_cast<std::size_t>(step), static_cast<std::size_t>(step));
            if (font.lfCharSet == 0) a.MapString(bytes);
            if (font.lfCharSet == 0 || font.lfCharSet == 2 || font.lfCharSet == 255)
                platform::text::CharToOemBuff(bytes, bytes, static_cast<std::size_t>(step));
            GetTextExtentPoint32A(dc, bytes, step, &extent);
        }
        // An extent of 556 at a device height of 30 gives 16.68: the entry becomes 16 and the sum
        // keeps 16.68. Unlike in GetCharWidths, the entries are cut one by one, so they may add up
        // to less than the total.
        const double width = extent.cx / 1000.0 * unit;
        const int entry = static_cast<int>(width);
        // At least one unit, so that a very narrow character still moves the position forward.
        m_widths[i * step] = entry != 0 ? entry : 1;
        for (int b = 1; b < step; ++b) m_widths[i * step + b] = 0;
        sum += width;
    }
    // Has to come before the temporary list is destroyed, as a font must not be deleted while it
    // is selected into a DC.
    SelectObject(dc, old);
    if (total != nullptr) *total = sum;
    return m_widths;
}

// Either result pointer may be null. The height is that of the attributes, whatever the text, and
// null text has width 0.
int Cwddraw::MeasureText(Cwdtattr& a, const char* text, double* width, double* height, int wide) {
    LOGFONTA fonts[3]{};
    const int result = a.BuildLogFonts(fonts, this);
    double sum = 0, lastPitch = 0;
    if (text != nullptr && wide) {
        const auto* w = reinterpret_cast<const char16_t*>(text);
        int count = 0;
        while (w[count] != 0) ++count;
        double total = 0;
        // Wide text is measured as a single run with the single-byte record, and no extra pitch is
        // added.
        GetCharWidths(text, a, 3, 1, count, fonts[0], &total, 1);
        sum = LengthFromDeviceX(total);
    } else if (text != nullptr) {
        for (const char* p = text; *p != '\0';) {
            int bytes = 1, count = 0;
            const char* start = p;
            // Each run holds characters of one kind; the call moves p past it, which is what ends
            // the loop.
            const int kind = com_charrun(start, &bytes, &count, &p);
            const LOGFONTA& font = fonts[kind == 1 ? 1 : (kind == 2 ? 2 : 0)];
            const double pitch = kind == 1 ? a.doublePitch : a.singlePitch;
            double total = 0;
            GetCharWidths(start, a, kind, bytes, count, font, &total, 0);
            // The pitch is added after the conversion, so it is in figure units and not device
            // units.
            sum += LengthFromDeviceX(total) + count * pitch;
            lastPitch = pitch;
        }
    }
    // Pitch counts only between characters, so the one after the last is taken off: three
    // characters of width 5 with pitch 1 give 15 + 3 - 1 = 17.
    if (width != nullptr) *width = sum - lastPitch;
    if (height != nullptr) *height = a.height;
    return result;
}

// Returns the object that was selected before, which the caller must select back before deleting
// the new fonts, or null on failure. Preset records are used as they are, without BuildLogFonts.
HGDIOBJ Cwddraw::CreateTextFonts(Cwdtattr& a, HDC hdc, Cwdfont3* out, int* error) {
    if (error != nullptr) *error = 0;
    if (a.presetFonts != nullptr)
        std::memcpy(out->fonts, a.presetFonts, sizeof(LOGFONTA) * 3);
    else
        a.BuildLogFonts(out->fonts, this);
    for (int i = 0; i < 3; ++i) {
        out->handles[i] = CreateFontIndirectA(&out->fonts[i]);
        if (out->handles[i] == nullptr) {
            comerr_set(-9999, nullptr, __LINE__);
            comerr_addstr("Font", out->fonts[i].lfFaceName);
            // All three fonts or none: those already made are deleted again. The loop visits every
            // handle, so the ones not reached yet must have been null on entry.
            for (HFONT& h : out->handles)
                if (h != nullptr) {
                    DeleteObject(h);
                    h = nullptr;
                }
            if (error != nullptr) *error = -9999;
            return nullptr;
        }
    }
    // The double-byte font is the one left selected on success.
    HGDIOBJ old = SelectObject(hdc, out->handles[1]);
    if (old == nullptr || old == HGDI_ERROR) {
        comerr_set(-9999, nullptr, __LINE__);
        comerr_addstr("Font", "Select");
        if (error != nullptr) *error = -9999;
        return nullptr;
    }
    return old;
}
