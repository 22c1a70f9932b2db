/*
 * Builds a road course from a 3D polyline and moves it to and from two sections of a route
 * archive. A save prepares the document, writes the version, fills its section from the lists in
 * order and stores the archive. A load clears the old content as soon as the file is known to
 * exist, then rebuilds the lists from the child nodes, so a later failure leaves them empty or
 * partly filled. Both directions share one number parser and one formatter, and the change between
 * millimetres and metres is made where these are called.
 */
#include "cad/convkernel/road/zucv_alignment.h"

#include <cmath>
#include <cstdlib>

#include "cad/convkernel/road/zucv_rosen_xml_document.h"
#include "cad/kernel/util/num_string.h"
#include "cad/kernel/util/path_string.h"
#include "platform/mfc/exceptions.h"

namespace {

constexpr double kMetre = 1000.0;  // millimetres in memory, metres in the file
constexpr char kNewProfileName[] = "新規縦断";

}  // namespace

// strtod skips leading blanks and leaves end at its start when it finds no number, which is how a
// missing value is noticed. For "2" the first call gives 2 and the second finds nothing, so the
// result is 0. The outputs are written after both calls succeeded, so a failure leaves the
// caller's values alone. Text after the second number is ignored.
int ZuCvParseTwoNumbers(const char* text, double& first, double& second) {
    if (text == nullptr) return 0;
    char* end = nullptr;
    const double a = std::strtod(text, &end);
    if (end == text) return 0;
    const char* rest = end;
    const double b = std::strtod(rest, &end);
    if (end == rest) return 0;
    first = a;
    second = b;
    return 1;
}

// The callers pass metres, so the sixth decimal stands for a thousandth of a millimetre.
CString ZuCvSixDecimalsPair(double first, double second) {
    CQoNumString a(6, 6, 0);
    a.SetNum(first);
    CQoNumString b(6, 6, 0);
    b.SetNum(second);
    return a + " " + b;
}

// ---- Horizontal alignment ----

int CZuCvHorizontalAlignment::AddElem(const HorElem& elem) {
    m_elems.push_back(elem);
    return GetCount() - 1;
}

int CZuCvHorizontalAlignment::AddElem(const DtLine& line) {
    HorElem elem;
    elem.start = line.Start;
    elem.end = line.End;
    return AddElem(elem);
}

// The pointer leads into the vector's own storage: adding or deleting an element can make it
// invalid.
const HorElem* CZuCvHorizontalAlignment::GetElem(int index) const {
    return index >= 0 && index < GetCount() ? &m_elems[index] : nullptr;
}

HorElem* CZuCvHorizontalAlignment::GetElem(int index) {
    return index >= 0 && index < GetCount() ? &m_elems[index] : nullptr;
}

int CZuCvHorizontalAlignment::GetElem(int index, HorElem& out) const {
    const HorElem* elem = GetElem(index);
    if (elem == nullptr) return 0;
    out = *elem;
    return 1;
}

// An index outside the list is ignored. Elements behind the deleted one move down by one.
void CZuCvHorizontalAlignment::DeleteElem(int index) {
    if (index >= 0 && index < GetCount()) m_elems.erase(m_elems.begin() + index);
}

int CZuCvHorizontalAlignment::SaveXML(const char* path) const {
    CZuCvRosenXmlDocument* document = GetZuCvRosenXmlDocument();
    // Has to come before the tree is touched: it gives 0 for an existing file that cannot be read,
    // and nothing is written then.
    if (!ZuCvRosenBeginSave(*document, path)) return 0;
    CZuXmlNode root = ZuCvRosenRoot(*document);
    CZuCvRosenXmlDocument::SetRosenVersion(root);
    CZuXmlNode section = ZuCvRosenSection(root, "HorizontalAlignment");
    for (const HorElem& elem : m_elems) {
        CZuXmlNode line = section.AddChildNode("Line");
        line.AddChildNode("Start").SetValue(ZuCvSixDecimalsPair(elem.start.x / kMetre, elem.start.y / kMetre));
        line.AddChildNode("End").SetValue(ZuCvSixDecimalsPair(elem.end.x / kMetre, elem.end.y / kMetre));
    }
    return document->SaveArchive(path);
}

int CZuCvHorizontalAlignment::LoadLineFromXML(const CZuXmlNode& line) {
    // NaN marks a coordinate as not read yet, since 0 is a valid coordinate.
    const double nan = std::nan("");
    DPoint start{nan, nan};
    DPoint end{nan, nan};
    ZuCvForEachChild(line, [&](const CString& name, const CZuXmlNode& child) {
        DPoint* target = name.CompareNoCase("Start") == 0 ? &start : name.CompareNoCase("End") == 0 ? &end : nullptr;
        if (target == nullptr) return;
        double x = nan;
        double y = nan;
        // With a repeated Start or End the last readable one counts, because an unreadable one
        // leaves the target as it was.
        if (ZuCvParseTwoNumbers(child.GetValue(), x, y)) *target = DPoint{x, y};
    });
    if (std::isnan(start.x) || std::isnan(start.y) || std::isnan(end.x) || std::isnan(end.y)) return 0;
    AddElem(DtLine{{start.x * kMetre, start.y * kMetre}, {end.x * kMetre, end.y * kMetre}});
    return 1;
}

int CZuCvHorizontalAlignment::LoadXML(const char* path) {
    if (!CQoPathString(path).IsFileExist()) return 0;
    // Placed after the file check, so a missing file keeps the present segments, while an
    // unreadable archive or a missing section leaves the list empty.
    DeleteAll();
    CZuCvRosenXmlDocument* document = GetZuCvRosenXmlDocument();
    if (!document->LoadArchive(path, 0) || !document->HasRosenVersion()) return 0;
    const CZuXmlNode root = document->GetChildNode(0);
    if (!root.IsExistNode("HorizontalAlignment")) return 0;
    int result = 1;
    ZuCvForEachChild(root.GetNode("HorizontalAlignment"), [&](const CString& name, const CZuXmlNode& line) {
        if (name.CompareNoCase("Line") != 0) return;
        // A bad line makes the result 0 but does not end the walk: the good lines before and after
        // it are still added.
        if (!LoadLineFromXML(line)) result = 0;
    });
    return result;
}

// ---- Vertical profile ----

CZuCvVertProfAlignment::CZuCvVertProfAlignment(const char* name) : m_name(name != nullptr ? name : kNewProfileName) {}

// The base is default-constructed; the copy takes over the name and its own set of grade points.
CZuCvVertProfAlignment::CZuCvVertProfAlignment(const CZuCvVertProfAlignment& other)
    : CObject(), m_name(other.m_name), m_elems(other.m_elems) {}

CZuCvVertProfAlignment& CZuCvVertProfAlignment::operator=(const CZuCvVertProfAlignment& other) {
    m_name = other.m_name;
    m_elems = other.m_elems;
    return *this;
}

int CZuCvVertProfAlignment::AddElem(const VerElem& elem) {
    m_elems.push_back(elem);
    return GetCount() - 1;
}

int CZuCvVertProfAlignment::AddElem(const DPoint& point) {
    VerElem elem;
    elem.point = point;
    return AddElem(elem);
}

// As with the plan segments, the pointer holds until the list is next changed.
const VerElem* CZuCvVertProfAlignment::GetElem(int index) const {
    return index >= 0 && index < GetCount() ? &m_elems[index] : nullptr;
}

VerElem* CZuCvVertProfAlignment::GetElem(int index) {
    return index >= 0 && index < GetCount() ? &m_elems[index] : nullptr;
}

int CZuCvVertProfAlignment::GetElem(int index, VerElem& out) const {
    const VerElem* elem = GetElem(index);
    if (elem == nullptr) return 0;
    out = *elem;
    return 1;
}

void CZuCvVertProfAlignment::DeleteElem(int index) {
    if (index >= 0 && index < GetCount()) m_elems.erase(m_elems.begin() + index);
}

int CZuCvVertProfAlignment::GetNode(CZuXmlNode& node) const {
    node.SetAttr("Name", m_name);
    for (const VerElem& elem : m_elems)
        node.AddChildNode("PVI").SetValue(ZuCvSixDecimalsPair(elem.point.x / kMetre, elem.point.y / kMetre));
    return 1;
}

// The name is replaced but the points are appended to those already there, so a clean read needs a
// new profile, as LoadXML of the vertical alignment supplies.
int CZuCvVertProfAlignment::SetNode(const CZuXmlNode& node) {
    m_name = node.GetAttr("Name");
    int result = 1;
    ZuCvForEachChild(node, [&](const CString& name, const CZuXmlNode& child) {
        // The callback cannot break off the walk, so after the first bad point the remaining
        // children are passed over here.
        if (result == 0 || name.CompareNoCase("PVI") != 0) return;
        double distance = 0.0;
        double height = 0.0;
        if (!ZuCvParseTwoNumbers(child.GetValue(), distance, height)) {
            result = 0;
            return;
        }
        AddElem(DPoint{distance * kMetre, height * kMetre});
    });
    return result;
}

// ---- Vertical alignment ----

CZuCvVerticalAlignment::~CZuCvVerticalAlignment() { DeleteAllProfAlign(); }

int CZuCvVerticalAlignment::AddProfAlign() {
    m_profiles.push_back(new CZuCvVertProfAlignment);
    return GetProfAlignCount() - 1;
}

// Stores a copy on the heap that this object owns; the caller keeps its own profile.
int CZuCvVerticalAlignment::AddProfAlign(const CZuCvVertProfAlignment& profile) {
    m_profiles.push_back(new CZuCvVertProfAlignment(profile));
    return GetProfAlignCount() - 1;
}

const CZuCvVertProfAlignment& CZuCvVerticalAlignment::GetProfAlign(int index) const {
    if (index < 0 || index >= GetProfAlignCount()) throw CInvalidArgException();
    return *m_profiles[index];
}

// The list holds pointers, so the reference stays valid when further profiles are added, until
// this one is deleted.
CZuCvVertProfAlignment& CZuCvVerticalAlignment::GetProfAlignRef(int index) {
    if (index < 0 || index >= GetProfAlignCount()) throw CInvalidArgException();
    return *m_profiles[index];
}

void CZuCvVerticalAlignment::DeleteProfAlign(int index) {
    if (index < 0 || index >= GetProfAlignCount()) return;
    // The profile is freed first, because erase removes just the pointer and would lose it.
    delete m_profiles[index];
    m_profiles.erase(m_profiles.begin() + index);
}

void CZuCvVerticalAlignment::DeleteAllProfAlign() {
    for (CZuCvVertProfAlignment* profile : m_profiles) delete profile;
    m_profiles.clear();
}

int CZuCvVerticalAlignment::SaveXML(const char* path) const {
    CZuCvRosenXmlDocument* document = GetZuCvRosenXmlDocument();
    if (!ZuCvRosenBeginSave(*document, path)) return 0;
    CZuXmlNode root = ZuCvRosenRoot(*document);
    CZuCvRosenXmlDocument::SetRosenVersion(root);
    CZuXmlNode section = ZuCvRosenSection(root, "VerticalAlignment");
    for (const CZuCvVertProfAlignment* profile : m_profiles) {
        CZuXmlNode node = section.AddChildNode("ProfAlign");
        profile->GetNode(node);
    }
    return document->SaveArchive(path);
}

int CZuCvVerticalAlignment::LoadXML(const char* path) {
    if (!CQoPathString(path).IsFileExist()) return 0;
    DeleteAllProfAlign();
    CZuCvRosenXmlDocument* document = GetZuCvRosenXmlDocument();
    if (!document->LoadArchive(path, 0) || !document->HasRosenVersion()) return 0;
    const CZuXmlNode root = document->GetChildNode(0);
    if (!root.IsExistNode("VerticalAlignment")) return 0;
    const CZuXmlNode section = root.GetNode("VerticalAlignment");
    // A section without profiles is a valid empty alignment, unlike a missing section, which gives
    // 0.
    if (!section.IsExistNode("ProfAlign")) return 1;
    int result = 1;
    ZuCvForEachChild(section, [&](const CString&, const CZuXmlNode& node) {
        // The profile joins the list before it is read, so one with a bad point stays with the
        // points read up to there, and the following profiles are still loaded.
        const int index = AddProfAlign();
        if (!m_profiles[index]->SetNode(node)) result = 0;
    });
    return result;
}

// ---- The pair ----

int CZuCvAlignment::SaveXML(const char* path) const {
    // The halves are saved one after the other, so a 0 can come after the horizontal section has
    // already been written.
    if (!m_horizontal.SaveXML(path)) return 0;
    return m_vertical.SaveXML(path) ? 1 : 0;
}

int CZuCvAlignment::LoadXML(const char* path) {
    // One bad line is enough for a 0 here, and then the vertical half is not touched and keeps its
    // earlier profiles.
    if (!m_horizontal.LoadXML(path)) return 0;
    return m_vertical.LoadXML(path) ? 1 : 0;
}

void CZuCvAlignment::SetAlignment(const CZuCvDtPoint3DArray& points) {
    m_horizontal.DeleteAll();
    m_vertical.DeleteAllProfAlign();
    // Created before the point count is checked, so even no points or a single point give one
    // profile, which is empty and has the default name.
    CZuCvVertProfAlignment& profile = m_vertical.GetProfAlignRef(m_vertical.AddProfAlign());
    if (points.GetCount() < 2) return;
    for (int i = 1; i < points.GetCount(); ++i) {
        const DPoint3D a = points.GetAt(i - 1);
        const DPoint3D b = points.GetAt(i);
        m_horizontal.AddElem(DtLine{{a.x, a.y}, {b.x, b.y}});
        // The first pair also supplies the starting grade point at distance 0, so n points give n
        // - 1 segments but n grade points.
        if (profile.GetCount() == 0) profile.AddElem(DPoint{0.0, a.z});
        // The plan length leaves out the height. From (0, 0) over (3000, 4000) to (3000, 10000)
        // the lengths are 5000 and 6000, so the distances become 0, 5000 and 11000. Two points
        // above each other add 0 and share a distance.
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        profile.AddElem(DPoint{profile.GetElem(profile.GetCount() - 1)->point.x + length, b.z});
    }
}
