// The converter records of dimension parts (extension line, linear dimension, text,
// arrowhead), each keeping the kernel attribute of the part under a converter process name
// beside a 36-byte converter block under a converter sub-entity name; the builder that lays
// out a linear dimension from two targets; the record of an uninterpreted dimension kind
// with its recursive write; and the two write callbacks that move resolved parts back into
// a figure.
#pragma once

#include <cstdint>

#include "cad/converters/records/zucv_dim_rec.h"
#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dimension/qo_dim_line.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dimension/qo_dim_unknown.h"
#include "cad/kernel/dtb/qo_arrange_param.h"

// The converter block of a part: the version 10001, then eight words nothing here reads.
struct VT_PACKED ZuCv_DimPartData {
    std::int32_t Version;
    std::int32_t Word[8];
};
static_assert(sizeof(ZuCv_DimPartData) == 36);
using ZuCv_DimExtLineData = ZuCv_DimPartData;
using ZuCv_DimLineData = ZuCv_DimPartData;
using ZuCv_DimTextData = ZuCv_DimPartData;
using ZuCv_DimTipArrowData = ZuCv_DimPartData;

inline constexpr ZuCv_DimPartData kZuCvDimPartDataInit{10001, {}};

// A part record: what every record does alike, and the converter block, which starts at
// the version 10001 and is cleared when the kernel initialises the part.
template <class Kernel, class Rec>
class ZuCvDimPartRecord : public ZuCvDimRecord<Kernel, Rec> {
public:
    using ZuCvDimRecord<Kernel, Rec>::ZuCvDimRecord;

    void Init(CQoFig* fig) override {
        Data = ZuCv_DimPartData{};
        Kernel::Init(fig);
    }

protected:
    ZuCv_DimPartData Data = kZuCvDimPartDataInit;
};

class CZuCvDimExtLineRec : public ZuCvDimPartRecord<CQoDimExtLine, CZuCvDimExtLineRec> {
    VT_DECLARE_DYNCREATE(CZuCvDimExtLineRec)

public:
    using ZuCvDimPartRecord::ZuCvDimPartRecord;

    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;
    int SetZuCvDimExtLineData(const ZuCv_DimExtLineData* data) { return SetZuCvData(Data, data); }
    int GetZuCvDimExtLineData(ZuCv_DimExtLineData* data) { return GetZuCvData(Data, data); }
    int ZuCvWrite(CQoDtbCtrl* ctrl, int dtbNo, int flag) { return CZuCvDimension::ZuCvWrite(this, ctrl, dtbNo, flag); }
};

class CZuCvDimTextRec : public ZuCvDimPartRecord<CQoDimText, CZuCvDimTextRec> {
    VT_DECLARE_DYNCREATE(CZuCvDimTextRec)

public:
    using ZuCvDimPartRecord::ZuCvDimPartRecord;

    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;
    int SetZuCvDimTextData(const ZuCv_DimTextData* data) { return SetZuCvData(Data, data); }
    int GetZuCvDimTextData(ZuCv_DimTextData* data) { return GetZuCvData(Data, data); }
    int ZuCvWrite(CQoDtbCtrl* ctrl, int dtbNo, int flag) { return CZuCvDimension::ZuCvWrite(this, ctrl, dtbNo, flag); }
};

class CZuCvDimTipArrowRec : public ZuCvDimPartRecord<CQoDimTipArrow, CZuCvDimTipArrowRec> {
    VT_DECLARE_DYNCREATE(CZuCvDimTipArrowRec)

public:
    using ZuCvDimPartRecord::ZuCvDimPartRecord;

    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;
    int SetZuCvDimTipArrowData(const ZuCv_DimTipArrowData* data) { return SetZuCvData(Data, data); }
    int GetZuCvDimTipArrowData(ZuCv_DimTipArrowData* data) { return GetZuCvData(Data, data); }
    int ZuCvWrite(CQoDtbCtrl* ctrl, int dtbNo, int flag) { return CZuCvDimension::ZuCvWrite(this, ctrl, dtbNo, flag); }
};

class CZuCvDimLineRec : public ZuCvDimPartRecord<CQoDimLine, CZuCvDimLineRec> {
    VT_DECLARE_DYNCREATE(CZuCvDimLineRec)

public:
    using ZuCvDimPartRecord::ZuCvDimPartRecord;

    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;
    int SetInitRecData();
    int SetZuCvDimLineData(const ZuCv_DimLineData* data) { return SetZuCvData(Data, data); }
    int GetZuCvDimLineData(ZuCv_DimLineData* data) { return GetZuCvData(Data, data); }
    int ZuCvWrite(CQoDtbCtrl* ctrl, int dtbNo, int flag) { return CZuCvDimension::ZuCvWrite(this, ctrl, dtbNo, flag); }
    // The dimension's scale pair from the point's coordinates.
    void SetScale(const DPoint& scale) { CQoDimension::SetScale(scale); }

    // The narrow mark (0x800000) of a text wider than its scaled dimension line; 0 when the
    // dimension is invalid or has no text or line.
    int SetZuCvNarrowFlag(const DPoint* scale);

    // Builds the parts from the stored targets and angles.
    int ZuCvMakeDimension();
    int ZuCvMakeDimension(const DPoint& p1, const DPoint& p2, const DPoint& base, double angle,
                          const ArrangeParam* arrange);
    int ZuCvMakeDimension(const DPoint& p, const DtLine& line, const DPoint& base, double angle,
                          const ArrangeParam* arrange);
    int ZuCvMakeDimension(const DtLine& line, const DPoint& p, const DPoint& base, double angle,
                          const ArrangeParam* arrange);
    int ZuCvMakeDimension(const DtLine& line, const DPoint& base, double angle, const ArrangeParam* arrange);
    int ZuCvMakeDimension(const DtLine& l1, const DtLine& l2, const DPoint& base, double angle,
                          const ArrangeParam* arrange);
    int ZuCvMakeDimension(const DtElement& e1, const DtElement& e2, const DPoint& base, double angle,
                          const ArrangeParam* arrange);

protected:
    // Base point, angle and scale of a build with targets.
    void SetPlacement(const DPoint& base, double angle, const ArrangeParam* arrange);
    // The extension-line angle against a target line.
    void SetExtAngleFrom(const DtLine& line);
    // 1 when the target line is not parallel to the dimension direction.
    int CrossesReference(const DtLine& line) const;
    // SortElem, then the builder.
    int SortAndBuild();
    // One extension line of a target: the part (appended) and the dimension line's end.
    int MakeExtLinePart(int side, const DtLine& reference, const DimInfo& info, DPoint* end);

};

class CZuCvDimUnknownRec : public CQoDimUnknown {
    VT_DECLARE_DYNCREATE(CZuCvDimUnknownRec)

public:
    CZuCvDimUnknownRec() = default;
    explicit CZuCvDimUnknownRec(CQoFig* fig) : CQoDimUnknown(fig) {}
    CZuCvDimUnknownRec(const CZuCvDimUnknownRec& other) = default;
    CZuCvDimUnknownRec& operator=(const CZuCvDimUnknownRec& other) = default;

    CQoDimEntity* Clone() override { return new CZuCvDimUnknownRec(*this); }
    int GetExAttrDataFromRec() override { return CQoDimUnknown::GetExAttrDataFromRec(); }
    int SetExAttrDataToRec() override;
    int ZuCvUpdate(CQoDtbCtrl* ctrl) { return CQoDimUnknown::Update(ctrl); }
    int SetInitRecData();
    // Writes the entity and, recursively, its children (converted by the element
    // converters first); the third value only goes to the children.
    int ZuCvWrite(CQoDtbCtrl* ctrl, int dtbNo, int flag);

private:
    static int WriteEntity(CQoDimEntity* entity, CQoDtbCtrl* ctrl, int dtbNo, int flag, int depth);
};

// The block behind the user value of the two write callbacks.
struct ZuCvDimWriteBlock {
    ArrangeParam Place;
    int DtbNo;
    int SkipFirst;
};

// Loop-read callbacks: each record, brought from the placement's layout into its local
// coordinates, is written plain to the block's database and converted. The arrowhead
// callback passes over the first record when asked; the arc-mark callback leaves texts
// where they are. -1 on a failed write.
int sDimTipWriteProc(std::uint32_t flags, CQoDtbRecord* rec, long user);
int sArcMarkWriteProc(std::uint32_t flags, CQoDtbRecord* rec, long user);
