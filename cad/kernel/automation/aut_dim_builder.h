// Dimension builder objects: a client gives a builder a figure, settings and reference
// geometry, builds the kernel dimension and writes it into an element database.
//
// Results of the long-valued members: 0 success (Build), a count or a record number where
// stated, -1 bad index, -7 the kernel dimension could not be made (or a reference is
// degenerate), -8 references missing or of the wrong kind, -9 no figure.
//
// Lifetimes: a builder holds a reference on the figure object it was given and watches
// its figure: once the figure is deleted (the figure manager may do so while the object
// lives) the builder lets its dimension go and answers as one without a figure. The built dimension is shared with the text objects handed out
// for its parts; a text object whose dimension was rebuilt or destroyed gives its failure
// values.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cad/kernel/automation/aut_object.h"
#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/figure/qo_dim_info.h"

class CQoDimension;
class CQoDimText;
class CQoFig;

class CAutQoDimBase : public CAutQoObject {
    VT_DECLARE_DYNAMIC(CAutQoDimBase)

public:
    static constexpr std::int32_t kBadIndex = -1;
    static constexpr std::int32_t kMakeFailed = -7;
    static constexpr std::int32_t kNoReference = -8;
    static constexpr std::int32_t kNoFigure = -9;

    std::int32_t GetLayNo() { return m_nLayNo; }
    void SetLayNo(std::int32_t layNo) { m_nLayNo = layNo; }
    platform::com::IDispatch* GetDimInfo();
    bool SetDimInfo(platform::com::IDispatch* dspDimInfo);
    bool SetFig(platform::com::IDispatch* dspFig, std::int32_t bResetDiminfo);
    std::int32_t SetRefElem(std::int32_t nIndex, platform::com::IDispatch* dspElem);
    std::int32_t SetRefPoint(std::int32_t nIndex, platform::com::IDispatch* dspPoint);
    std::int32_t Build();
    std::int32_t Write(std::int32_t nDtbNo);
    platform::com::IDispatch* GetDimText(std::int32_t nIndex);

    DimInfo& Info() { return m_Info; }
    CQoDimension* GetDim() const { return m_pDim.get(); }
    // The figure while it lives, else null (and the dimension built on it is let go).
    CQoFig* Fig();

protected:
    CAutQoDimBase() = default;
    ~CAutQoDimBase() override;

    // The reference element of a client object: 0 when accepted, else the result code.
    virtual std::int32_t ReadRefElem(platform::com::IDispatch* dspElem, DtElement* out) = 0;
    // Makes Dim from the references; the result of Build.
    virtual std::int32_t MakeDim() = 0;
    // Runs after every edit of the reference points.
    virtual void OnRefPointsChanged() {}

    // The index rule of the reference lists: -3 count, -2 clear, -1 append, other
    // negatives -1, else set (growing the list with zero entries).
    template <class T>
    static std::int32_t EditList(std::vector<T>* list, std::int32_t index, const T& value) {
        if (index == -3) return static_cast<std::int32_t>(list->size());
        if (index == -2) {
            list->clear();
            return 0;
        }
        if (index == -1) {
            list->push_back(value);
        } else if (index < 0) {
            return kBadIndex;
        } else {
            if (static_cast<std::size_t>(index) >= list->size()) list->resize(index + 1, T{});
            (*list)[index] = value;
        }
        return static_cast<std::int32_t>(list->size());
    }
    // The paper scale of the layer the dimension is written to.
    DPoint PaperScale();
    // Takes a freshly made dimension: initialised with the figure, marked a modified
    // dimension node.
    template <class D>
    D* NewDim(bool markDimension = true) {
        auto* dim = new D();
        Adopt(dim, markDimension);
        return dim;
    }
    void Adopt(CQoDimension* dim, bool markDimension);
    void DestroyDim() { m_pDim.reset(); }
    // 0 when made; otherwise the dimension is destroyed and the result is -7.
    std::int32_t Made(int result);

    DimInfo m_Info{};
    std::int32_t m_nLayNo = -1;
    std::vector<DtElement> m_RefElems;
    std::vector<DPoint> m_RefPoints;
    std::shared_ptr<CQoDimension> m_pDim;

private:
    CAutQoFigRef m_Fig;
    std::shared_ptr<CQoFig> m_pKeepFig;
};

// Dispinterface IAutQoDimLSerial: a serial linear dimension over points and lines.
class CAutQoDimLSerial : public CAutQoDimBase {
    VT_DECLARE_AUTOMATION(CAutQoDimLSerial)

public:
    double GetExtSlant() { return m_dExtSlant; }
    // Only values strictly between -90 and 90 are taken.
    void SetExtSlant(double slant);
    double GetDimAngle() { return m_dDimAngle; }
    void SetDimAngle(double angle) { m_dDimAngle = angle; }
    bool GetParallel() { return m_bParallel != 0; }
    void SetParallel(bool v) { m_bParallel = v ? 1 : 0; }
    std::int32_t GetExtDLine() { return m_nExtDLine; }
    void SetExtDLine(std::int32_t v) { m_nExtDLine = v; }
    bool GetDrawPointFree() { return m_bDrawPointFree != 0; }
    void SetDrawPointFree(bool v) { m_bDrawPointFree = v ? 1 : 0; }

protected:
    std::int32_t ReadRefElem(platform::com::IDispatch* dspElem, DtElement* out) override;
    std::int32_t MakeDim() override;

private:
    void ExtendToPoint(const DPoint& point, int code);

    double m_dExtSlant = 0.0;
    double m_dDimAngle = 0.0;
    int m_bParallel = 0;
    int m_nExtDLine = 2;
    int m_bDrawPointFree = 0;
};

// Dispinterface IAutQoDimALSerial: a serial angular dimension about a center.
class CAutQoDimALSerial : public CAutQoDimBase {
    VT_DECLARE_AUTOMATION(CAutQoDimALSerial)

public:
    bool GetDrawPointFree() { return m_bDrawPointFree != 0; }
    void SetDrawPointFree(bool v) { m_bDrawPointFree = v ? 1 : 0; }
    bool SetCenterPoint(platform::com::IDispatch* dspCenterPoint);
    platform::com::IDispatch* GetCenterPoint();

protected:
    std::int32_t ReadRefElem(platform::com::IDispatch* dspElem, DtElement* out) override;
    std::int32_t MakeDim() override;

private:
    void ExtendToPoint(const DPoint& point, int code);

    int m_bCenter = 0;
    DPoint m_Center{0.0, 0.0};
    int m_bDrawPointFree = 0;
};

// Dispinterface IAutQoDimElem: the dimension of one line, circle or arc.
class CAutQoDimElem : public CAutQoDimBase {
    VT_DECLARE_AUTOMATION(CAutQoDimElem)

protected:
    std::int32_t ReadRefElem(platform::com::IDispatch* dspElem, DtElement* out) override;
    std::int32_t MakeDim() override;
};

// Dispinterface IAutQoDimProg: a progressive dimension from an origin.
class CAutQoDimProg : public CAutQoDimBase {
    VT_DECLARE_AUTOMATION(CAutQoDimProg)

public:
    double GetDimAngle() { return m_dDimAngle; }
    void SetDimAngle(double angle) { m_dDimAngle = angle; }

protected:
    std::int32_t ReadRefElem(platform::com::IDispatch* dspElem, DtElement* out) override;
    std::int32_t MakeDim() override;

private:
    double m_dDimAngle = 0.0;
    double m_dExtAngle = 90.0;
};

// Dispinterface IAutQoDimText: a text part of a built dimension, handed out only by
// GetDimText. Without its part (never given, or the dimension was rebuilt or destroyed)
// gets read empty and edits fail.
class CAutQoDimText : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoDimText)

public:
    CAutQoDimText() = default;
    CAutQoDimText(CAutQoDimBase* builder, std::weak_ptr<CQoDimension> dim, CQoDimText* text)
        : m_pBuilder(builder), m_pDim(std::move(dim)), m_pText(text) {}

    std::string GetPrefix();
    void SetPrefix(const std::string& text);
    std::string GetSuffix();
    void SetSuffix(const std::string& text);
    bool Update();
    bool UpdateEx(std::int32_t flags);

private:
    CQoDimText* Text() const;

    // Held alive by this object; null for an object that was never given a part.
    CAutQoDimBase* m_pBuilder = nullptr;
    std::weak_ptr<CQoDimension> m_pDim;
    CQoDimText* m_pText = nullptr;
};

namespace dim_builder {

// The direction from one point to another, in degrees.
double Direction(const DPoint& from, const DPoint& to);

// Reference objects as the builders take them: a point (kind 0), line (1) or arc (2)
// object's value as an element; false for any other argument.
bool RefPoint(platform::com::IDispatch* dsp, DtElement* out);
bool RefLine(platform::com::IDispatch* dsp, DtElement* out);
bool RefArc(platform::com::IDispatch* dsp, DtElement* out);

}  // namespace dim_builder
