/*
 * Keeps a clothoid's parameters in a packed 100-byte block on the record and draws the record as
 * the polyline generated from them. Access to the parameters runs through GetWardleData, whose
 * null for a missing or wrongly sized block is passed on by RefDtClothoid and ends as -1 in
 * MakePolyline. The block must exist before SetDtClothoid is called, since that call only
 * overwrites it. Changing the parameters does not redraw anything: MakePolyline has to be called
 * afterwards.
 */
#include "cad/converters/records/zucv_clothoid_rec.h"

#include <cstddef>
#include <cstring>

#include "cad/converters/records/zucv_rec_block.h"
#include "cad/kernel/geom/dt_polyline.h"

int CWardleRec::SetWardleData(const ZuCv_ClothoidData* data) {
    return data != nullptr ? SetCarrowbyData(kWardleSubEntityProc, data, sizeof *data) : 0;
}

ZuCv_ClothoidData* CWardleRec::GetWardleData() const {
    if (GetCarrowbyDataSize(kWardleSubEntityProc) != sizeof(ZuCv_ClothoidData)) return nullptr;
    return static_cast<ZuCv_ClothoidData*>(GetCarrowbyData(kWardleSubEntityProc));
}

int CWardleRec::GetWardleData(ZuCv_ClothoidData* out) const {
    const ZuCv_ClothoidData* data = GetWardleData();
    if (data == nullptr || out == nullptr) return 0;
    std::memcpy(out, data, sizeof *out);
    return 1;
}

int CWardleRec::SetWardleTipData(const ZuCv_ClothoidTipData* d) { return carrowby::SetRecBlock(*this, kWardleEntityProc, d); }
ZuCv_ClothoidTipData* CWardleRec::GetWardleTipData() const {
    return carrowby::FindRecBlock<ZuCv_ClothoidTipData>(*this, kWardleEntityProc);
}
int CWardleRec::GetWardleTipData(ZuCv_ClothoidTipData* d) const {
    return carrowby::CopyRecBlock(*this, kWardleEntityProc, d);
}

void CWardleRec::SetDtClothoid(const DtZuClothoid* clothoid) {
    if (ZuCvStoredClothoid* stored = RefDtClothoid(); stored != nullptr && clothoid != nullptr)
        std::memcpy(stored, clothoid, sizeof *clothoid);
}

ZuCvStoredClothoid* CWardleRec::RefDtClothoid() const {
    auto* bytes = reinterpret_cast<std::uint8_t*>(GetWardleData());
    return bytes != nullptr ? reinterpret_cast<ZuCvStoredClothoid*>(bytes + offsetof(ZuCv_ClothoidData, Clothoid))
                            : nullptr;
}

int CWardleRec::GetDtClothoid(DtZuClothoid* out) const {
    const ZuCvStoredClothoid* clothoid = RefDtClothoid();
    if (clothoid == nullptr || out == nullptr) return 0;
    std::memcpy(out, clothoid, sizeof *out);
    return 1;
}

int CWardleRec::MakePolyline() {
    // The stored clothoid is unaligned, so the generator gets an ordinary aligned copy.
    DtZuClothoid dt;
    if (!GetDtClothoid(&dt)) return -1;
    const CDtClothoid clothoid(dt);
    CDtPolyLine poly;
    poly.SetArea(IsFillElem());
    const int count = clothoid.MakePolyline(&poly);
    // When no points are generated the record keeps the polyline it had.
    if (count > 0) SetDtPolyLine(poly);
    return count;
}

int CWardleRec::SetInitRecData() {
    ZuCv_ClothoidData data{};
    data.Version = 10001;
    const ZuCv_ClothoidTipData tips{};
    // Data type and condition are set only after both blocks are stored, so a failure here does
    // not mark the record as a clothoid.
    if (!SetWardleData(&data) || !SetWardleTipData(&tips)) return 0;
    SetZuCvDataType(9);
    ConditionON(carrowby::kZuCvElemCondition);
    return 1;
}

int CWardleRec::InitZuCvRecord() { return carrowby::InitElementRecord(*this, kEtypePolyLine); }
