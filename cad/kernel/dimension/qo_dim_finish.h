// CQoDimFinish: the surface-finish symbol on a line or arc of the drawing: two legs at 60
// degrees with a closing bar, an inscribed circle or a long leg with a horizontal line and
// up to six texts, or one of the older marks (a wave, or a row of triangles). All its lines
// and arcs are mark parts and its texts mark texts tagged 0 to 5. Its block DimFinishAttr
// (the text settings, the symbol size and the type code) is stored under
// "CQoDimFinishProc".
//
// The symbol size F is the setting's FinishSize, a paper length. Callers give the node a
// setting (SetDimInfo) before building; builders return 1, or 0 when no setting is
// reachable, a three-point circle cannot be formed or a part cannot be appended.
#pragma once

#include <cstdint>
#include <memory>

#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/geom/dt_point.h"

inline constexpr char kDimFinishWord[] = "Finish";

class CQoDimFinish : public CQoDimension {
    VT_DECLARE_DYNCREATE(CQoDimFinish)

public:
    static constexpr std::uint32_t LegEndCircle = 0x1;  // Flags: a circle at the long leg's end

    CQoDimFinish();
    explicit CQoDimFinish(CQoFig* fig);
    CQoDimFinish(const CQoDimFinish& other);
    CQoDimFinish& operator=(const CQoDimFinish& other);
    ~CQoDimFinish() override = default;

    CQoDimEntity* Clone() override;
    void Init(CQoFig* fig) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;
    int Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) override;
    int AfterReadProc() override;

    // type 0 to 3 (3 is drawn as 0); withLine gives the horizontal line and texts; count
    // (1 to 99) only for a closed symbol with the line.
    void SetType(int type, int withLine, int count);
    // 0 the wave mark, 1 the triangle mark with count triangles (1 to 99).
    void SetOldType(int oldKind, int count);
    // A line of length or an arc of radius; 0 (Elem emptied) otherwise.
    int SetElem(const DtElement& elem);
    int SetElem(const DtLine& line);
    int SetElem(const DtArc& arc);
    // The side point for the next build only.
    void SetPointDrawOrg(const DPoint& point);
    // The direction of the symbol (degrees, [0, 360)) at the foot of point on the element;
    // 0 with the foot (0, 0) for another element.
    double GetFinishAngle(const DPoint& point, const DtElement& element, DPoint* foot) const;

    int MakeDimension(const DPoint& point, const DPoint* scale);
    // The symbol at the foot of at on a horizontal line through bend, with a leader from
    // tip over bend.
    int MakeDimension(const DPoint& tip, const DPoint& bend, const DPoint& at, const DPoint* scale);
    // The wave mark at the foot of point.
    int MakeDimOldType(const DPoint& point);
    int ModifyDimension(const DimInfo& info);

    int GetFinishAttr(DimFinishAttr* out) const;
    int SetFinishAttr(const DimFinishAttr& attr);

    void SetStrings(const char* roughUpper, const char* roughLower, const char* cutOff, const char* comment) {
        strRoughUpper = roughUpper != nullptr ? roughUpper : "";
        strRoughLower = roughLower != nullptr ? roughLower : "";
        strCutOff = cutOff != nullptr ? cutOff : "";
        strComment = comment != nullptr ? comment : "";
    }
    void SetTexts3to5(const char* text3, const char* text4, const char* text5) {
        strText3 = text3 != nullptr ? text3 : "";
        strText4 = text4 != nullptr ? text4 : "";
        strText5 = text5 != nullptr ? text5 : "";
    }
    void SetFlags(std::uint32_t flags) { Flags = flags; }
    const CString& GetRoughUpper() const { return strRoughUpper; }
    const CString& GetRoughLower() const { return strRoughLower; }
    const CString& GetCutOff() const { return strCutOff; }
    const CString& GetComment() const { return strComment; }
    const CString& GetText3() const { return strText3; }
    const CString& GetText4() const { return strText4; }
    const CString& GetText5() const { return strText5; }
    int GetOldType() const { return OldType; }
    int GetType() const { return Type; }
    int GetCount() const { return Count; }
    int GetForm() const { return Form; }
    std::uint32_t GetFlags() const { return Flags; }
    const DtElement& GetElem() const { return Elem; }
    const CDtPoint& GetBasePoint() const { return BasePoint; }
    const CDtPoint& GetDirPoint() const { return DirPoint; }
    const DPoint* GetDrawOrg() const { return DrawOrg.get(); }

protected:
    const char* GetProcClassName() const override { return "CQoDimFinishProc"; }
    const char* GetKindWord() const override { return kDimFinishWord; }
    void CopyFinish(const CQoDimFinish& other);
    // Steps shared by the symbol and the wave: the angle, the foot and the two points.
    double StartBuild(const DPoint& point, DPoint* foot, double* paperAngle);

    CDtPoint BasePoint;
    std::unique_ptr<CDtPoint> DrawOrg;
    CString strRoughUpper;
    CString strRoughLower;
    CString strCutOff;
    CString strComment;
    std::int32_t OldType = 0;
    std::int32_t Type = 0;
    std::int32_t Count = 1;
    std::int32_t Form = 1;
    DtElement Elem{};
    CDtPoint DirPoint;
    CString strText3;
    CString strText4;
    CString strText5;
    std::uint32_t Flags = 0;
};
