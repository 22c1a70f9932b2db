// The five basic converter element records: point, line, arc, polyline and ellipse. Each
// is an ordinary kernel element record with the converter base information (data type 1,
// 3, 5, 4 or 6) and one 56-byte data block under its entity-process name. The classes add
// no fields: all state lives in the element record, so a record read from a database can
// be copied into any of them and asked whether it is of the kind.
//
// Results follow the converter side: 1 success, 0 failure (nothing changed), -1 for an
// absent number, null for an absent block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/kernel/calc/records.h"

class CQoDtbCtrl;
class CZuCvDtPoint3D;
struct ArrangeParam;

inline constexpr char kZuCvPointEntityProc[] = "CZuCvPointEntityProc";
inline constexpr char kZuCvLineEntityProc[] = "CZuCvLineEntityProc";
inline constexpr char kZuCvPolylineEntityProc[] = "CZuCvPolylineEntityProc";
inline constexpr char kZuCvArcEntityProc[] = "CZuCvArcEntityProc";
inline constexpr char kZuCvEllipseEntityProc[] = "CZuCvEllipseEntityProc";

// The line-end sizes first (read and written by the entity processors' line-end
// operations as the block's first 40 bytes), then 16 bytes that stay zero.
struct ZuCv_LineData {
    _ZuCvTipInfo TipInfo;
    std::uint8_t Reserve[16];
};
using ZuCv_ArcData = ZuCv_LineData;
using ZuCv_PolylineData = ZuCv_LineData;
using ZuCv_EllipseData = ZuCv_LineData;
static_assert(sizeof(ZuCv_LineData) == 56 && offsetof(ZuCv_LineData, Reserve) == 40);

// The point marker's data. The drawn marker size is 2.5 times Scale.
struct __attribute__((packed)) ZuCvExPntAttr {
    double Angle;  // degrees; rotating the record adds to it
    double Scale;  // zooming the record multiplies it
    double Z;      // height of the point
    std::uint16_t Flags;   // 0x10: the marker is filled
    std::uint16_t FillNo;  // fill colour in the low 12 bits, fill style in the top 4
    std::uint8_t Reserve[28];
};
static_assert(sizeof(ZuCvExPntAttr) == 56 && offsetof(ZuCvExPntAttr, Flags) == 24 &&
              offsetof(ZuCvExPntAttr, FillNo) == 26 && offsetof(ZuCvExPntAttr, Reserve) == 28);
inline constexpr std::uint16_t kZuCvPointFilled = 0x10;

// A tip block with the default line-end sizes and a zero tail.
inline ZuCv_LineData ZuCvDefaultTipData() { return ZuCv_LineData{kZuCvTipInfoDefault, {}}; }

class CZuCvLineRec : public CZuCvRecord {
public:
    using CZuCvRecord::CZuCvRecord;
    CZuCvLineRec() = default;
    ~CZuCvLineRec() override = default;

    // 0 when the record already holds an extended attribute under another name.
    int SetZuCvLineData(const ZuCv_LineData* data);
    int GetZuCvLineData(ZuCv_LineData* data) const;
    ZuCv_LineData* GetZuCvLineData() const;
    // The block of a record seen as the kind, whatever its class.
    static ZuCv_LineData* GetZuCvLineData(const CZuCvRecord& rec);
    // Condition bit 0x40, the default block, data type 3.
    int SetInitRecData();
    // The same on a record seen as the kind, whatever its class.
    static int SetInitRecData(CZuCvRecord& rec);
    // The same with the block given: a converter stores its block once, made whole.
    static int SetInitRecData(CZuCvRecord& rec, const ZuCv_LineData& data);
    // A fresh converter line: base information, element kind 2, SetInitRecData, pen and
    // colour 0 replaced by 1. The result of SetInitRecData.
    int InitZuCvRecord();
};

class CZuCvArcRec : public CZuCvRecord {
public:
    using CZuCvRecord::CZuCvRecord;
    CZuCvArcRec() = default;
    ~CZuCvArcRec() override = default;

    int SetZuCvArcData(const ZuCv_ArcData* data);
    int GetZuCvArcData(ZuCv_ArcData* data) const;
    ZuCv_ArcData* GetZuCvArcData() const;
    // The block of a record seen as the kind, whatever its class.
    static ZuCv_ArcData* GetZuCvArcData(const CZuCvRecord& rec);
    int IsZuCvArcRec() const;
    int SetInitRecData();
    // The same on a record seen as the kind, whatever its class.
    static int SetInitRecData(CZuCvRecord& rec);
    // The same with the block given.
    static int SetInitRecData(CZuCvRecord& rec, const ZuCv_ArcData& data);
    int InitZuCvRecord();

    // Circles through or tangent to three elements (points, lines, arcs), an empty record
    // (element kind 0) standing for the given radius. Every result is a full circle. The
    // number written to out, which must hold 32; 0 for an unsupported combination (two
    // empty records, or a record of another kind) or when no circle exists.
    static int GenerateCircle(CQoDtbRecord& a, CQoDtbRecord& b, CQoDtbRecord& c, double radius, DtArc* out);
};

class CZuCvPointRec : public CZuCvRecord {
public:
    using CZuCvRecord::CZuCvRecord;
    CZuCvPointRec() = default;
    ~CZuCvPointRec() override = default;

    int SetZuCvPointData(const ZuCvExPntAttr* data);
    int GetZuCvPointData(ZuCvExPntAttr* data) const;
    ZuCvExPntAttr* GetZuCvPointData() const;
    // The block of a record seen as the kind, whatever its class.
    static ZuCvExPntAttr* GetZuCvPointData(const CZuCvRecord& rec);
    int IsZuCvPointRec() const;
    // Condition bit 0x40, 56 zero bytes, data type 1.
    int SetInitRecData();
    // The same on a record seen as the kind, whatever its class.
    static int SetInitRecData(CZuCvRecord& rec);
    // The same with the block given.
    static int SetInitRecData(CZuCvRecord& rec, const ZuCvExPntAttr& data);
    int InitZuCvRecord();

    // The fill word, its colour (low 12 bits) or style (top 4 bits); -1 without point data.
    int GetFillNo() const;
    int GetFillColorNo() const;
    int GetFillStyleNo() const;
    // 0 without point data.
    int SetFillNo(int fill);
    int SetFillColorNo(int color);
    int SetFillStyleNo(int style);
    // Plane coordinates from the record, height from the point data.
    int GetPoint3D(CZuCvDtPoint3D* point) const;
    // Writes the marker as plain lines, circles and polylines with a point of the given
    // style at its centre, grouped under a "BaseModule::Group::CZuCvPointRec" node (kinds
    // 16 and 19: the point alone), placed by the target database's placement. The marker
    // record is deleted when the target is its own database and the placement is not
    // nested. 1, or 0 without point data or point attribute.
    int ResolvePoint(const ArrangeParam* place, CQoDtbCtrl* ctrl, int dtbNo, int pointStyle);
};

class CZuCvPolylineRec : public CZuCvRecord {
public:
    using CZuCvRecord::CZuCvRecord;
    CZuCvPolylineRec() = default;
    ~CZuCvPolylineRec() override = default;

    int SetZuCvPolylineData(const ZuCv_PolylineData* data);
    int GetZuCvPolylineData(ZuCv_PolylineData* data) const;
    ZuCv_PolylineData* GetZuCvPolylineData() const;
    // The block of a record seen as the kind, whatever its class.
    static ZuCv_PolylineData* GetZuCvPolylineData(const CZuCvRecord& rec);
    int IsZuCvPolylineRec() const;
    int SetInitRecData();
    // The same on a record seen as the kind, whatever its class.
    static int SetInitRecData(CZuCvRecord& rec);
    // The same with the block given.
    static int SetInitRecData(CZuCvRecord& rec, const ZuCv_PolylineData& data);
    int InitZuCvRecord();
};

class CZuCvEllipseRec : public CZuCvRecord {
public:
    using CZuCvRecord::CZuCvRecord;
    CZuCvEllipseRec() = default;
    ~CZuCvEllipseRec() override = default;

    int SetZuCvEllipseData(const ZuCv_EllipseData* data);
    int GetZuCvEllipseData(ZuCv_EllipseData* data) const;
    ZuCv_EllipseData* GetZuCvEllipseData() const;
    // The block of a record seen as the kind, whatever its class.
    static ZuCv_EllipseData* GetZuCvEllipseData(const CZuCvRecord& rec);
    int IsZuCvEllipseRec() const;
    int SetInitRecData();
    // The same on a record seen as the kind, whatever its class.
    static int SetInitRecData(CZuCvRecord& rec);
    // The same with the block given.
    static int SetInitRecData(CZuCvRecord& rec, const ZuCv_EllipseData& data);
    int InitZuCvRecord();
    // The first 40 bytes of the ellipse data; SetTipInfo keeps the block's tail.
    int GetTipInfo(_ZuCvTipInfo* info) const;
    int SetTipInfo(const _ZuCvTipInfo* info);
};
