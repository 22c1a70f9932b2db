// SXF point markers: a point record carrying the 36-byte block _MParam under the entity
// process "CQoSxfMarkerProc", drawn as one of seven shapes of a printed size that does not
// depend on the drawing scale (BaseSize paper units at scale 1, divided by the figure
// scale and by the layer's scale), and dissolved into plain pieces on request.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "cad/kernel/geom/dt_elem_records.h"

struct ArrangeParam;

inline constexpr char kSxfMarkerProcName[] = "CQoSxfMarkerProc";

class CQoSxfMarkerRec : public CQoDtbRecord {
public:
#pragma pack(push, 1)
    // Stored as the record's extended attribute.
    struct _MParam {
        std::int32_t kind;  // 0 Asterisk, 1 Circle, 2 Dot, 3 Plus, 4 Square, 5 Triangle, 6 X
        double scale;       // not above 1e-6 counts as 1
        double angle;       // degrees, counter-clockwise
        std::uint8_t reserved[16];
    };
#pragma pack(pop)

    // The nominal size at scale 1, in paper units; read at every use.
    static double BaseSize;

    CQoSxfMarkerRec();

    void InitMarker();
    int IsMarker() const;
    int SetMarkerParam(const _MParam* p);
    int GetMarkerParam(_MParam* p) const;
    // The stored block (changes through it change the record), null without one.
    _MParam* GetMarkerParam() const;

    // The shape of the kind at scale 1 about the origin; the element count (the entry
    // after the last has kind -1), 0 for an unknown kind.
    static int GetMarkerData(int kind, DtElement (&elems)[5]);
    static void MarkerPrll(DtElement (&elems)[5], const DPoint* offset);
    static void MarkeeRote(DtElement (&elems)[5], const DPoint* centre, double angle);
    static void MarkerZoom(DtElement (&elems)[5], const DPoint* centre, const DPoint* factors);
};
static_assert(sizeof(CQoSxfMarkerRec::_MParam) == 36 && offsetof(CQoSxfMarkerRec::_MParam, scale) == 4 &&
              offsetof(CQoSxfMarkerRec::_MParam, angle) == 12);

// The same tests on any record (the process receives plain records).
int SxfIsMarker(const CQoDtbRecord& record);
CQoSxfMarkerRec::_MParam* SxfMarkerParam(const CQoDtbRecord& record);
void SxfInitMarker(CQoDtbRecord& record);
int SxfSetMarkerParam(CQoDtbRecord& record, const CQoSxfMarkerRec::_MParam* p);

// The layer a record is drawn on under an arrangement (null: none).
int GetArrangedLayNo(int layer, const ArrangeParam* a);

class CQoSxfMarkerProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CQoSxfMarkerProc)

public:
    const char* GetName(CQoDtbRecord* rec) const override;
    int DoProperty(CQoDtbRecord* rec, CQoEntityProperty* sheet, int mode, int item) override;
    int IsValid(CQoDtbRecord* rec) override;
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* a, CQoDtbCtrl* ctrl, int dtbNo) override;
    int GetMaxRect(CQoDtbRecord* rec, const ArrangeParam* a, int flag, CQoElemMask* mask, DRect* rect) override;
    int DistCheckPoint(const DPoint* pick, CQoDtbRecord* rec, const DPoint* scale, SchHost* sch, double* dist,
                       int* code) override;
    int DrawElem(CQoDtbRecord* rec, CQoViewCtrl* views, int colour) override;
};
