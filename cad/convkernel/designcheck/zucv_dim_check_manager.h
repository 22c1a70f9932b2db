// The check of a drawing's dimension texts against the values their dimensions measure:
// lengths in millimetres, written in millimetres, centimetres or metres; angles in
// degrees, decimal or in degrees, minutes and seconds. Texts are sorted into those that
// need modification and those that are right; for the first the right text is made.
#pragma once

#include <cstdint>

#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"

class CQoDtbRecord;
class CZuCvDtbCtrl;
class CZuCvFig;

struct DtbElemNo {
    int DtbNo;
    std::uint32_t ElemNo;
};

// The number of bytes after the first "." (0 without one).
int GetFractionCnt(const CString& text);
// The length of the number run right after the first "." (0 without one).
int GetFractionCntAngle(const CString& text);
// 1 when the text holds the degree, minute and second marks.
int IsAngle60Str(const CString& text);
// The unit (0 mm, 1 cm, 2 m) whose scale brings the text's number nearest to the value,
// the smaller one on a tie.
int GetUnitFromStr(const CString& text, const double& value);
// 1 when the text states the value (millimetres) in one of the three units; a text of
// more than 8 decimals states nothing.
int IsSameValue(const CString& text, const double& value);
// 1 when the text states the angle in degrees, decimal (at least 4 decimals) or in
// degrees, minutes and seconds.
int IsSameAngle(const CString& text, const double& value);

class CZuCvDimCheckManager {
public:
    enum Unit_Mode : std::int32_t { Unit_Text = -1, Unit_MM = 0, Unit_CM = 1, Unit_M = 2 };

    CZuCvDimCheckManager() = default;
    virtual ~CZuCvDimCheckManager() = default;
    CZuCvDimCheckManager(const CZuCvDimCheckManager&) = delete;
    CZuCvDimCheckManager& operator=(const CZuCvDimCheckManager&) = delete;

    // The number of texts found; -1 without a figure.
    int DoCheckDimStr(CZuCvFig* fig, Unit_Mode mode);
    int GetModifyCount() const { return static_cast<int>(m_modify.GetSize()); }
    int GetNormalCount() const { return static_cast<int>(m_normal.GetSize()); }
    int GetModifyElemData(int index, int& dtbNo, unsigned long& elemNo) const;
    int GetNormalElemData(int index, int& dtbNo, unsigned long& elemNo) const;
    void RemoveModifyData(int index);
    void RemoveNormalData(int index);
    // The right text for the modify list's entry, in the written unit and decimals.
    int GetTrueStr(int index, CString& text, int withUnit);

    // The walk's callback; the user value is the walk's context.
    static int pGetDimTextRecFunc(std::uint32_t mode, CQoDtbRecord* record, long user);

private:
    int IsNeedModify(CZuCvDtbCtrl* ctrl, int dtbNo, unsigned long elemNo);
    int IsFatherTypeAngleDim(const CQoDtbRecord& record) const;
    int GetTextUnit(const CString& text) const;
    int GetTrueValue(const CQoDtbRecord& record, double* value) const;
    int GetTrueValueArcLen(const CQoDtbRecord& record, double* value) const;
    int GetTrueValueLenAngle(const CQoDtbRecord& record, double* value) const;
    int GetUnit(const CString& text, const double& value) const;
    int IsValueSame(const CString& text, const double& value) const;
    int GetTrueValueDtoStr(const CQoDtbRecord& record, const double& value, CString& text, int withUnit) const;
    int GetTrueAngleDtoStr(const CQoDtbRecord& record, const double& value, CString& text) const;

    CArray<DtbElemNo> m_modify;
    CArray<DtbElemNo> m_normal;
    CZuCvFig* m_pFig = nullptr;
    Unit_Mode m_nUnitMode = Unit_Text;
};
