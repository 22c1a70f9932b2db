// For tests only: a stand-in of the drawing library Yarrow, exporting the functions of
// cad/drawingapi/gcdll.h that the desktop binding looks up. It holds figure slots as the
// library does; a "figure" is any readable file, and its layers are the names of the
// file's SXF layer features (a line holding "layer_feature('" names one, "\X2\"
// escapes decoded). Zip archives are unpacked by platform/zip, refusing the whole
// archive when a member would land outside the target folder.
//
// Test hooks: VtStandinCallLog lists the calls with their arguments; VtStandinMisbehave
// makes every later call change the floating-point settings (1) or throw (2), and
// VtStandinEntryRounding / VtStandinEntryTraps give the rounding mode and the enabled
// floating-point traps that the last call found on entry; VtStandinSlotLimit(n) makes
// GCDLL_GetFreeFigNo answer -1 while n figures are held (a negative n: no limit).
//
// Built twice: as the library, and without GCDLL_GetLayerCount (VT_STANDIN_PARTIAL).
#include <fenv.h>

#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "cad/drawingapi/gcdll.h"
#include "desktop/common/bindings/standins/call_log.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/text/text.h"
#include "platform/zip/zip_reader.h"

namespace {

// Held by value in the slot map. The number of layers also sets the extent that
// GCDLL_GetElemMinMax gives.
struct Figure {
    std::vector<std::string> layers;
};

// Shared by all the slot functions and built on first use. Keys are never negative, because
// GCDLL_Load, the only place that adds one, refuses them; GCDLL_GetFreeFigNo counts on that.
std::map<int32_t, Figure>& Slots() {
    static std::map<int32_t, Figure> slots;
    return slots;
}

// One set for the whole library, indexed by Option and zero until set. The per-slot setters store
// here too, so a draw order set for slot 0 reads back for slot 1 and outlives GCDLL_Close.
struct Options {
    int32_t values[16] = {};
};
Options& TheOptions() {
    static Options options;
    return options;
}
// Each value is an index into Options::values, so the list must stay within its 16 places.
enum Option { kReverse, kPenWidth, kPenDetail, kFrame, kLinePitch, kWhiteFill, kOrder,
              kMonoTone, kFill, kLayerMode, kBack };

int misbehaviour = 0;
// Negative means no limit, so a limit of 0 can stand for a library that has no slot to give.
int slotLimit = -1;
// Both stay -1 until the first call passes through Enter, and each later call overwrites them.
int entryRounding = -1;
int entryTraps = -1;

// Keeps a null argument visible in the log, and keeps a null pointer out of std::string and the
// stream, neither of which may be given one.
const char* Text(const char* s) {
    return s ? s : "(null)";
}

std::string Narrow(const char16_t* wide) {
    return wide ? platform::text::Utf16ToCp932(wide) : std::string("(null)");
}

// Every function starts here, as the library resets the floating-point unit first.
template <class... Arguments>
void Enter(const char* name, const Arguments&... arguments) {
    // Read before the misbehaviour below, so the hooks report what the caller passed in and not
    // what this call is about to change.
    entryRounding = fegetround();
    entryTraps = fegetexcept();
    // Logged before the throw, so a call that fails in mode 2 still leaves its line.
    standins::LogCall(name, arguments...);
    if (misbehaviour == 1) {
        // These settings are left in force on return: a caller that does not restore them goes on
        // rounding upward and trapping divisions by zero.
        fesetround(FE_UPWARD);
        feenableexcept(FE_DIVBYZERO);
        feraiseexcept(FE_INEXACT);
    } else if (misbehaviour == 2) {
        // Leaves the exported function before it does its own work, so a GCDLL_Load that throws
        // here has not touched the slots.
        throw std::runtime_error(std::string(name) + " failed inside the library");
    }
}

// "\X2\" followed by four hex digits per UTF-16 unit up to "\X0\".
std::string DecodeEscapes(const std::string& text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        // Near the end of the text compare sees fewer than four characters, which simply do not
        // match, so no length check is needed.
        if (text.compare(i, 4, "\\X2\\") != 0) {
            out += text[i++];
            continue;
        }
        size_t end = text.find("\\X0\\", i + 4);
        // An escape that is never closed runs to the end of the text; i then lands beyond the end
        // and the outer loop stops.
        if (end == std::string::npos) end = text.size();
        std::u16string units;
        // Takes whole groups of four digits only. In "\X2\30423044\X0\" end is 12, so j is 4 and
        // then 8, giving two units, and i moves on to 16.
        for (size_t j = i + 4; j + 4 <= end; j += 4)
            units += static_cast<char16_t>(std::stoi(text.substr(j, 4), nullptr, 16));
        // Converted as one run, so that a character made of two UTF-16 units is not split between
        // conversions.
        out += platform::text::Utf16ToCp932(units);
        i = end + 4;
    }
    return out;
}

// False only when the file cannot be opened. A readable file without layer features gives true and
// adds nothing; names are appended to what the caller passes in.
bool ReadLayers(const std::string& path, std::vector<std::string>& layers) {
    std::ifstream in(platform::files::NativePath(path), std::ios::binary);
    if (!in) return false;
    // Only names from .P21 files, in upper or lower case, are decoded; in other files a backslash
    // sequence stays as written.
    const bool escaped =
        platform::text::ToUpperAscii(platform::files::SplitPath(path).extension) == ".P21";
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find("layer_feature('");
        if (at == std::string::npos) continue;
        // 15 is the length of "layer_feature('", so start is the first byte of the name.
        const size_t start = at + 15;
        const size_t end = line.find('\'', start);
        // A name whose closing quote is not on the same line is passed over.
        if (end == std::string::npos) continue;
        const std::string name = line.substr(start, end - start);
        layers.push_back(escaped ? DecodeEscapes(name) : name);
    }
    return true;
}

// Null means the slot is not held, which most functions turn into their failure value. The pointer
// goes into the map and holds until that slot is closed.
Figure* FigureOf(int32_t slot) {
    auto found = Slots().find(slot);
    return found == Slots().end() ? nullptr : &found->second;
}

int32_t SetOption(Option option, int32_t value) {
    TheOptions().values[option] = value;
    return 1;
}

// Unpacks with the system's own reader, as the library's zip object does: a member that
// would land outside the target folder is passed over.
int32_t Unpack(const std::string& archive, const std::string& folder) {
    platform::zip::ArchiveReader reader;
    if (reader.Open(archive) != platform::zip::ZipError::Ok) return 0;
    const platform::zip::UnpackResult result = platform::zip::Unpack(reader, folder, {}, /*skipUnsafeNames=*/true);
    return result.error == platform::zip::ZipError::Ok ? 1 : 0;
}

}  // namespace

// VtStandinCallLog gives a pointer into the live log: a later call or a clear can invalidate it,
// so the text must be copied before going on.
VT_STANDIN_CALL_LOG_EXPORTS

extern "C" {

// Stays in force until set again. Mode 0 stops further changes but does not undo the
// floating-point settings that mode 1 already made.
void VtStandinMisbehave(int mode) {
    misbehaviour = mode;
}
void VtStandinSlotLimit(int limit) {
    slotLimit = limit;
}
int VtStandinEntryRounding() {
    return entryRounding;
}
int VtStandinEntryTraps() {
    return entryTraps;
}

// ---- Slots ----

int32_t GCDLL_GetFreeFigNo(void) {
    Enter("GCDLL_GetFreeFigNo");
    // With count figures held, either a number below count is free or the numbers 0 to count - 1
    // are all taken and count itself is free. With 0 and 2 held, count is 2 and the loop answers
    // 1.
    const int32_t count = static_cast<int32_t>(Slots().size());
    for (int32_t i = 0; i < count; ++i)
        if (!FigureOf(i)) return i;
    if (slotLimit >= 0 && count >= slotLimit) return -1;
    return count;
}

int32_t GCDLL_Load(int32_t slot, const char16_t* path) {
    Enter("GCDLL_Load", slot, Narrow(path));
    if (slot < 0 || !path) return 0;
    std::vector<std::string> layers;
    // The slot is taken before the file is read. After an unreadable file the call gives 0 but the
    // slot counts as held, with no layers or with those of an earlier load, until GCDLL_Close.
    Figure& figure = Slots()[slot];
    if (!ReadLayers(platform::text::Utf16ToCp932(path), layers)) return 0;
    figure.layers = layers;
    return 1;
}

// The stand-in reads only layer names: it keeps no count of what a drawing leaves out.
int32_t GCDLL_GetReadFaults(int32_t slot) {
    Enter("GCDLL_GetReadFaults", slot);
    return -2;
}

int32_t GCDLL_Close(int32_t slot) {
    Enter("GCDLL_Close", slot);
    // erase gives the number of entries removed, so closing a slot that is not held gives 0.
    return Slots().erase(slot) ? 1 : 0;
}

int32_t GCDLL_Convert(const char16_t* source, const char16_t* destination) {
    Enter("GCDLL_Convert", Narrow(source), Narrow(destination));
    // Answers 0 for any pair of paths and writes no file.
    return 0;
}

// ---- Drawing ----

#define VT_STANDIN_DRAW(name)                                                               \
    int32_t name(int32_t slot, GCDLL_HWND window, GCDLL_HDC dc, int32_t left, int32_t top,  \
                 int32_t right, int32_t bottom) {                                           \
        Enter(#name, slot, window != nullptr, dc != nullptr, left, top, right, bottom);     \
        return FigureOf(slot) ? 1 : 0;                                                      \
    }
// Nothing is drawn. The handles are logged as 1 or 0 for given or null, since their values differ
// from run to run and a test could not compare them.
VT_STANDIN_DRAW(GCDLL_Draw)
VT_STANDIN_DRAW(GCDLL_Matching)
VT_STANDIN_DRAW(GCDLL_Fit)
VT_STANDIN_DRAW(GCDLL_PaperOrg)
#undef VT_STANDIN_DRAW

int32_t GCDLL_ReDraw(int32_t slot, GCDLL_HDC, int32_t left, int32_t top, int32_t right,
                     int32_t bottom, int32_t keep) {
    // The device context is left out of the log line here, and likewise in GCDLL_Zoom and
    // GCDLL_Scroll.
    Enter("GCDLL_ReDraw", slot, left, top, right, bottom, keep);
    return FigureOf(slot) ? 1 : 0;
}
int32_t GCDLL_Zoom(int32_t slot, GCDLL_HDC, double factor, int32_t x, int32_t y) {
    Enter("GCDLL_Zoom", slot, factor, x, y);
    return FigureOf(slot) ? 1 : 0;
}
int32_t GCDLL_Scroll(int32_t slot, GCDLL_HDC, int32_t dx, int32_t dy) {
    Enter("GCDLL_Scroll", slot, dx, dy);
    return FigureOf(slot) ? 1 : 0;
}

// A figure's extent is 10 by 20 per layer, its paper A3.
int32_t GCDLL_GetElemMinMax(int32_t slot, double* x0, double* y0, double* x1, double* y1) {
    Enter("GCDLL_GetElemMinMax", slot);
    Figure* figure = FigureOf(slot);
    // The outputs are left untouched when the slot is not held. Three layers give the corners 0, 0
    // and 30, 60.
    if (!figure) return 0;
    *x0 = 0, *y0 = 0, *x1 = 10.0 * figure->layers.size(), *y1 = 20.0 * figure->layers.size();
    return 1;
}
int32_t GCDLL_GetPaperSize(int32_t slot, double* x0, double* y0, double* x1, double* y1) {
    Enter("GCDLL_GetPaperSize", slot);
    if (!FigureOf(slot)) return 0;
    *x0 = 0, *y0 = 0, *x1 = 420, *y1 = 297;
    return 1;
}
// Fixed scale of two pixels to a unit with the rows counted downward from 1000: the point (10, 20)
// gives column 20 and row 960. Fractions of a pixel are cut off.
int32_t GCDLL_CadToClient(int32_t slot, double x, double y, int32_t* column, int32_t* row) {
    Enter("GCDLL_CadToClient", slot, x, y);
    if (!FigureOf(slot)) return 0;
    *column = static_cast<int32_t>(x * 2);
    *row = static_cast<int32_t>(1000 - y * 2);
    return 1;
}
// The inverse of GCDLL_CadToClient: column 20 and row 960 give (10, 20) again. Because of the cut
// there, x = 10.3 comes back as 10.
int32_t GCDLL_ClientToCad(int32_t slot, int32_t column, int32_t row, double* x, double* y) {
    Enter("GCDLL_ClientToCad", slot, column, row);
    if (!FigureOf(slot)) return 0;
    *x = column / 2.0;
    *y = (1000 - row) / 2.0;
    return 1;
}

// ---- Options and colours ----

int32_t GCDLL_SetBkColor(int32_t slot, uint32_t colour) {
    Enter("GCDLL_SetBkColor", slot, colour);
    // The colour goes into the log only; GCDLL_GetBkColor reports 0 whatever was set.
    return FigureOf(slot) ? 255 : -1;
}
int32_t GCDLL_GetBkColor(int32_t slot, uint32_t* colour) {
    Enter("GCDLL_GetBkColor", slot);
    if (!FigureOf(slot)) return -1;
    if (colour) *colour = 0;
    // Here 0 is success and -1 is an empty slot, unlike the drawing functions, where 0 means
    // failure.
    return 0;
}
int32_t GCDLL_SwapColor(int32_t slot, uint32_t colour1, uint32_t colour2) {
    Enter("GCDLL_SwapColor", slot, colour1, colour2);
    return FigureOf(slot) ? 1 : 0;
}
int32_t GCDLL_SetBkReverseMode(int32_t mode) {
    Enter("GCDLL_SetBkReverseMode", mode);
    // Goes to the shared options without a slot number; the other options have a getter beside
    // their setter, this one does not.
    return SetOption(kReverse, mode);
}

// Values are stored as given, not reduced to 0 or 1, so the getter returns exactly what the setter
// received. The # operator logs each call under its exported name.
#define VT_STANDIN_FLAG(setter, getter, option)        \
    int32_t setter(int32_t value) {                    \
        Enter(#setter, value);                         \
        return SetOption(option, value);               \
    }                                                  \
    int32_t getter(void) {                             \
        Enter(#getter);                                \
        return TheOptions().values[option];            \
    }
VT_STANDIN_FLAG(GCDLL_SetDisplayPenWidth, GCDLL_IsDisplayPenWidth, kPenWidth)
VT_STANDIN_FLAG(GCDLL_SetPenWidthDetail, GCDLL_IsPenWidthDetail, kPenDetail)
VT_STANDIN_FLAG(GCDLL_SetFrameDraw, GCDLL_IsFrameDraw, kFrame)
VT_STANDIN_FLAG(GCDLL_SetDisplayLinePitch, GCDLL_IsDisplayLinePitch, kLinePitch)
VT_STANDIN_FLAG(GCDLL_SetWhiteFillWhiteDraw, GCDLL_IsWhiteFillWhiteDraw, kWhiteFill)
#undef VT_STANDIN_FLAG

#define VT_STANDIN_SLOT_OPTION(setter, getter, option) \
    int32_t setter(int32_t slot, int32_t value) {      \
        Enter(#setter, slot, value);                   \
        return SetOption(option, value);               \
    }                                                  \
    int32_t getter(int32_t slot) {                     \
        Enter(#getter, slot);                          \
        return TheOptions().values[option];            \
    }
VT_STANDIN_SLOT_OPTION(GCDLL_SetDrawOrder, GCDLL_GetDrawOrder, kOrder)
VT_STANDIN_SLOT_OPTION(GCDLL_SetMonoTone, GCDLL_GetMonoTone, kMonoTone)
VT_STANDIN_SLOT_OPTION(GCDLL_SetDrawFillElem, GCDLL_GetDrawFillElem, kFill)
VT_STANDIN_SLOT_OPTION(GCDLL_SetLayerDrawMode, GCDLL_GetLayerDrawMode, kLayerMode)
VT_STANDIN_SLOT_OPTION(GCDLL_SetDrawBack, GCDLL_IsDrawBack, kBack)
#undef VT_STANDIN_SLOT_OPTION

// ---- Layer names ----

#ifndef VT_STANDIN_PARTIAL
int32_t GCDLL_GetLayerCount(int32_t slot) {
    Enter("GCDLL_GetLayerCount", slot);
    Figure* figure = FigureOf(slot);
    // An empty slot and a figure without layers both give 0, so the count alone does not tell them
    // apart.
    return figure ? static_cast<int32_t>(figure->layers.size()) : 0;
}
#endif

int32_t GCDLL_GetLayerName(int32_t slot, int32_t index, char* buffer, int32_t* size) {
    // A size of -1 in the log stands for a null size pointer.
    Enter("GCDLL_GetLayerName", slot, index, buffer != nullptr, size ? *size : -1);
    Figure* figure = FigureOf(slot);
    if (!figure || index < 0 || index >= static_cast<int32_t>(figure->layers.size())) return 0;
    const std::string& name = figure->layers[index];
    const int32_t length = static_cast<int32_t>(name.size());
    // Without a buffer this is a length query: size receives the bytes of the name, not counting a
    // closing zero.
    if (!buffer) {
        if (!size) return 0;
        *size = length;
        return 1;
    }
    if (!size) {
        // Without a size there is no limit to keep to: the caller's buffer must hold the whole
        // name and its closing zero.
        std::memcpy(buffer, name.c_str(), name.size() + 1);
        return 1;
    }
    // At most *size bytes, a character cut in two left out, the rest zero.
    const int32_t limit = *size;
    std::memset(buffer, 0, limit > 0 ? limit : 0);
    int32_t copied = 0;
    while (copied < limit && copied < length) {
        // Steps by whole characters. Three two-byte characters with a limit of 5 copy 2 and then 4
        // bytes; the next would need 6, so the fifth byte stays zero.
        const int32_t step =
            static_cast<int32_t>(platform::text::CharLength(name, static_cast<size_t>(copied)));
        if (copied + step > limit) break;
        std::memcpy(buffer + copied, name.data() + copied, step);
        copied += step;
    }
    // 1 means the name filled or overran the buffer, and size keeps its value; a name of exactly
    // limit bytes then has no closing zero. A shorter name gives 0 and its length in size.
    if (length >= limit) return 1;
    *size = length;
    return 0;
}

// Works on a path and needs no slot. A missing callback gives -1, a null or unreadable path -3;
// otherwise the last callback's answer is returned.
int32_t GCDLL_LoadLayerName(const char* path, GCDLL_LayerNameCallback callback, intptr_t value) {
    Enter("GCDLL_LoadLayerName", Text(path), callback != nullptr, value);
    if (!callback) return -1;
    // All names are read before the first callback, so the file is closed by then. The name
    // pointers end with this call, so a callback must copy what it keeps.
    std::vector<std::string> layers;
    if (!path || !ReadLayers(path, layers)) return -3;
    int32_t result = 0;
    for (const std::string& name : layers) {
        result = callback(name.c_str(), value);
        // Only a positive answer stops the listing; zero and negative ones let it go on. A file
        // without layers gives 0 without a callback.
        if (result > 0) break;
    }
    return result;
}

int32_t GCDLL_SetFillTexts(int32_t slot, const char* const* texts, const int32_t* colours,
                           int32_t count) {
    // Joined before Enter so that the whole list lands in one log line, as "A=255,B=0" for two
    // texts. The texts are not kept with the figure.
    std::string pairs;
    for (int32_t i = 0; i < count; ++i)
        pairs += std::string(i ? "," : "") + Text(texts[i]) + "=" + std::to_string(colours[i]);
    Enter("GCDLL_SetFillTexts", slot, count, pairs);
    return FigureOf(slot) ? 1 : 0;
}

// ---- Zip archives ----

int32_t GCDLL_DoDecompress(const char16_t* archive, const char16_t* folder) {
    Enter("GCDLL_DoDecompress", Narrow(archive), Narrow(folder));
    if (!archive || !folder) return 0;
    const std::string target = platform::text::Utf16ToCp932(folder);
    const std::string source = platform::text::Utf16ToCp932(archive);
    // The target folder must exist already: it is not created, and the call gives 0 before the
    // archive is opened.
    if (!platform::files::FolderExists(target) || !platform::files::FileExists(source)) return 0;
    return Unpack(source, target);
}
int32_t GCDLL_DoCompress(const char16_t* source, const char16_t* archive) {
    Enter("GCDLL_DoCompress", Narrow(source), Narrow(archive));
    // No archive is written, here or in GCDLL_DoCompressFolder; the calls can only be seen in the
    // log.
    return 0;
}
int32_t GCDLL_DoCompressFolder(const char16_t* folder, const char16_t* archive) {
    Enter("GCDLL_DoCompressFolder", Narrow(folder), Narrow(archive));
    return 0;
}

// ---- Bound but never called by the desktop programs ----

int32_t GCDLL_ConvertRk0(const char* source, char*) {
    // The output buffer is neither written nor logged, so the caller finds in it what it held
    // before.
    Enter("GCDLL_ConvertRk0", Text(source));
    return 0;
}
int32_t GCDLL_SetACadProperty(GCDLL_ACadProperty*) {
    Enter("GCDLL_SetACadProperty");
    return 0;
}
int32_t GCDLL_GetACadProperty(GCDLL_ACadProperty*) {
    Enter("GCDLL_GetACadProperty");
    return 0;
}
int32_t GCDLL_GetACadSupportVersions(int32_t kind, int32_t* mask) {
    Enter("GCDLL_GetACadSupportVersions", kind);
    // The mask has as many low bits set as the count returned: 63 has six, 31 has five. Change
    // both together.
    if (mask) *mask = kind ? 63 : 31;
    return kind ? 6 : 5;
}
int32_t GCDLL_GetACadSupportVerNames(int32_t kind, char*) {
    Enter("GCDLL_GetACadSupportVerNames", kind);
    return 0;
}
int32_t GCDLL_IsACadPaperArea(int32_t) {
    Enter("GCDLL_IsACadPaperArea");
    return 0;
}
int32_t GCDLL_GetSupportACadConverterVersions(int32_t* mask) {
    Enter("GCDLL_GetSupportACadConverterVersions");
    if (mask) *mask = 63;
    return 6;
}
int32_t GCDLL_GetSupportACadConverterVerNames(char*) {
    Enter("GCDLL_GetSupportACadConverterVerNames");
    return 0;
}
int32_t GCDLL_IsACadConvert(void) {
    Enter("GCDLL_IsACadConvert");
    // Answers 1 although GCDLL_DoACadConvert always gives 0, so a caller that asks here first
    // still meets a failed conversion.
    return 1;
}
int32_t GCDLL_DoACadConvert(const char* source, const char* destination, int32_t version,
                            int32_t kind) {
    Enter("GCDLL_DoACadConvert", Text(source), Text(destination), version, kind);
    return 0;
}
int32_t GCDLL_DoACadVerCheck(const char* path) {
    Enter("GCDLL_DoACadVerCheck", Text(path));
    // The file is not opened: any path, even an existing one, gives -1.
    return -1;
}
int32_t GCDLL_GetFigName(const char16_t* path, char*) {
    Enter("GCDLL_GetFigName", Narrow(path));
    return 0;
}
int32_t GCDLL_SetFigName(const char16_t* path, const char* name) {
    // The name is logged but not stored, and GCDLL_GetFigName never gives one back.
    Enter("GCDLL_SetFigName", Narrow(path), Text(name));
    return 0;
}

}  // extern "C"
