// CWardleRec: the converter record of a clothoid segment. A polyline element (data type
// 9) that keeps the clothoid's defining values beside it ("CWardleSubEntityProc") and is
// drawn as the polyline the family clothoid library generates from them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/clothoid/clothoid.h"
#include "cad/converters/records/zucv_element_rec.h"

inline constexpr char kWardleEntityProc[] = "CWardleEntityProc";
inline constexpr char kWardleSubEntityProc[] = "CWardleSubEntityProc";

struct __attribute__((packed)) ZuCv_ClothoidData {
    std::uint32_t Version;  // 10001
    DtZuClothoid Clothoid;
    std::uint8_t Reserve[32];
};
static_assert(sizeof(ZuCv_ClothoidData) == 100 && offsetof(ZuCv_ClothoidData, Clothoid) == 4 &&
              offsetof(ZuCv_ClothoidData, Reserve) == 68);
using ZuCv_ClothoidTipData = ZuCv_LineData;
// The stored clothoid lies at offset 4: it is reached through a type without alignment.
typedef DtZuClothoid __attribute__((aligned(1))) ZuCvStoredClothoid;

class CWardleRec : public CZuCvRecord {
public:
    using CZuCvRecord::CZuCvRecord;
    CWardleRec() = default;
    // The same empty record as the default constructor; the argument is not read.
    explicit CWardleRec(const DtbRecord*) {}
    ~CWardleRec() override = default;

    int IsWardleRec() const { return GetZuCvDataType() == 9 ? 1 : 0; }
    int SetWardleData(const ZuCv_ClothoidData* data);
    // Null unless the stored block has exactly its size.
    ZuCv_ClothoidData* GetWardleData() const;
    int GetWardleData(ZuCv_ClothoidData* data) const;
    int SetWardleTipData(const ZuCv_ClothoidTipData* data);
    ZuCv_ClothoidTipData* GetWardleTipData() const;
    int GetWardleTipData(ZuCv_ClothoidTipData* data) const;
    // Nothing without a clothoid block.
    void SetDtClothoid(const DtZuClothoid* clothoid);
    int GetDtClothoid(DtZuClothoid* clothoid) const;
    ZuCvStoredClothoid* GetDtClothoid() const { return RefDtClothoid(); }
    ZuCvStoredClothoid* RefDtClothoid() const;
    // The record's polyline from the clothoid (filled when the record is); the point
    // count, -1 without clothoid data.
    int MakePolyline();
    // The clothoid block (version 10001, zero clothoid) and a zero tip block, data type 9,
    // condition bit 0x40.
    int SetInitRecData();
    int InitZuCvRecord();
};
