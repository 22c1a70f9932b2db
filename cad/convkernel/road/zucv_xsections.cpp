/*
 * Keeps named sets of cross sections and moves them to and from the XSectionsData section of the
 * route file. The list owns its sets, and each set owns its cross data, stored under a hash that
 * occurs once per set. Loading runs from the list through Add to the set's SetValue, which reads
 * the section elements; saving runs the other way through GetValue. Edits are announced through
 * the event subject that list, sets and data share.
 */
#include "cad/convkernel/road/zucv_xsections.h"

#include <cstdlib>

#include "cad/convkernel/road/zucv_rosen_setting.h"
#include "cad/convkernel/road/zucv_rosen_xml_document.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

// The link is saved as a signed number, and the cast undoes that: hash 4294967295 is written as -1
// and comes back as 4294967295. Text without a leading number gives 0.
std::uint32_t HashOf(const CString& text) { return static_cast<std::uint32_t>(std::strtol(text, nullptr, 10)); }

// Millimetres as metres rounded to eight decimals, consecutive equal points merged.
CDtPolyLine MetrePolyline(const CDPointArray* points) {
    CDtPolyLine line;
    if (points == nullptr) return line;
    for (int i = 0; i < points->GetCount(); ++i) {
        const DPoint p = points->GetAt(i);
        const DPoint m{CQoNumString::DoubleRounds(p.x / 1000.0, 8), CQoNumString::DoubleRounds(p.y / 1000.0, 8)};
        line.AddPoint(&m);
    }
    // Rounding comes first, so points that differ only beyond the eighth decimal are equal by now:
    // 1000.000001 and 1000.000002 mm both became 1.0 m and merge into one.
    CQoErrorDist tolerance(1e-9);
    line.Normalize();
    return line;
}

void FillSide(CZuCvCrossItemArray* side, const CDtPolyLine& line) {
    side->DeleteAll();
    CDPointArray points;
    for (int i = 0; i < line.GetCount(); ++i) {
        DPoint p;
        line.GetPoint(i, &p);
        points.Add(p);
    }
    side->SetValue(points);
}

}  // namespace

// ---- One set ----

CZuCvCrossDataArray::CZuCvCrossDataArray(CMVCEventSubject* subject, const char* name)
    : CMVCEventSubjectNotifier(subject), m_pEventSubject(subject), m_name(name != nullptr ? name : "") {
    // The array owns its entries: removing one, or all, also deletes the cross data.
    m_aryCrossData.SetAutoDelete(1);
}

CZuCvCrossDataArray::CZuCvCrossDataArray(const CZuCvCrossDataArray& other, CMVCEventSubject* subject)
    : CMVCEventSubjectNotifier(subject), m_pEventSubject(subject) {
    // Has to be set before the assignment, which already fills the array with owned copies.
    m_aryCrossData.SetAutoDelete(1);
    *this = other;
}

CZuCvCrossDataArray& CZuCvCrossDataArray::operator=(const CZuCvCrossDataArray& other) {
    // Without this test a self-assignment would delete its own source in RemoveAll.
    if (this == &other) return *this;
    m_aryCrossData.RemoveAll();
    // Keys and entries run in the same order, so keys[i] belongs to GetAt(i). The copies report to
    // this set's subject, not to that of the other set.
    const std::vector<std::uint32_t> keys = other.m_aryCrossData.GetKeys();
    for (int i = 0; i < other.GetCount(); ++i)
        m_aryCrossData.Add(new CZuCvCrossData(*other.m_aryCrossData.GetAt(i), m_pEventSubject), keys[i]);
    m_name = other.m_name;
    return *this;
}

// An index out of range gives 0, which cannot be told from an entry stored under hash 0.
std::uint32_t CZuCvCrossDataArray::GetHashAt(int index) const {
    return index >= 0 && index < GetCount() ? m_aryCrossData.GetKey(index) : 0;
}

CZuCvCrossData* CZuCvCrossDataArray::GetCrossDataAt(int index) const {
    return index >= 0 && index < GetCount() ? m_aryCrossData.GetAt(index) : nullptr;
}

int CZuCvCrossDataArray::IsExistCrossData(std::uint32_t hash) const { return m_aryCrossData.GetIndex(hash) >= 0 ? 1 : 0; }

CZuCvCrossData* CZuCvCrossDataArray::GetCrossData(std::uint32_t hash) const {
    const int index = m_aryCrossData.GetIndex(hash);
    return index >= 0 ? m_aryCrossData.GetAt(index) : nullptr;
}

CZuCvCrossData* CZuCvCrossDataArray::Add(std::uint32_t hash) {
    // A second entry under one hash would leave the first without a key.
    if (IsExistCrossData(hash)) return nullptr;
    CZuCvCrossData* data = new CZuCvCrossData(m_pEventSubject);
    m_aryCrossData.Add(data, hash);
    return data;
}

int CZuCvCrossDataArray::Copy(std::uint32_t source, std::uint32_t target) {
    const CZuCvCrossData* from = GetCrossData(source);
    // An existing target is never overwritten; 0 tells the caller that nothing was copied.
    if (from == nullptr || IsExistCrossData(target)) return 0;
    m_aryCrossData.Add(new CZuCvCrossData(*from, nullptr), target);
    return 1;
}

void CZuCvCrossDataArray::ChangeHashValue(std::uint32_t oldHash, std::uint32_t newHash) {
    const int index = m_aryCrossData.GetIndex(oldHash);
    // Also covers equal old and new hashes, where nothing has to change.
    if (index < 0 || IsExistCrossData(newHash)) return;
    CZuCvCrossData* data = m_aryCrossData.GetAt(index);
    // Auto-delete is off while the entry is taken out, or RemoveAt would delete the data that is
    // put back under the new hash. The entry keeps its position.
    m_aryCrossData.SetAutoDelete(0);
    m_aryCrossData.RemoveAt(index);
    m_aryCrossData.SetAutoDelete(1);
    m_aryCrossData.InsertAt(index, data, newHash);
}

void CZuCvCrossDataArray::Delete(std::uint32_t hash) {
    const int index = m_aryCrossData.GetIndex(hash);
    if (index >= 0) m_aryCrossData.RemoveAt(index);
}

int CZuCvCrossDataArray::RemoveNonRefIDData(const CDWordArray& ids) {
    // No referenced id at all means that every entry is unused.
    if (ids.GetSize() == 0) {
        m_aryCrossData.RemoveAll();
        return 1;
    }
    const std::vector<std::uint32_t> keys = m_aryCrossData.GetKeys();
    // Runs backwards so that a removal does not shift the entries still to be visited and keys[i]
    // keeps matching them. With keys 5, 7, 9 and the id 7, entry 2 goes, entry 1 stays and entry 0
    // goes.
    for (int i = GetCount() - 1; i >= 0; --i) {
        bool referred = false;
        for (int j = 0; j < ids.GetSize() && !referred; ++j) referred = ids[j] == keys[i];
        if (!referred) m_aryCrossData.RemoveAt(i);
    }
    return 1;
}

void CZuCvCrossDataArray::MakeCrossData(const ZuCvCrossData3DInfo& info) {
    CZuCvCrossData* data = GetCrossData(info.hash);
    if (data != nullptr) {
        // Both sides are emptied because the loops below append. In the other branch Add cannot
        // fail, as the hash was just found to be free.
        data->GetLeftCrossData()->DeleteAll();
        data->GetRightCrossData()->DeleteAll();
    } else {
        data = Add(info.hash);
    }
    CQoNumString height(3, 3, 0);
    // Millimetres become metres with three decimals: 12345.6 gives 12.346.
    height.SetNum(CQoNumString::DoubleRounds(info.centre.z / 1000.0, 3));
    data->SetGLHeight(height);
    for (int i = 0; i < info.left.GetCount(); ++i) data->GetLeftCrossData()->Add(info.left.GetAt(i), info.centre);
    for (int i = 0; i < info.right.GetCount(); ++i) data->GetRightCrossData()->Add(info.right.GetAt(i), info.centre);
    OnZuCvSubjectEvent(10, 0);
}

// Replaces the sides of one section from plain point lists in millimetres. All checks come before
// the set is touched, so a result of 0 leaves it unchanged.
int CZuCvCrossDataArray::MakeCrossData(std::uint32_t hash, const CDPointArray* left, const CDPointArray* right) {
    const CDtPolyLine l = MetrePolyline(left);
    const CDtPolyLine r = MetrePolyline(right);
    DPoint lf{0, 0};
    DPoint rf{0, 0};
    if (l.GetCount() > 0 && r.GetCount() > 0) {
        l.GetPoint(0, &lf);
        r.GetPoint(0, &rf);
        // Two sides must start at the same centre point. Exact comparison works because both were
        // rounded to eight decimals.
        if (lf.x != rf.x || lf.y != rf.y) return 0;
    }
    // Counted after merging, so a side whose points all coincide has one point left and does not
    // count as a line. One usable side is enough.
    if (l.GetCount() < 2 && r.GetCount() < 2) return 0;
    DPoint first;
    (l.GetCount() >= 2 ? l : r).GetPoint(0, &first);
    CQoNumString height(8, 8, 0);
    // The y of the centre point is the ground height, taken from a side that has at least two
    // points.
    height.SetNum(first.y);
    CZuCvCrossData* data = GetCrossData(hash);
    if (data == nullptr) data = Add(hash);
    data->SetGLHeight(height);
    // A null list leaves that side as it was, while an empty list clears it.
    if (left != nullptr) FillSide(data->GetLeftCrossData(), l);
    if (right != nullptr) FillSide(data->GetRightCrossData(), r);
    OnZuCvSubjectEvent(10, 0);
    return 1;
}

void CZuCvCrossDataArray::GetValue(CZuXmlNode& sets) const {
    CZuXmlNode set = sets.AddChildNode("XSections");
    set.SetAttr("name", m_name);
    const std::vector<std::uint32_t> keys = m_aryCrossData.GetKeys();
    for (int i = 0; i < GetCount(); ++i) {
        const CZuCvCrossData* data = m_aryCrossData.GetAt(i);
        CZuXmlNode section = set.AddChildNode("XSection");
        CString link;
        link.Format("%d", static_cast<int>(keys[i]));
        section.SetAttr("link", link);
        CZuXmlNode centre = section.AddChildNode("ComposedPnt");
        centre.SetAttr("location", "Center");
        centre.SetValue(data->GetRealGLHeight());
        // The offset element is written only when there is one, so a missing element on loading
        // means no offset was set.
        if (!data->GetCLOffset().IsEmpty()) {
            CZuXmlNode offset = section.AddChildNode("ComposedPnt");
            offset.SetAttr("location", "Offset");
            offset.SetValue(data->GetCLOffset());
        }
        for (int j = 0; j < data->GetLeftCrossData()->GetCount(); ++j)
            data->GetLeftCrossData()->GetAt(j)->GetValue(section, "Left");
        for (int j = 0; j < data->GetRightCrossData()->GetCount(); ++j)
            data->GetRightCrossData()->GetAt(j)->GetValue(section, "Right");
    }
}

void CZuCvCrossDataArray::SetValue(const CZuXmlNode& set) {
    // The set is replaced, not extended. Its name is not read here; LoadXML passes it to Add
    // beforehand.
    m_aryCrossData.RemoveAll();
    ZuCvForEachChild(set, [&](const CString&, const CZuXmlNode& section) {
        CString link;
        // A section without a link has no hash to be stored under and is skipped, as is a point
        // without a location below.
        if (!section.GetAttr("link", link)) return;
        // A link that two sections share keeps the first one's cross data.
        CZuCvCrossData* data = Add(HashOf(link));
        if (data == nullptr) return;
        ZuCvForEachChild(section, [&](const CString&, const CZuXmlNode& point) {
            CString location;
            if (!point.GetAttr("location", location)) return;
            if (location == "Center") {
                data->SetGLHeight(point.GetValue());
            } else if (location == "Offset") {
                data->SetCLOffset(point.GetValue());
            } else if (location == "Left") {
                data->GetLeftCrossData()->SetValue(point);
            } else if (location == "Right") {
                data->GetRightCrossData()->SetValue(point);
            }
        });
    });
}

// ---- The list of sets ----

CZuCvXSections::CZuCvXSections(CMVCEventSubject* subject) : CMVCEventSubjectNotifier(subject), m_pEventSubject(subject) {}

CZuCvXSections::~CZuCvXSections() { DeleteAll(); }

CZuCvCrossDataArray* CZuCvXSections::GetAt(int index) const {
    return index >= 0 && index < GetCount() ? m_sets[index] : nullptr;
}

CString CZuCvXSections::GetXSectionName(int index) const {
    const CZuCvCrossDataArray* set = GetAt(index);
    return set != nullptr ? set->GetCrossName() : CString();
}

void CZuCvXSections::SetXSectionName(int index, const char* name) {
    CZuCvCrossDataArray* set = GetAt(index);
    if (set == nullptr) return;
    set->SetCrossName(name);
    OnZuCvSubjectEvent(9, 0);
}

int CZuCvXSections::Add(const char* name) {
    m_sets.push_back(new CZuCvCrossDataArray(m_pEventSubject, name));
    const int index = GetCount() - 1;
    // Listeners get the index of the new set, which is still empty at this moment.
    OnZuCvSubjectEvent(7, index);
    return index;
}

int CZuCvXSections::Append(const CZuCvXSections& other) {
    // 0 means there was nothing to append. The copies report to this list's subject, and no event
    // is raised for them.
    if (other.GetCount() == 0) return 0;
    for (const CZuCvCrossDataArray* set : other.m_sets) m_sets.push_back(new CZuCvCrossDataArray(*set, m_pEventSubject));
    return 1;
}

void CZuCvXSections::Delete(int index) {
    if (index < 0 || index >= GetCount()) return;
    delete m_sets[index];
    m_sets.erase(m_sets.begin() + index);
    // Raised after the slot is gone, so the index tells where the set was, and sets behind it have
    // already moved down by one.
    OnZuCvSubjectEvent(8, index);
}

void CZuCvXSections::DeleteAll() {
    for (CZuCvCrossDataArray* set : m_sets) delete set;
    m_sets.clear();
}

int CZuCvXSections::SaveXML(const char* path) const {
    CZuCvRosenXmlDocument* document = GetZuCvRosenXmlDocument();
    if (!ZuCvRosenBeginSave(*document, path)) return 0;
    CZuXmlNode root = ZuCvRosenRoot(*document);
    CZuCvRosenXmlDocument::SetRosenVersion(root);
    CZuXmlNode section = ZuCvRosenSection(root, "XSectionsData");
    for (const CZuCvCrossDataArray* set : m_sets) {
        // Sets without sections are left out of the file, so they do not come back on loading.
        if (set->GetCount() > 0) set->GetValue(section);
    }
    return document->SaveArchive(path);
}

// Adds the file's sets to those already present, so a caller that wants only the file's content
// must call DeleteAll first. Returns 0 when the file, its version or the XSectionsData section is
// missing, but 1 when that section merely holds no sets.
int CZuCvXSections::LoadXML(const char* path) {
    CZuCvRosenXmlDocument* document = GetZuCvRosenXmlDocument();
    if (!document->LoadArchive(path, 0) || !document->HasRosenVersion()) return 0;
    const CZuXmlNode root = document->GetChildNode(0);
    if (!root.IsExistNode("XSectionsData")) return 0;
    const CZuXmlNode sets = root.GetNode("XSectionsData");
    if (!sets.IsExistNode("XSections")) return 1;
    ZuCvForEachChild(sets, [&](const CString&, const CZuXmlNode& set) {
        CString name;
        if (!set.GetAttr("name", name)) return;
        // Add returns the index of the set it just appended, so GetAt finds it and the set is
        // filled in place.
        GetAt(Add(name))->SetValue(set);
    });
    return 1;
}

int CZuCvXSections::LoadActivePath() {
    const CQoPathString active = CZuCvRosenFileCtrl::Instance()->GetActivePath();
    return active.IsFileExist() ? LoadXML(active) : 0;
}

int CZuCvXSections::SaveActivePath() const {
    const CQoPathString active = CZuCvRosenFileCtrl::Instance()->GetActivePath();
    // Only an empty path is refused here; unlike loading, saving does not ask whether the file
    // exists.
    return active.IsEmpty() ? 0 : SaveXML(active);
}

int CZuCvXSections::RemoveNonRefIDData(const char* path) {
    // A null path stands for the active route file.
    const CQoPathString file(path != nullptr ? CQoPathString(path) : CZuCvRosenFileCtrl::Instance()->GetActivePath());
    if (!file.IsFileExist()) return 0;
    CZuCvRosenXmlDocument* document = GetZuCvRosenXmlDocument();
    if (!document->LoadArchive(file, 0)) return 0;
    CDWordArray ids;
    document->GetStationIDList(ids);
    // The ids come from the file, but only the sets in memory are thinned out; nothing is saved
    // here. If the file lists no stations, each set ends up empty.
    for (CZuCvCrossDataArray* set : m_sets) set->RemoveNonRefIDData(ids);
    return 1;
}
