// The radius, diameter, surface-finish, geometric-tolerance and leader builders, on the
// common base of the dimension builders. Their SetRefElem ignores the index and sets the
// first reference element.
#pragma once

#include <string>
#include <vector>

#include "cad/kernel/automation/aut_dim_builder.h"

// The diameter and radius builders: a circle or arc and one or two placement points.
class CAutQoDimCircleBase : public CAutQoDimBase {
public:
    bool GetLeader() { return m_bLeader != 0; }
    void SetLeader(bool v) { m_bLeader = v ? 1 : 0; }
    bool GetLine() { return m_bLine != 0; }
    void SetLine(bool v) { m_bLine = v ? 1 : 0; }
    // 1 for an arc object, else 0.
    std::int32_t SetFirstElem(std::int32_t nIndex, platform::com::IDispatch* dspArc);

protected:
    explicit CAutQoDimCircleBase(int initial) : m_bLine(initial), m_bLeader(initial) {}
    std::int32_t ReadRefElem(platform::com::IDispatch* dsp, DtElement* out) override;
    void OnRefPointsChanged() override;
    template <class D>
    std::int32_t MakeCircle();

    int m_bLine;
    int m_bLeader;
};

// Dispinterface IAutQoDimDiameter.
class CAutQoDimDiameter : public CAutQoDimCircleBase {
    VT_DECLARE_AUTOMATION(CAutQoDimDiameter)

public:
    CAutQoDimDiameter() : CAutQoDimCircleBase(1) {}

protected:
    std::int32_t MakeDim() override;
};

// Dispinterface IAutQoDimRadius.
class CAutQoDimRadius : public CAutQoDimCircleBase {
    VT_DECLARE_AUTOMATION(CAutQoDimRadius)

public:
    CAutQoDimRadius() : CAutQoDimCircleBase(0) {}

protected:
    std::int32_t MakeDim() override;
};

// Dispinterface IAutQoDimFinish.
class CAutQoDimFinish : public CAutQoDimBase {
    VT_DECLARE_AUTOMATION(CAutQoDimFinish)

public:
    std::int32_t GetType() { return m_nType; }
    void SetType(std::int32_t v) { m_nType = v; }
    std::int32_t GetCount() { return m_nCount; }
    void SetCount(std::int32_t v) { m_nCount = v; }
    std::string GetRoughUpper() { return m_strRoughUpper; }
    void SetRoughUpper(const std::string& v) { m_strRoughUpper = v; }
    std::string GetRoughLower() { return m_strRoughLower; }
    void SetRoughLower(const std::string& v) { m_strRoughLower = v; }
    std::string GetCutOff() { return m_strCutOff; }
    void SetCutOff(const std::string& v) { m_strCutOff = v; }
    std::string GetComment() { return m_strComment; }
    void SetComment(const std::string& v) { m_strComment = v; }
    // 1 for a point object, else 0.
    std::int32_t SetFirstElem(std::int32_t nIndex, platform::com::IDispatch* dspPoint);

protected:
    std::int32_t ReadRefElem(platform::com::IDispatch* dsp, DtElement* out) override;
    void OnRefPointsChanged() override { m_bLeader = m_RefPoints.size() >= 2 ? 1 : 0; }
    std::int32_t MakeDim() override;

private:
    int m_bLeader = 0;
    int m_nType = 0;
    int m_nCount = 0;
    std::string m_strRoughUpper, m_strRoughLower, m_strCutOff, m_strComment;
};

// Dispinterface IAutQoDimGTolerance.
class CAutQoDimGTolerance : public CAutQoDimBase {
    VT_DECLARE_AUTOMATION(CAutQoDimGTolerance)

public:
    std::int32_t GetType() { return m_nType; }
    void SetType(std::int32_t v) { m_nType = v; }
    std::string GetTolerance() { return m_strTolerance; }
    void SetTolerance(const std::string& v) { m_strTolerance = v; }
    bool GetTriangleMark() { return m_bTriangleMark != 0; }
    void SetTriangleMark(bool v) { m_bTriangleMark = v ? 1 : 0; }
    std::int32_t SetDatum(std::int32_t nIndex, const std::string& strDatum);
    std::string GetDatum(std::int32_t nIndex);
    // The element count, or -8 for anything but a point object.
    std::int32_t SetFirstElem(std::int32_t nIndex, platform::com::IDispatch* dspPoint);

protected:
    std::int32_t ReadRefElem(platform::com::IDispatch* dsp, DtElement* out) override;
    std::int32_t MakeDim() override;

private:
    int m_nType = 0;
    std::string m_strTolerance;
    std::vector<std::string> m_Datums;
    int m_bTriangleMark = 0;
};

// Dispinterface IAutQoDimLeader: a leader (types 1, 2) or a balloon (type 0).
class CAutQoDimLeader : public CAutQoDimBase {
    VT_DECLARE_AUTOMATION(CAutQoDimLeader)

public:
    std::int32_t GetType() { return m_nType; }
    void SetType(std::int32_t v) { m_nType = v; }
    std::string GetComment() { return m_strComment; }
    void SetComment(const std::string& v) { m_strComment = v; }
    double GetRadBalloon() { return m_dRadBalloon; }
    void SetRadBalloon(double v) { m_dRadBalloon = v; }
    // The element count, or -8 for anything but a point object.
    std::int32_t SetFirstElem(std::int32_t nIndex, platform::com::IDispatch* dspPoint);

protected:
    std::int32_t ReadRefElem(platform::com::IDispatch* dsp, DtElement* out) override;
    std::int32_t MakeDim() override;

private:
    // The element point as "X %s, Y %s" with the setting's number rule.
    std::string Coordinates() const;

    int m_nType = 2;
    std::string m_strComment;
    double m_dRadBalloon = -1.0;
};
