// SXF externally defined symbols kept as point records with a 320-byte block under the
// entity process "CQoSxfUndefSymbolProc" (shown as the symbol's name at its place, in
// screen pixels), and the name a raster had in a zipped SXF drawing, kept on its picture
// node until the picture is edited.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"

inline constexpr char kSxfUndefSymbolProcName[] = "CQoSxfUndefSymbolProc";
inline constexpr char kSxfZipRasterEntry[] = "CQoSxfZipRasterSubEntProc";

class CQoSxfUndefSymbolRec : public CQoDtbRecord {
public:
#pragma pack(push, 1)
    struct _UndefSblParam {
        std::int32_t layer;
        std::int32_t colorFlag;  // 1: colour holds an SXF colour code
        std::int32_t color;
        char name[257];  // never empty in a stored block
        double x, y, angle, scale;
        std::uint8_t reserved[19];
    };
#pragma pack(pop)

    CQoSxfUndefSymbolRec();

    void InitUndefSbl();
    int IsUndefSbl() const;
    // 0 for null, a record that is no undefined symbol, or an empty name.
    int SetUndefSblParam(const _UndefSblParam* p);
    int GetUndefSblParam(_UndefSblParam* p) const;
    _UndefSblParam* GetUndefSblParam() const;
};
static_assert(sizeof(CQoSxfUndefSymbolRec::_UndefSblParam) == 320 &&
              offsetof(CQoSxfUndefSymbolRec::_UndefSblParam, name) == 12 &&
              offsetof(CQoSxfUndefSymbolRec::_UndefSblParam, x) == 269 &&
              offsetof(CQoSxfUndefSymbolRec::_UndefSblParam, scale) == 293);

int SxfIsUndefSbl(const CQoDtbRecord& record);
CQoSxfUndefSymbolRec::_UndefSblParam* SxfUndefSblParam(const CQoDtbRecord& record);
void SxfInitUndefSbl(CQoDtbRecord& record);
int SxfSetUndefSblParam(CQoDtbRecord& record, const CQoSxfUndefSymbolRec::_UndefSblParam* p);

class CQoSxfUndefSymbolProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CQoSxfUndefSymbolProc)

public:
    const char* GetName(CQoDtbRecord* rec) const override;
    int IsValid(CQoDtbRecord* rec) override;
    int MaskTest(CQoDtbRecord* rec, const CQoElemMask& mask, int* pass) override;
    int DrawElem(CQoDtbRecord* rec, CQoViewCtrl* views, int colour) override;
};

class CQoSxfZipRasterSubEntProc : public CQoSubEntityProc {
    VT_DECLARE_DYNCREATE(CQoSxfZipRasterSubEntProc)

public:
    // 0 unless the record is a picture node.
    static int SetSubEntity(CQoDtbRecord* picture, const void* data, unsigned long size);
    static const void* GetSubExAttr(CQoDtbRecord* picture, unsigned long* size);
    static int RemoveSubEntity(CQoDtbRecord* picture);
    // An edited picture (its file name begins "?Edit::") forgets its archive name.
    int DtbUpdate(CQoDtbRecord* record) override;
};
