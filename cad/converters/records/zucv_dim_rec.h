// The converter dimension records: kernel dimension objects that keep, in their element
// record, the converter base information (data type, sheet number), the name of a
// converter entity process in place of the kernel's, and a small block of converter
// settings (unit, digit separator, narrow-tip handling; tip scales are derived from the
// parts and never stored). One record class per kind derives from the kernel class of
// that kind; the edit wrappers of the serial, radius, diameter, leader, balloon and
// arc-length kinds re-derive the texts from these settings after each kernel edit.
//
// Stored: the kernel attribute of the kind as the record's extended attribute under the
// converter process name (byte counts below), the converter fields in the record's 12
// bytes of node data, and for single arc-length records a 36-byte sub-entity instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/kernel/dimension/qo_dim_alserial.h"
#include "cad/kernel/dimension/qo_dim_arc_len.h"
#include "cad/kernel/dimension/qo_dim_aserial.h"
#include "cad/kernel/dimension/qo_dim_balloon.h"
#include "cad/kernel/dimension/qo_dim_diameter.h"
#include "cad/kernel/dimension/qo_dim_arc.h"
#include "cad/kernel/dimension/qo_dim_leader.h"
#include "cad/kernel/dimension/qo_dim_line.h"
#include "cad/kernel/dimension/qo_dim_radius.h"
#include "cad/kernel/dimension/qo_dim_serial.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "platform/win/types.h"

class CDtPolyLine;
class CQoDimText;
class CQoDtbCtrl;
class CStringArray;
class CZuCvEntityProc;
struct ArrangeParam;

// The converter data exchanged with callers.
struct VT_PACKED ZuCv_DimLSerialData {
    double Unit;
    std::int16_t Separate;
    std::int16_t DisableNarrow;
};
struct VT_PACKED ZuCv_DimASerialData {
    std::int16_t DisableNarrow;
};
struct VT_PACKED ZuCv_DimUnitData {
    double Unit;
    std::int16_t Separate;
};
using ZuCv_DimRadiusData = ZuCv_DimUnitData;
using ZuCv_DimDiameterData = ZuCv_DimUnitData;
using ZuCv_DimALSerialData = ZuCv_DimUnitData;
// First alignment mode, second alignment byte (the 16-bit leader value), text-record mode
// (the leader flag).
struct VT_PACKED ZuCv_DimLeaderData {
    std::uint8_t AlignMode;
    std::uint8_t SecondAlign;
    std::uint8_t TextRecMode;
};
static_assert(sizeof(ZuCv_DimLSerialData) == 12 && offsetof(ZuCv_DimLSerialData, DisableNarrow) == 10);
static_assert(sizeof(ZuCv_DimASerialData) == 2 && sizeof(ZuCv_DimUnitData) == 10 && sizeof(ZuCv_DimLeaderData) == 3);

// Condition bits of the records.
inline constexpr std::uint32_t kZuCvDimCondition = 0x20400000;
inline constexpr std::uint32_t kZuCvDimChildCondition = 0x21400000;
inline constexpr std::uint32_t kZuCvDimArcChildCondition = 0x23500000;
// The attribute flag of a serial node stored without a parent.
inline constexpr std::uint32_t kZuCvDimTopFlag = 0x10000;

// The kernel's own entity process object of a record, held by the record (a copy starts
// without one).
class ZuCvDimProcHolder {
public:
    ZuCvDimProcHolder() = default;
    ZuCvDimProcHolder(const ZuCvDimProcHolder&) {}
    ZuCvDimProcHolder& operator=(const ZuCvDimProcHolder&) { return *this; }
    // The process of the data type: the held one when it is a converter process of that
    // type, else a new one of the class registered for it; null when the held one is of
    // another type or none is registered.
    CZuCvEntityProc* Ensure(int dataType);
    CZuCvEntityProc* Get() const { return Proc.get(); }

private:
    std::unique_ptr<CZuCvEntityProc> Proc;
};

// What the record of every kind does alike over its kernel class: it holds its converter
// process, clones itself after storing its state, and sets its converter data whole (then
// stores it) or reads it whole (after reading the record back). Rec is the record class.
template <class Kernel, class Rec>
class ZuCvDimRecord : public Kernel {
public:
    using Kernel::Kernel;

    CQoDimEntity* Clone() override {
        this->SetExAttrDataToRec();
        return new Rec(static_cast<const Rec&>(*this));
    }

protected:
    template <class Data>
    int SetZuCvData(Data& held, const Data* data) {
        if (data == nullptr) return 0;
        held = *data;
        this->SetExAttrDataToRec();
        return 1;
    }
    template <class Data>
    int GetZuCvData(const Data& held, Data* data) {
        this->GetExAttrDataFromRec();
        if (data != nullptr) *data = held;
        return 1;
    }

    ZuCvDimProcHolder Proc;
};

// The kernel's process-wide narrow switch set for a scope and put back on every way out,
// an exception included.
template <int (*Is)(), void (*Set)(int)>
class ZuCvNarrowScope {
public:
    explicit ZuCvNarrowScope(int off) : Before(Is()) { Set(off); }
    ~ZuCvNarrowScope() { Set(Before); }
    ZuCvNarrowScope(const ZuCvNarrowScope&) = delete;
    ZuCvNarrowScope& operator=(const ZuCvNarrowScope&) = delete;

private:
    int Before;
};
using ZuCvLineNarrowScope = ZuCvNarrowScope<&CQoDimLine::IsDisableNarrowProc, &CQoDimLine::DisableNarrowProc>;
using ZuCvArcNarrowScope = ZuCvNarrowScope<&CQoDimArc::IsDisableNarrowProc, &CQoDimArc::DisableNarrowProc>;

// R - 360k with k = R / 360 truncated, less 1 for a negative R: a negative whole turn
// gives 360.
double ZuCvDimTurnAngle(double angle);
// The steps that radius and diameter records share.
namespace carrowby {
// The line of the first valid dimension line; 0 without one or without out.
int GetTrueValue(CQoDimension* dim, DtLine* line);
// The part that carries the text's line: the second leader, else with a dimension line a
// visible leader or the dimension line; null without a dimension line.
CQoDimEntity* GetHasTextLine(CQoDimension* dim);
int GetPrefix(CQoDimension* dim, CString* value, CString* prefix, CString* suffix);
int SetPrefix(CQoDimension* dim, const char* value, const char* prefix, const char* suffix);
// The text rebuilt from the measured length in the number format of the process, its
// decorations kept.
void ResetPrefix(CQoDimension* dim, CZuCvEntityProc* proc);
// The text rebuilt from length in format, the decorations around its value kept.
void ResetText(CQoDimText* text, double length, const _ZuNumStrFormat& format);
// The text's value given digit separators, its decorations kept; of a serial dimension,
// every span's text.
void SeparateText(CQoDimText* text);
template <class Serial>
void SeparateTexts(Serial& serial) {
    for (int i = 0; i < serial.GetDimensionCount(); ++i)
        if (auto* text = dynamic_cast<CQoDimText*>(serial.FindDimText(i))) SeparateText(text);
}
// The shoulder under the text made level from its start towards point, as long as the
// text is wide.
void ApplyLead2Line(CQoDimension* dim, const DPoint* point, const ArrangeParam* arrange);
}  // namespace carrowby

// The scale argument of a kernel edit: the arrange parameter's scale pair, or null.
class ZuCvDimScaleArg {
public:
    explicit ZuCvDimScaleArg(const ArrangeParam* arrange);
    const DPoint* Get() const { return Given ? &Value : nullptr; }

private:
    DPoint Value{1.0, 1.0};
    bool Given = false;
};

// The arrange parameter of the record's element database; null outside one.
const ArrangeParam* ZuCvDimDtbArrange(const CQoDimEntity& dim);

// The write helpers and user data of every record.
class CZuCvDimension : public CQoDimension {
public:
    CZuCvDimension() = default;
    explicit CZuCvDimension(CQoFig* fig) : CQoDimension(fig) {}

    int ZuCvWrite(CQoDtbCtrl* ctrl, int dtbNo, int flag) { return ZuCvWrite(this, ctrl, dtbNo, flag); }
    int ZuCvWrite(CQoDtbCtrl* ctrl, int dtbNo, int flag, int sheetNo) {
        return ZuCvWrite(this, ctrl, dtbNo, flag, sheetNo);
    }
    int ZuCvUpdate(CQoDtbCtrl* ctrl) { return CQoDimension::Update(ctrl); }
    int SetZuCvUserData(const void* data, unsigned long length) { return SetZuCvUserData(this, data, length); }
    int GetZuCvUserData(void* data, unsigned long* length) { return GetZuCvUserData(this, data, length); }

    // The same on any dimension object. The sheet number of the first form is that of the
    // target database when it is a sheet, else 0.
    static int ZuCvWrite(CQoDimEntity* dim, CQoDtbCtrl* ctrl, int dtbNo, int flag);
    static int ZuCvWrite(CQoDimEntity* dim, CQoDtbCtrl* ctrl, int dtbNo, int flag, int sheetNo);
    static int SetZuCvDimSheetNo(CQoDtbCtrl* ctrl, CQoDtbRecord* rec, int sheetNo);
    static int SetZuCvUserData(CQoDimEntity* dim, const void* data, unsigned long length);
    static int GetZuCvUserData(CQoDimEntity* dim, void* data, unsigned long* length);
};

class CZuCvDimEntity : public CQoDimEntity {
public:
    CZuCvDimEntity() = default;
    CZuCvDimEntity(const CZuCvDimEntity& other) = default;
    CZuCvDimEntity& operator=(const CZuCvDimEntity& other) = default;

    // The readable text angle of a dimension at the angle after the scale, measured with
    // the offset added (a negative whole turn counts as 360); flipped (may be null) tells
    // whether scaling turned the text over.
    static double GetTextScaleAngle(double angle, const DPoint* scale, double offset, int* flipped = nullptr);
};

// --- linear serial -------------------------------------------------------------------------

class CZuCvDimLSerialRec : public ZuCvDimRecord<CQoDimLSerial, CZuCvDimLSerialRec> {
    VT_DECLARE_DYNCREATE(CZuCvDimLSerialRec)

public:
    using ZuCvDimRecord::ZuCvDimRecord;
    CZuCvDimLSerialRec& operator=(const CQoDimLSerial& other);

    void Init(CQoFig* fig) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;
    // The kernel read, then the tip scales derived from the parts (-1: the parts differ).
    virtual int ZuCvRead(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo);

    int SetInitRecData();
    int SetZuCvDimLSerialData(const ZuCv_DimLSerialData* data) { return SetZuCvData(Data, data); }
    int GetZuCvDimLSerialData(ZuCv_DimLSerialData* data) { return GetZuCvData(Data, data); }
    const ZuCv_DimLSerialData* GetZuCvDimLSerialData() const { return &Data; }
    void SetUnit(double unit) { Data.Unit = unit; }
    double GetUnit() const { return Data.Unit; }
    void SetSeparate(int on) { Data.Separate = on != 0 ? 1 : 0; }
    int GetSeparate() const { return Data.Separate; }
    void SetDisableDimNarrowProc(int off) { Data.DisableNarrow = off != 0 ? 1 : 0; }
    int IsDisableDimNarrowProc() const { return Data.DisableNarrow; }
    void SetCustomNarrowTip(int on) { SetDisableDimNarrowProc(on == 0); }
    int IsCustomNarrowTip() const { return Data.DisableNarrow == 0 ? 1 : 0; }
    void SetScaleTip(double start, double end) {
        ScaleTips = start;
        ScaleTipe = end;
    }
    void GetScaleTip(double* start, double* end) const;
    static int GetDimNumStrFormat(const ZuCv_DimLSerialData* data, const DimLSerialAttr* attr,
                                  _ZuNumStrFormat* format);

    int ZuCvUpdate(CQoDtbCtrl* ctrl);
    int ZuCvWrite(CQoDtbCtrl* ctrl, int dtbNo, int flag);

    // Edits with the converter settings applied afterwards; the kernel's results. The
    // narrow mode goes to the kernel: 2 uses the record's narrow flag, 0 builds without
    // narrow processing, others with it.
    int ZuCvMakeDimension(const DPoint& point, double dimAngle, double slant, int narrowMode,
                          const ArrangeParam* arrange);
    int ZuCvMakePrefixDimension(const DPoint& point, double dimAngle, double slant, int narrowMode,
                                const ArrangeParam* arrange, const char* prefix, const char* suffix);
    int ZuCvMakeDimension(const DPoint& point, double dimAngle, const ArrangeParam* arrange);
    int ZuCvAddDimension(const DPoint& p);
    int ZuCvAddDimension(const DtLine& l);
    int ZuCvAddDimension(const DtElement& e);
    int ZuCvStretchDimension(POSITION pos, const DPoint& p, int side, int moveOthers);
    int ZuCvStretchDimension(POSITION pos, const DtLine& l, int side, int moveOthers);
    int ZuCvStretchDimension(POSITION pos, const DtElement& e, int side, int moveOthers);
    int ZuCvModifyDimension(const DimInfo* info, int flag);
    // Moves the dimension line to d outside the extension lines' base points (across its
    // direction); 0 when it lies between those limits already.
    int ZuCvModifyLimitExtLine(double d, const ArrangeParam* arrange);

    int GetDimTipArrowLine(DtLine* line);
    int GetDimExtLineBasePoints(CDtPolyLine* points);
    // Also serves the angular serial record.
    static int HasExtLine(CQoDimension* dim);
    int HasExtLine() { return HasExtLine(this); }

    // Also serve the arc-length serial record.
    static void GetPrefixs(CQoDimension* dim, CStringArray& values, CStringArray& prefixes, CStringArray& suffixes);
    static void SetPrefixs(CQoDimension* dim, const CStringArray& values, const CStringArray& prefixes,
                           const CStringArray& suffixes);

protected:
    void ApplyUnit();
    void ApplySeparate();
    void ApplyPrefix(int span, const char* prefix, const char* suffix);
    void ResetPrefix();
    void ApplyNarrowUp();
    void ApplyScaleTip();
    void ApplyScaleText(const ArrangeParam* arrange);
    // The five follow-up steps of a build.
    void FollowBuild(const ArrangeParam* arrange, const char* prefix, const char* suffix);
    // ResetPrefix, the kernel edit under the narrow switch, the follow-up of an addition
    // (tips too) or a stretch.
    template <class Edit>
    int EditInDtb(Edit edit, int tips);

    ZuCv_DimLSerialData Data{1.0, 0, 0};
    double ScaleTips = 0.4;
    double ScaleTipe = 0.4;
};

// --- angular serial ------------------------------------------------------------------------

class CZuCvDimASerialRec : public ZuCvDimRecord<CQoDimASerial, CZuCvDimASerialRec> {
    VT_DECLARE_DYNCREATE(CZuCvDimASerialRec)

public:
    using ZuCvDimRecord::ZuCvDimRecord;
    CZuCvDimASerialRec& operator=(const CQoDimASerial& other);

    void Init(CQoFig* fig) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;
    virtual int ZuCvRead(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo);

    int SetInitRecData();
    int SetZuCvDimASerialData(const ZuCv_DimASerialData* data) { return SetZuCvData(Data, data); }
    int GetZuCvDimASerialData(ZuCv_DimASerialData* data) { return GetZuCvData(Data, data); }
    const ZuCv_DimASerialData* GetZuCvDimASerialData() const { return &Data; }
    void SetDisableDimNarrowProc(int off) { Data.DisableNarrow = off != 0 ? 1 : 0; }
    int IsDisableDimNarrowProc() const { return Data.DisableNarrow; }
    void SetCustomNarrowTip(int on) { SetDisableDimNarrowProc(on == 0); }
    int IsCustomNarrowTip() const { return Data.DisableNarrow == 0 ? 1 : 0; }
    // Each scale is kept only when it is above the tolerance.
    void SetScaleTip(double start, double end);
    void GetScaleTip(double* start, double* end) const;

    int ZuCvUpdate(CQoDtbCtrl* ctrl) { return CQoDimASerial::Update(ctrl); }
    int ZuCvWrite(CQoDtbCtrl* ctrl, int dtbNo, int flag);

    int HasExtLine() { return CZuCvDimLSerialRec::HasExtLine(this); }

    // Edits under the angular narrow switch; the kernel's results. The narrow mode of the
    // build goes to the kernel: 2 uses the record's narrow flag, 0 builds without narrow
    // processing, others with it. A stretch that leaves a degenerate or full-circle arc
    // gives 0.
    int ZuCvMakeDimension(const DPoint& point, const ArrangeParam* arrange);
    int ZuCvMakeDimension(const DPoint& point, int narrowMode, const ArrangeParam* arrange);
    int ZuCvAddDimension(const DPoint& p);
    int ZuCvAddDimension(const DtLine& l);
    int ZuCvAddDimension(const DtElement& e);
    int ZuCvStretchDimension(POSITION pos, const DPoint& p, int side, int rotate, int keepClosed);
    int ZuCvStretchDimension(POSITION pos, const DtLine& l, int side, int rotate, int keepClosed);
    int ZuCvStretchDimension(POSITION pos, const DtElement& e, int side, int rotate, int keepClosed);
    int ZuCvModifyDimension(const DimInfo* info, int flag);

    // The arc of one angular sub-dimension.
    static DtArc GetDtArc(const CQoDimArc& sub, int clockwise);

protected:
    void ApplyScaleTip();
    void ApplyUnit(const DPoint* scale);
    void ApplyScaleText(const ArrangeParam* arrange);
    int IsValidData();
    // The follow-up of an addition or a stretch (validate: a stretch).
    template <class Edit>
    int EditAndFollow(Edit edit, int validate);

    ZuCv_DimASerialData Data{0};
    double ScaleTips = 0.4;
    double ScaleTipe = 0.4;
};

// --- radius and diameter --------------------------------------------------------------------

// What the radius and diameter records share: the unit and separator settings, one tip
// scale, the builds, and the steps after a settings change.
template <class Kernel, class Rec>
class ZuCvDimCircleRecord : public ZuCvDimRecord<Kernel, Rec> {
public:
    using ZuCvDimRecord<Kernel, Rec>::ZuCvDimRecord;

    void SetUnit(double unit) { Data.Unit = unit; }
    double GetUnit() const { return Data.Unit; }
    void SetSeparate(int on) { Data.Separate = on != 0 ? 1 : 0; }
    int GetSeparate() const { return Data.Separate; }
    // Kept only when it is above the tolerance.
    void SetScaleTip(double scale);
    double GetScaleTip() const { return ScaleTip; }

    int ZuCvUpdate(CQoDtbCtrl* ctrl) { return this->CQoDimension::Update(ctrl); }
    int ZuCvWrite(CQoDtbCtrl* ctrl, int dtbNo, int flag) { return CZuCvDimension::ZuCvWrite(this, ctrl, dtbNo, flag); }

    // Builds through the kernel with the arrange parameter's scale pair; 0 on kernel
    // failure, else the kernel's result.
    int ZuCvMakeDimension(const DPoint& p, const ArrangeParam* arrange);
    int ZuCvMakeDimension(const DPoint& p, const DPoint& p2, const ArrangeParam* arrange);
    // The rebuilt dimension's steps after a settings change.
    void FollowModify(const CString& value, const CString& prefix, const CString& suffix, bool redo,
                      const DtLine& shoulder);

protected:
    void ApplyUnit();
    void ApplySeparate();
    void ApplyNarrowUp(const DPoint* point);
    void ApplyScaleTip();
    void ApplyScaleText(const DPoint* point, const ArrangeParam* arrange);

    ZuCv_DimUnitData Data{1.0, 0};
    double ScaleTip = 0.4;
};

class CZuCvDimRadiusRec : public ZuCvDimCircleRecord<CQoDimRadius, CZuCvDimRadiusRec> {
    VT_DECLARE_DYNCREATE(CZuCvDimRadiusRec)

public:
    using ZuCvDimCircleRecord::ZuCvDimCircleRecord;
    CZuCvDimRadiusRec& operator=(const CQoDimRadius& other);

    void Init(CQoFig* fig) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;

    int SetInitRecData();
    int SetZuCvDimRadiusData(const ZuCv_DimRadiusData* data) { return SetZuCvData(Data, data); }
    int GetZuCvDimRadiusData(ZuCv_DimRadiusData* data) { return GetZuCvData(Data, data); }
    const ZuCv_DimRadiusData* GetZuCvDimRadiusData() const { return &Data; }
    static int GetDimNumStrFormat(const ZuCv_DimRadiusData* data, const DimRadiusAttr* attr, _ZuNumStrFormat* format);

    int ZuCvModifyDimension(const DimInfo* info, int flag);
    // Turns the dimension about its centre so that its line points at p; 0 without a
    // dimension line or a text.
    int ModifyAngleDimension(const DPoint& p);
    // Moves the text to p through the kernel; the kernel's result.
    int ModifyStrPosDimension(const DPoint& p);
};

class CZuCvDimDiameterRec : public ZuCvDimCircleRecord<CQoDimDiameter, CZuCvDimDiameterRec> {
    VT_DECLARE_DYNCREATE(CZuCvDimDiameterRec)

public:
    using ZuCvDimCircleRecord::ZuCvDimCircleRecord;
    CZuCvDimDiameterRec& operator=(const CQoDimDiameter& other);

    void Init(CQoFig* fig) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;

    int SetInitRecData();
    int SetZuCvDimDiameterData(const ZuCv_DimDiameterData* data) { return SetZuCvData(Data, data); }
    int GetZuCvDimDiameterData(ZuCv_DimDiameterData* data) { return GetZuCvData(Data, data); }
    const ZuCv_DimDiameterData* GetZuCvDimDiameterData() const { return &Data; }
    static int GetDimNumStrFormat(const ZuCv_DimDiameterData* data, const DimDiameterAttr* attr,
                                  _ZuNumStrFormat* format);

    int ZuCvModifyDimension(const DimInfo* info, int flag);
    // Turns the dimension about its centre so that its line points at p; 0 without a
    // dimension line or a text.
    int ModifyAngleDimension(const DPoint& p);
    // Moves the text to p through the kernel; the kernel's result.
    int ModifyStrPosDimension(const DPoint& p);
    // The length of the extended dimension line in layout units; 0 without one or outside
    // an element database.
    int GetExtDimensionLineLength(double* length);

protected:
    // The start tip kind of the dimension line, else of the leader, else of the extended
    // dimension line; 0.
    int GetBaseTip();
    double GetBaseTipScale();
    void SetBaseTipScale(double scale);
    // The extended dimension line beyond the text side of the line m.
    int ZuCvMakeExtDimLine(const DtLine& m);
    // Steps of the text move that redo the tips and the extended dimension line.
    void RedoTips();
};

// --- leader and balloon -----------------------------------------------------------------------

class CZuCvDimLeaderRec : public ZuCvDimRecord<CQoDimLeader, CZuCvDimLeaderRec> {
    VT_DECLARE_DYNCREATE(CZuCvDimLeaderRec)

public:
    using ZuCvDimRecord::ZuCvDimRecord;
    CZuCvDimLeaderRec& operator=(const CQoDimLeader& other);

    void Init(CQoFig* fig) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;

    int SetInitRecData();
    int SetZuCvDimLeaderData(const ZuCv_DimLeaderData* data) { return SetZuCvData(Data, data); }
    int GetZuCvDimLeaderData(ZuCv_DimLeaderData* data) { return GetZuCvData(Data, data); }
    const ZuCv_DimLeaderData* GetZuCvDimLeaderData() const { return &Data; }
    void SetScaleTip(double scale);
    double GetScaleTip() const { return ScaleTip; }

    int ZuCvUpdate(CQoDtbCtrl* ctrl) { return CQoDimension::Update(ctrl); }
    int ZuCvWrite(CQoDtbCtrl* ctrl, int dtbNo, int flag) { return CZuCvDimension::ZuCvWrite(this, ctrl, dtbNo, flag); }

    // Builds the leader from the lead polyline with the text (null: none) placed at
    // textPoint along the last segment as the leader data asks; 1, or 0 when the settings,
    // the lead line or the text cannot be had.
    int ZuCvMakeDimension(CDtPolyLine& lead, const DPoint& textPoint, const char* text, const ArrangeParam* arrange);

protected:
    void ApplyScaleTip();

    ZuCv_DimLeaderData Data{0, 0, 0};
    double ScaleTip = 0.4;
};

class CZuCvDimBalloonRec : public ZuCvDimRecord<CQoDimBalloon, CZuCvDimBalloonRec> {
    VT_DECLARE_DYNCREATE(CZuCvDimBalloonRec)

public:
    using ZuCvDimRecord::ZuCvDimRecord;
    CZuCvDimBalloonRec& operator=(const CQoDimBalloon& other);

    void Init(CQoFig* fig) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;

    int SetInitRecData();
    void SetScaleTip(double scale);
    double GetScaleTip() const { return ScaleTip; }

    int ZuCvUpdate(CQoDtbCtrl* ctrl) { return CQoDimension::Update(ctrl); }
    int ZuCvWrite(CQoDtbCtrl* ctrl, int dtbNo, int flag) { return CZuCvDimension::ZuCvWrite(this, ctrl, dtbNo, flag); }

    // The kernel's balloon builds with the arrange parameter's scale pair; their results.
    int ZuCvMakeDimension(CDtPolyLine& lead, const DPoint& point, const char* text, const ArrangeParam* arrange);
    int ZuCvMakeDimension(CDtPolyLine& lead, const char* text, const ArrangeParam* arrange);

protected:
    void ApplyScaleTip();
    void ApplyScaleText(const ArrangeParam* arrange);

    double ScaleTip = 0.4;
};

// --- arc length ----------------------------------------------------------------------------

class CZuCvDimALSerialRec : public ZuCvDimRecord<CQoDimALSerial, CZuCvDimALSerialRec> {
    VT_DECLARE_DYNCREATE(CZuCvDimALSerialRec)

public:
    using ZuCvDimRecord::ZuCvDimRecord;
    CZuCvDimALSerialRec& operator=(const CQoDimALSerial& other);

    void Init(CQoFig* fig) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;

    int SetInitRecData();
    int SetZuCvDimALSerialData(const ZuCv_DimALSerialData* data) { return SetZuCvData(Data, data); }
    int GetZuCvDimALSerialData(ZuCv_DimALSerialData* data) { return GetZuCvData(Data, data); }
    const ZuCv_DimALSerialData* GetZuCvDimALSerialData() const { return &Data; }
    void SetUnit(double unit) { Data.Unit = unit; }
    double GetUnit() const { return Data.Unit; }
    void SetSeparate(int on) { Data.Separate = on != 0 ? 1 : 0; }
    int GetSeparate() const { return Data.Separate; }
    void SetScaleTip(double start, double end);
    void GetScaleTip(double* start, double* end) const;
    static int GetDimNumStrFormat(const ZuCv_DimALSerialData* data, const DimASerialAttr* attr,
                                  _ZuNumStrFormat* format);

    int ZuCvUpdate(CQoDtbCtrl* ctrl) { return CQoDimALSerial::Update(ctrl); }
    int ZuCvWrite(CQoDtbCtrl* ctrl, int dtbNo, int flag) { return CZuCvDimension::ZuCvWrite(this, ctrl, dtbNo, flag); }

    // Edits with the texts derived from the arc lengths, the unit and separators, and the
    // user's prefixes kept; 0 on kernel failure, else the kernel's result.
    int ZuCvMakeDimension(int form, const DPoint& point, const ArrangeParam* arrange);
    int ZuCvMakeDimension(int form, const DPoint& point, int mode, const ArrangeParam* arrange);
    int ZuCvStretchDimension(POSITION pos, const DPoint& p, int side, int rotate, int keepClosed);
    int ZuCvStretchDimension(POSITION pos, const DtLine& l, int side, int rotate, int keepClosed);
    int ZuCvStretchDimension(POSITION pos, const DtElement& e, int side, int rotate, int keepClosed);
    int ZuCvModifyDimension(const DimInfo* info, int flag);

protected:
    void ApplyUnit();
    void ApplySeparate();
    void ResetPrefix();
    void ApplyScaleText(const ArrangeParam* arrange);
    // The steps after a successful build.
    void FollowBuild(const ArrangeParam* arrange);
    template <class Stretch>
    int StretchAndFollow(Stretch stretch);

    ZuCv_DimALSerialData Data{1.0, 0};
    double ScaleTips = 0.4;
    double ScaleTipe = 0.4;
};

class CZuCvDimArcLenRec : public ZuCvDimRecord<CQoDimArcLen, CZuCvDimArcLenRec> {
    VT_DECLARE_DYNCREATE(CZuCvDimArcLenRec)

public:
    struct VT_PACKED ZuCv_DimArcLenData {
        std::int32_t Version;
        std::uint8_t Reserve[32];
    };

    using ZuCvDimRecord::ZuCvDimRecord;
    CZuCvDimArcLenRec& operator=(const CQoDimArcLen& other);

    void Init(CQoFig* fig) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;

    int SetInitRecData();
    int SetZuCvDimArcLenData(const ZuCv_DimArcLenData* data) { return SetZuCvData(Data, data); }
    int GetZuCvDimArcLenData(ZuCv_DimArcLenData* data) { return GetZuCvData(Data, data); }
    const ZuCv_DimArcLenData* GetZuCvDimArcLenData() const { return &Data; }

    int ZuCvUpdate(CQoDtbCtrl* ctrl) { return CQoDimArcLen::Update(ctrl); }
    int ZuCvWrite(CQoDtbCtrl* ctrl, int dtbNo, int flag) { return CZuCvDimension::ZuCvWrite(this, ctrl, dtbNo, flag); }

protected:
    ZuCv_DimArcLenData Data{10001, {}};
};
static_assert(sizeof(CZuCvDimArcLenRec::ZuCv_DimArcLenData) == 36);

inline constexpr char kZuCvDimArcLenSubEntity[] = "CZuCvDimArcLenSubEntityProc";
inline constexpr char kZuCvDimArcLenStdCheck[] = "CZuCvDimArcLenStdCheckEntityProc";
