// The exported functions: each calls into the process-wide context and catches every
// exception at the boundary (a failure result, and a line in the log).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "cad/converters/sxfexchange/sxf_exchange.h"
#include "cad/converters/sxfexchange/sxf_feature.h"
#include "cad/converters/sxfexchange/sxf_int.h"
#include "platform/sxf/sxf_structs.h"
#include "platform/sxf/sxf_tables.h"

using namespace cad::sxfexchange;
using namespace platform::sxf;

namespace {

template <class F, class R>
R Guarded(const char* function, R failure, F f) {
    try {
        return f();
    } catch (const std::exception& e) {
        Log(std::string("SXF: ") + function + ": " + e.what());
    } catch (...) {
        Log(std::string("SXF: ") + function + ": 予期しない例外");
    }
    return failure;
}

bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

bool IsTrailByte(unsigned char c) {
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

std::int32_t OpenWithMode(std::int32_t requested, std::int32_t access, const char* path, QoSxfOpenInfo* info) {
    return Guarded("qoSXFOpenFile", 0, [&] {
        if (requested != 0) Context().mode = requested;
        return Context().Open(access, path, info);
    });
}

// Enables predefined entry n (1 to count) of the table, or all of them for 0: the count
// enabled, 0 for an n outside the range.
template <class Entry>
std::int32_t EnablePredefined(const char* function, int table, const char* const* names, int count, std::int32_t n) {
    auto write = [&](int code) {
        Entry entry{};
        CopyText(entry.name, names[code - 1]);
        return Context().WriteTable(table, &entry);
    };
    return Guarded(function, 0, [&] {
        if (n == 0) {
            for (int code = 1; code <= count; ++code) write(code);
            return count;
        }
        return n >= 1 && n <= count ? write(n) : 0;
    });
}

}  // namespace

extern "C" {

std::int32_t qoCopyString(char* dst, const char* src, std::int32_t size, std::int32_t terminate) {
    if (dst == nullptr || size <= 0) return 0;
    if (src == nullptr) src = "";
    const std::size_t limit = static_cast<std::size_t>(size);
    // At most `size` bytes of src are looked at, and the byte after them only when all
    // of them are text (then it is src's own terminator or next character).
    const std::size_t length = strnlen(src, limit);
    const std::size_t room = terminate ? limit - 1 : limit;
    std::size_t n = 0;
    while (n < length && n < room) {
        const auto c = static_cast<unsigned char>(src[n]);
        const bool pair = IsLeadByte(c) && n + 1 <= length && IsTrailByte(static_cast<unsigned char>(src[n + 1]));
        if (pair) {
            if (n + 2 > room) break;  // the character would be split
            n += 2;
        } else {
            n += 1;
        }
    }
    std::memcpy(dst, src, n);
    if (n < limit) std::memset(dst + n, 0, limit - n);
    return static_cast<std::int32_t>(strnlen(dst, limit));
}

std::int32_t qoSXFOpenFile(std::int32_t access, const char* path, QoSxfOpenInfo* info) {
    return OpenWithMode(0, access, path, info);
}

std::int32_t qoSXFOpenFileSfc(std::int32_t access, const char* path, QoSxfOpenInfo* info) {
    return OpenWithMode(-1, access, path, info);
}

std::int32_t qoSXFOpenFileP21(std::int32_t access, const char* path, QoSxfOpenInfo* info) {
    return OpenWithMode(-2, access, path, info);
}

std::int32_t qoSXFReadFile() {
    return Guarded("qoSXFReadFile", 0, [] { return Context().ReadFile(); });
}

std::int32_t qoSXFReadFeatureNoMax() {
    return Context().StoredInfo()->entityMax;
}

QoSxfOpenInfo* qoSXFGetOpenInfo() {
    return Context().StoredInfo();
}

std::int32_t qoSetReadFeatureCallBack(QoSxfFeatureCallback callback, void* user) {
    QoSxfOpenInfo* info = Context().StoredInfo();
    info->sheetFeatureCallback = callback;
    info->sheetFeatureUser = user;
    return 0;
}

std::int32_t qoSXFGetFeatureCount() {
    return Context().featureCount;
}

std::int32_t qoSXFGetReadFaultCount() {
    return Context().readFaults;
}

QoSxfFeatureRecord* qoSXFFindFigloc(const char* symbolName, std::int32_t* count) {
    return Guarded("qoSXFFindFigloc", static_cast<QoSxfFeatureRecord*>(nullptr),
                   [&] { return Context().CollectLocates(symbolName, count); });
}

void qoSXFFreeFigloc(QoSxfFeatureRecord* records) {
    delete[] records;
}

std::int32_t qoSXFIsRasterGroup(const char* name, char* rest) {
    if (name == nullptr || std::strncmp(name, "$$RASTER$$", 10) != 0) return 0;
    if (rest) qoCopyString(rest, name + 10, kQoSxfTextSize, 1);
    return 1;
}

std::int32_t qoSXFIsContourGroup(const char* name, char* first, char* second) {
    if (name == nullptr || std::strncmp(name, "$$CONTOUR$$", 11) != 0) return 0;
    const std::string rest(name + 11, strnlen(name + 11, kQoSxfTextSize));
    const std::size_t at = rest.find("$$");
    if (at == std::string::npos) return 0;
    if (first) qoCopyString(first, rest.substr(0, at).c_str(), kQoSxfTextSize, 1);
    if (second) qoCopyString(second, rest.c_str() + at + 2, kQoSxfTextSize, 1);
    return 1;
}

std::int32_t qoSXFSetRasterCountMax(std::int32_t n) {
    Context().rasterMax = n;
    return n;
}

std::int32_t qoSXFGetRasterCountMax() {
    return Context().rasterMax;
}

std::int32_t qoSXFGetRasterCount() {
    return Context().rasterCount;
}

// ---- Tables ----

std::int32_t qoSXFAddLayer(const char* name, std::int32_t lflag) {
    if (name == nullptr) return 0;
    LayerStruct entry{};
    CopyText(entry.name, name);
    entry.lflag = lflag != 0;
    return Guarded("qoSXFAddLayer", 0, [&] { return Context().WriteTable(kTableLayer, &entry); });
}

std::int32_t qoSXFEnableColor(std::int32_t n) {
    return EnablePredefined<PredefinedColourStruct>("qoSXFEnableColor", kTablePredefinedColour, kPredefinedColours,
                                                    16, n);
}

std::int32_t qoSXFAddUColor(std::int32_t red, std::int32_t green, std::int32_t blue) {
    for (const std::int32_t v : {red, green, blue}) {
        if (v < 0 || v > 255) return 0;
    }
    const UserColourStruct entry{red, green, blue};
    return Guarded("qoSXFAddUColor", 0, [&] { return Context().WriteTable(kTableUserColour, &entry); });
}

std::int32_t qoSXFEnableLType(std::int32_t n) {
    return EnablePredefined<PredefinedLineTypeStruct>("qoSXFEnableLType", kTablePredefinedLineType,
                                                      kPredefinedLineTypes, 15, n);
}

std::int32_t qoSXFAddULType(const char* name, std::int32_t segmentCount, const double* pitches) {
    if (name == nullptr || pitches == nullptr || segmentCount < 1 || segmentCount > kMaxPitches) return 0;
    UserLineTypeStruct entry{};
    CopyText(entry.name, name);
    entry.segment = segmentCount;
    for (int i = 0; i < segmentCount; ++i) entry.pitch[i] = pitches[i];
    return Guarded("qoSXFAddULType", 0, [&] { return Context().WriteTable(kTableUserLineType, &entry); });
}

std::int32_t qoSXFEnableLWidth(std::int32_t n) {
    auto write = [](int code) {
        const LineWidthStruct entry{kPredefinedWidths[code - 1]};
        return Context().WriteTable(kTableLineWidth, &entry);
    };
    return Guarded("qoSXFEnableLWidth", 0, [&] {
        if (n == 0) {
            for (int code = 1; code <= 9; ++code) write(code);
            return 9;
        }
        return n >= 1 && n <= 9 ? write(n) : 0;
    });
}

std::int32_t qoSXFAddLWidth(double width) {
    if (width == 0.0) return 7;
    // No line is narrower than nothing.
    if (!(width > 0.0) || !std::isfinite(width)) return 0;
    const LineWidthStruct entry{width};
    return Guarded("qoSXFAddLWidth", 0, [&] { return Context().WriteTable(kTableLineWidth, &entry); });
}

std::int32_t qoSXFAddFont(const char* name, std::int32_t first, std::int32_t second) {
    if (name == nullptr || *name == 0) return 0;
    return Guarded("qoSXFAddFont", 0, [&] {
        std::string entry(name);
        if (static_cast<std::int64_t>(first) * second > 0) {
            entry += "-" + std::to_string(first) + "-" + std::to_string(second);
        }
        if (entry.size() >= static_cast<std::size_t>(kQoSxfTextSize)) return 0;
        TextFontStruct font{};
        std::memcpy(font.name, entry.data(), entry.size());
        return Context().WriteTable(kTableTextFont, &font);
    });
}

// ---- Assemblies and features ----

std::int32_t qoSXFAddAssembly(const QoSxfAssemblyInfo* info) {
    return Guarded("qoSXFAddAssembly", 0, [&] { return Context().AddAssembly(info); });
}

std::int32_t qoSXFAddFeature(std::int32_t handle, const QoSxfFeatureRecord* record) {
    return Guarded("qoSXFAddFeature", 0, [&] { return Context().AddFeature(handle, record); });
}

std::int32_t qoSXFWriteFile() {
    return Guarded("qoSXFWriteFile", -1, [] { return Context().WriteFile(); });
}

}  // extern "C"
