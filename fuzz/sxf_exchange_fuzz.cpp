// Fuzz target of reading through the SXF exchange: any bytes as an SFC or P21 file, read
// with callbacks that ask for every piece, end marker and member, and for the
// placements of each symbol while it is reported. Every record handed over must be
// whole: its arrays where its counts say, its assembly info of a known kind.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "cad/converters/sxfexchange/sxf_exchange.h"
#include "cad/converters/sxfexchange/sxf_int.h"
#include "fuzz/fuzz_files.h"

namespace {

struct Reader {
    long records = 0;
};

// Enough for any seed; a file that expands beyond it is stopped by the answer 0.
constexpr long kMaxRecords = 200000;

void Check(bool ok) {
    if (!ok) std::abort();
}

template <class T>
void CheckArray(std::int32_t count, const T* items) {
    Check(count >= 0 && (count == 0 || items != nullptr));
    for (std::int32_t i = 0; i < count; ++i) (void)items[i];
}

std::int32_t Feature(QoSxfFeatureRecord* r, void* user) {
    auto& reader = *static_cast<Reader*>(user);
    if (++reader.records > kMaxRecords) return 0;
    switch (r->kind) {
        case kQoSxfEndMarker: return 7;
        case kQoSxfPolyline: CheckArray(r->polyline.count, r->polyline.points); break;
        case kQoSxfSpline: CheckArray(r->spline.count, r->spline.points); break;
        case kQoSxfLabel: CheckArray(r->label.count, r->label.vertices); break;
        case kQoSxfBalloon: CheckArray(r->balloon.count, r->balloon.vertices); break;
        case kQoSxfHatchDefined: CheckArray(r->hatchDefined.innerCount, r->hatchDefined.innerIds); break;
        case kQoSxfHatchFill: CheckArray(r->hatchFill.innerCount, r->hatchFill.innerIds); break;
        case kQoSxfHatchUser: CheckArray(r->hatchUser.innerCount, r->hatchUser.innerIds); break;
        case kQoSxfHatchTiles: CheckArray(r->hatchTiles.innerCount, r->hatchTiles.innerIds); break;
        default: break;
    }
    CheckArray(r->locateCount, r->locates);
    if (r->assemblyInfo) Check(r->assemblyInfo->kind >= 1 && r->assemblyInfo->kind <= 3);
    return 7;
}

std::int32_t Assembly(QoSxfAssemblyInfo* info, void* user) {
    Check(info->kind >= 1 && info->kind <= 3 && info->closing <= 1);
    if (info->kind == kQoSxfSymbol && info->closing == 0) {
        std::int32_t count = -1;
        QoSxfFeatureRecord* found = qoSXFFindFigloc(info->name, &count);
        Check(found ? count > 0 : count == 0);
        qoSXFFreeFigloc(found);
    }
    (void)user;
    return kQoSxfWantMembers;
}

std::int32_t Table(void*) {
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInputFile file(data, size, ".sxf");
    // The same bytes as the file's own mode says, and as the other mode.
    for (const auto open : {qoSXFOpenFile, qoSXFOpenFileSfc, qoSXFOpenFileP21}) {
        Reader reader;
        QoSxfOpenInfo info{};
        info.sheetFeatureCallback = info.curveMemberCallback = info.symbolMemberCallback = Feature;
        info.sheetFeatureUser = info.curveMemberUser = info.symbolMemberUser = &reader;
        info.assemblyCallback = Assembly;
        info.layerCallback = [](std::int32_t, const char* name, std::int32_t, void*) {
            Check(name != nullptr);
            return 0;
        };
        info.userLineTypeCallback = [](std::int32_t, const char*, std::int32_t n, const double* p, void*) {
            Check(n >= 0 && n <= 8);
            CheckArray(n, p);
            return 0;
        };
        info.textFontCallback = [](std::int32_t, const char* full, const char* base, double, double, void*) {
            Check(full != nullptr && base != nullptr);
            return 0;
        };
        info.abortQuery = Table;
        if (open('r', file.path().c_str(), &info) != 1) continue;
        const std::int32_t read = qoSXFReadFile();
        Check(read == 0 || read == 1);
    }
    return 0;
}
