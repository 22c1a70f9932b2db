// A road's centre line as a pair of alignments: the horizontal alignment (the plan
// course as a chain of straight segments) and the vertical alignment (named profiles,
// each a list of grade points: distance along the course, height). In memory everything
// is in millimetres; the route file holds metres with six decimals, in the sections
// "HorizontalAlignment" and "VerticalAlignment" of the route XML document.
//
// Saving replaces only its own section of the route file; an existing file that cannot
// be read is not replaced (0), so its other sections are never lost.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/convkernel/model/zucv_dt3d.h"
#include "cad/convkernel/xmlzip/xml_document.h"
#include "cad/kernel/calc/records.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

struct HorElem {
    std::int32_t kind = 0;  // always 0, a straight segment
    DPoint start{0.0, 0.0};
    DPoint end{0.0, 0.0};
};

struct VerElem {
    std::int32_t kind = 0;  // always 0, a grade point
    DPoint point{0.0, 0.0};  // x: distance along the course, y: height
};

class CZuCvHorizontalAlignment : public CObject {
public:
    int AddElem(const HorElem& elem);
    int AddElem(const DtLine& line);
    int GetCount() const { return static_cast<int>(m_elems.size()); }
    const HorElem* GetElem(int index) const;
    HorElem* GetElem(int index);
    int GetElem(int index, HorElem& out) const;
    void DeleteElem(int index);
    void DeleteAll() { m_elems.clear(); }

    int SaveXML(const char* path) const;
    int LoadXML(const char* path);

private:
    int LoadLineFromXML(const CZuXmlNode& line);

    std::vector<HorElem> m_elems;
};

class CZuCvVertProfAlignment : public CObject {
public:
    // A null name gives "新規縦断".
    explicit CZuCvVertProfAlignment(const char* name = nullptr);
    CZuCvVertProfAlignment(const CZuCvVertProfAlignment& other);
    CZuCvVertProfAlignment& operator=(const CZuCvVertProfAlignment& other);

    const CString& GetName() const { return m_name; }
    void SetName(const char* name) { m_name = name != nullptr ? name : ""; }
    int AddElem(const VerElem& elem);
    int AddElem(const DPoint& point);
    int GetCount() const { return static_cast<int>(m_elems.size()); }
    const VerElem* GetElem(int index) const;
    VerElem* GetElem(int index);
    int GetElem(int index, VerElem& out) const;
    void DeleteElem(int index);
    void DeleteAll() { m_elems.clear(); }

    // Writes the profile into the node ("Name" and one "PVI" per grade point): 1.
    int GetNode(CZuXmlNode& node) const;
    // Reads it from one: 0 at the first grade point that is not two numbers (the points
    // before it stay), else 1.
    int SetNode(const CZuXmlNode& node);

private:
    CString m_name;
    std::vector<VerElem> m_elems;
};

class CZuCvVerticalAlignment : public CObject {
public:
    CZuCvVerticalAlignment() = default;
    ~CZuCvVerticalAlignment() override;
    CZuCvVerticalAlignment(const CZuCvVerticalAlignment&) = delete;
    CZuCvVerticalAlignment& operator=(const CZuCvVerticalAlignment&) = delete;

    int AddProfAlign();
    int AddProfAlign(const CZuCvVertProfAlignment& profile);
    int GetProfAlignCount() const { return static_cast<int>(m_profiles.size()); }
    // An index outside the list raises CInvalidArgException.
    const CZuCvVertProfAlignment& GetProfAlign(int index) const;
    CZuCvVertProfAlignment& GetProfAlignRef(int index);
    void DeleteProfAlign(int index);
    void DeleteAllProfAlign();

    int SaveXML(const char* path) const;
    int LoadXML(const char* path);

private:
    std::vector<CZuCvVertProfAlignment*> m_profiles;
};

class CZuCvAlignment : public CObject {
public:
    const CZuCvHorizontalAlignment& GetHorizontalAlignment() const { return m_horizontal; }
    CZuCvHorizontalAlignment& GetHorizontalAlignmentRef() { return m_horizontal; }
    const CZuCvVerticalAlignment& GetVerticalAlignment() const { return m_vertical; }
    CZuCvVerticalAlignment& GetVerticalAlignmentRef() { return m_vertical; }

    // The vertical alignment only after the horizontal one succeeded; 1 when both did.
    int SaveXML(const char* path) const;
    int LoadXML(const char* path);
    // Both alignments from a 3D polyline (mm): one segment per pair of points and one
    // profile whose distances are the cumulative plan lengths and heights the Z values.
    void SetAlignment(const CZuCvDtPoint3DArray& points);

private:
    CZuCvHorizontalAlignment m_horizontal;
    CZuCvVerticalAlignment m_vertical;
};

// Two numbers separated by blanks ("12.345000 -3.500000"): 1 with both, else 0.
int ZuCvParseTwoNumbers(const char* text, double& first, double& second);
// Two numbers with exactly six decimals and one blank between them.
CString ZuCvSixDecimalsPair(double first, double second);
