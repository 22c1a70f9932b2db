/*
 * Holds a structure's plan course and profile in memory, edits them and moves them to and from XML
 * parts. GetValue adds nodes under the root of a part that must already have one. SetValue empties
 * the object first, then tests the part's header and version, then walks the nodes. Both
 * directions share one two-number point text. Plan segments lie by value in a vector, while grade
 * points are heap objects owned by an array keyed by their ids. Of the edits, a height change is
 * the one reported to the event subject.
 */
#include "cad/convkernel/road/zucv_struct_alignment.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "cad/convkernel/base/angle_date_text.h"
#include "cad/convkernel/base/text_conv.h"
#include "cad/convkernel/road/zucv_rosen_xml_document.h"
#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/util/num_string.h"

namespace {

CString SixDecimals(double value) {
    CQoNumString number(6, 6, 0);
    number.SetNum(value);
    return number;
}

// Numbers after the second are ignored. On failure x or y may already be overwritten, so callers
// pass locals and use them after a true result.
bool ReadPair(const CString& text, double& x, double& y) {
    CStringArray parts;
    Split(text, " ", parts);
    if (parts.GetSize() < 2) return false;
    char* end = nullptr;
    x = std::strtod(parts[0], &end);
    // When strtod converts nothing it leaves end at the start of the text, which tells a word from
    // a genuine zero.
    if (end == static_cast<const char*>(parts[0])) return false;
    y = std::strtod(parts[1], &end);
    if (end == static_cast<const char*>(parts[1])) return false;
    // strtod also accepts "nan" and "inf". Refusing them here lets LoadLineFromXML use NaN as its
    // mark for a point not yet read.
    return std::isfinite(x) && std::isfinite(y);
}

CString Pair(const DPoint& p) { return ZuCvStructPointText(p); }

bool Readable(CZuZipXmlDocument& part) { return part.CheckHeaderInfo() && part.IsReadVersion(); }

// An empty function means the system time is used. The static is shared by every profile in the
// process, so a clock that is set stays until it is replaced.
std::function<std::time_t()>& HashClock() {
    static std::function<std::time_t()> clock;
    return clock;
}

// Exact comparison without a tolerance, so points that differ in the last bit count as different.
bool Same(const DPoint& a, const DPoint& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

CString ZuCvStructPointText(const DPoint& p) { return SixDecimals(p.x) + " " + SixDecimals(p.y); }

int ZuCvStructReadPoint(const CString& text, DPoint& out) {
    double x = 0.0;
    double y = 0.0;
    if (!ReadPair(text, x, y)) return 0;
    out = DPoint{x, y};
    return 1;
}

// ---- Horizontal ----

CZuCvStructHorAlignment::CZuCvStructHorAlignment(CMVCEventSubject* subject)
    : CMVCEventSubjectNotifier(subject), m_dBaseDist(std::nan("")) {}

// The notifier base is not assigned: the target takes over the elements and base distance but
// stays with its own subject.
CZuCvStructHorAlignment& CZuCvStructHorAlignment::operator=(const CZuCvStructHorAlignment& other) {
    m_elems = other.m_elems;
    m_dBaseDist = other.m_dBaseDist;
    return *this;
}

int CZuCvStructHorAlignment::AddElem(const HorElem& elem) {
    m_elems.push_back(elem);
    return GetCount() - 1;
}

int CZuCvStructHorAlignment::AddElem(const DtLine& line) {
    HorElem elem;
    elem.start = line.Start;
    elem.end = line.End;
    return AddElem(elem);
}

// The pointer goes into the vector, so adding or deleting elements can leave it dangling.
const HorElem* CZuCvStructHorAlignment::GetElem(int index) const {
    return index >= 0 && index < GetCount() ? &m_elems[static_cast<std::size_t>(index)] : nullptr;
}

int CZuCvStructHorAlignment::GetElem(int index, HorElem& out) const {
    const HorElem* elem = GetElem(index);
    if (elem == nullptr) return 0;
    out = *elem;
    return 1;
}

void CZuCvStructHorAlignment::DeleteElem(int index) {
    if (index >= 0 && index < GetCount()) m_elems.erase(m_elems.begin() + index);
}

void CZuCvStructHorAlignment::DeleteAll() {
    m_elems.clear();
    m_dBaseDist = std::nan("");
}

int CZuCvStructHorAlignment::GetBaseDist(double& out) const {
    // NaN stands for "unset", which keeps 0.0 usable as a real distance, for instance one read
    // from a part.
    if (std::isnan(m_dBaseDist)) return 0;
    out = m_dBaseDist;
    return 1;
}

void CZuCvStructHorAlignment::SetBaseDist(double value) {
    // A refused value leaves the earlier distance in place rather than unsetting it.
    if (ZEROGR(value)) m_dBaseDist = value;
}

int CZuCvStructHorAlignment::GetAlignment(CDPointArray& out) const {
    if (m_elems.empty()) return 0;
    out.RemoveAll();
    // The first start and then every end describe the whole course only if each segment begins
    // where the one before ended. SetAlignment builds such a chain; AddElem does not check for it.
    out.Add(m_elems.front().start);
    for (const HorElem& e : m_elems) out.Add(e.end);
    return out.GetCount() > 0 ? 1 : 0;
}

void CZuCvStructHorAlignment::SetAlignment(const CDPointArray& points) {
    CDPointArray distinct(points);
    distinct.RemoveSameAll(1);
    DeleteAll();
    // Testing i + 1 against the count means that zero or one distinct point gives no segment, and
    // n points give n - 1.
    for (int i = 0; i + 1 < distinct.GetCount(); ++i) {
        HorElem elem;
        elem.start = distinct[i];
        elem.end = distinct[i + 1];
        AddElem(elem);
    }
}

double CZuCvStructHorAlignment::GetTotalLength() const {
    double total = 0.0;
    for (const HorElem& e : m_elems) {
        // One element of another kind makes the whole length 0.0, not just its own share.
        if (e.kind != 0) return 0.0;
        total += std::hypot(e.end.x - e.start.x, e.end.y - e.start.y);
    }
    return total;
}

int CZuCvStructHorAlignment::Prll(const DPoint* vector) {
    const DPoint zero{0.0, 0.0};
    // A null or zero vector returns 0, which tells the caller that nothing was moved.
    if (vector == nullptr || CDtPoint::Compare(vector, &zero)) return 0;
    for (HorElem& e : m_elems) {
        if (e.kind != 0) continue;
        e.start.x += vector->x;
        e.start.y += vector->y;
        e.end.x += vector->x;
        e.end.y += vector->y;
    }
    return 1;
}

int CZuCvStructHorAlignment::Rote(const DPoint* centre, double angle) {
    if (centre == nullptr) return 0;
    // Brings the angle, in degrees, into one turn so that full turns count as no rotation: -720
    // gives -720 - 360 * (-2) = 0, and 450 gives 90. The folded value serves this test; the
    // rotation itself takes the angle as passed.
    const double folded = angle - 360.0 * std::floor(angle / 360.0);
    if (SAMEANGLE(folded, 0.0, 0.0)) return 0;
    for (HorElem& e : m_elems) {
        if (e.kind != 0) continue;
        CDtPoint start(e.start.x, e.start.y);
        CDtPoint end(e.end.x, e.end.y);
        start.Rote(centre, angle);
        end.Rote(centre, angle);
        e.start = start;
        e.end = end;
    }
    return 1;
}

bool CZuCvStructHorAlignment::operator==(const CZuCvStructHorAlignment& other) const {
    if (GetCount() != other.GetCount()) return false;
    for (int i = 0; i < GetCount(); ++i) {
        const HorElem& a = m_elems[static_cast<std::size_t>(i)];
        const HorElem& b = other.m_elems[static_cast<std::size_t>(i)];
        if (a.kind != b.kind || !Same(a.start, b.start) || !Same(a.end, b.end)) return false;
    }
    return true;
}

int CZuCvStructHorAlignment::GetValue(CZuZipXmlDocument& part) const {
    CZuXmlNode root = part.GetRootNode();
    if (root.IsNull()) return 0;
    if (m_elems.empty()) return 1;  // the empty part reads back as an empty alignment
    if (!std::isnan(m_dBaseDist)) root.AddChildNode("BaseDist").SetValue(SixDecimals(m_dBaseDist));
    for (const HorElem& e : m_elems) {
        CZuXmlNode line = root.AddChildNode("Line");
        line.AddChildNode("Start").SetValue(Pair(e.start));
        line.AddChildNode("End").SetValue(Pair(e.end));
    }
    return 1;
}

int CZuCvStructHorAlignment::LoadLineFromXML(const CZuXmlNode& line) {
    // NaN marks a coordinate not yet found. Start and End may come in either order and in any
    // letter case, and if one is repeated the last readable one counts.
    double sx = std::nan(""), sy = std::nan(""), ex = std::nan(""), ey = std::nan("");
    ZuCvForEachChild(line, [&](const CString& name, const CZuXmlNode& child) {
        double x = 0.0;
        double y = 0.0;
        if (name.CompareNoCase("Start") == 0 && ReadPair(child.GetValue(), x, y)) {
            sx = x;
            sy = y;
        } else if (name.CompareNoCase("End") == 0 && ReadPair(child.GetValue(), x, y)) {
            ex = x;
            ey = y;
        }
    });
    if (std::isnan(sx) || std::isnan(sy) || std::isnan(ex) || std::isnan(ey)) return 0;
    HorElem elem;
    elem.start = DPoint{sx, sy};
    elem.end = DPoint{ex, ey};
    AddElem(elem);
    return 1;
}

int CZuCvStructHorAlignment::SetValue(CZuZipXmlDocument& part) {
    // Clearing comes before the header test, so a refused part leaves an empty alignment and not
    // the previous one. It also has to precede the walk, because it unsets the base distance.
    DeleteAll();
    if (!Readable(part)) return 0;
    const CZuXmlNode root = part.GetRootNode();
    int result = 1;
    bool baseRead = false;
    ZuCvForEachChild(root, [&](const CString& name, const CZuXmlNode& child) {
        if (name.CompareNoCase("Line") == 0) {
            // The &= remembers a failed line while the walk goes on to load the others.
            result &= LoadLineFromXML(child);
        } else if (name.CompareNoCase("BaseDist") == 0 && !baseRead) {
            // Stored directly, without the threshold of SetBaseDist, so a distance of 0 in the
            // part is kept. The first BaseDist counts; later ones are skipped.
            m_dBaseDist = std::strtod(child.GetValue(), nullptr);
            baseRead = true;
        }
    });
    return result;
}

// ---- Vertical ----

void CZuCvStructVerAlignment::SetHashClockForTesting(std::function<std::time_t()> clock) {
    HashClock() = std::move(clock);
}

CZuCvStructVerAlignment::CZuCvStructVerAlignment(CMVCEventSubject* subject)
    : CMVCEventSubjectNotifier(subject), m_pEventSubject(subject) {
    m_aryElems.SetAutoDelete(1);
}

void CZuCvStructVerAlignment::Attach(CMVCEventSubject* subject) {
    CMVCEventSubjectNotifier::Attach(subject);
    // Kept in step with the base class because SetElemHeight hands this pointer to its event
    // wrapper.
    m_pEventSubject = subject;
}

void CZuCvStructVerAlignment::Detach() {
    CMVCEventSubjectNotifier::Detach();
    m_pEventSubject = nullptr;
}

// The copy starts without a subject, so its height changes reach no subject of the original until
// Attach is called.
CZuCvStructVerAlignment::CZuCvStructVerAlignment(const CZuCvStructVerAlignment& other)
    : CZuCvStructVerAlignment(static_cast<CMVCEventSubject*>(nullptr)) {
    *this = other;
}

// The ids come along; the elements are copied so that the two never share one.
CZuCvStructVerAlignment& CZuCvStructVerAlignment::operator=(const CZuCvStructVerAlignment& other) {
    if (this == &other) return *this;
    m_aryElems = other.m_aryElems;
    // Each slot still holds the source's pointer at this point. It is replaced with a new element
    // because both arrays delete what they hold, and a shared element would be freed twice.
    for (int i = 0; i < m_aryElems.GetSize(); ++i) m_aryElems.GetAt(i) = new VerElem(*other.m_aryElems.GetAt(i));
    m_aryElems.SetAutoDelete(1);
    return *this;
}

std::uint32_t CZuCvStructVerAlignment::CreateNewHash(std::uint32_t previous) const {
    const std::time_t now = HashClock() ? HashClock()() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y/%m/%d_%H:%M:%S", &local);
    CString text;
    // Date, count and previous id run together without separators: with two points, the last
    // having id 5, the text ends in "25". The previous id is printed as a signed number.
    text.Format("%s%d%d", stamp, GetCount(), static_cast<int>(previous));
    std::uint32_t id = GetZuCvHash32(text);
    // 0 is what GetVertAlignHash returns for a bad index, so it is not given out as an id. Each
    // retry hashes the original text with "#1", "#2" and so on, which gives a new result even
    // within the same second.
    for (int again = 1; id == 0 || m_aryElems.GetIndex(id) >= 0; ++again) {
        CString retry;
        retry.Format("%s#%d", static_cast<const char*>(text), again);
        id = GetZuCvHash32(retry);
    }
    return id;
}

int CZuCvStructVerAlignment::Add(VerElem* elem, std::uint32_t id) { return m_aryElems.Add(elem, id); }

int CZuCvStructVerAlignment::AddElem(VerElem* elem) {
    // The previous id must be read before the new element goes in; an empty profile uses 0.
    const std::uint32_t previous = GetCount() > 0 ? m_aryElems.GetKey(GetCount() - 1) : 0;
    return Add(elem, CreateNewHash(previous));
}

int CZuCvStructVerAlignment::AddElem(const DPoint& point) {
    auto* elem = new VerElem;
    elem->point = point;
    return AddElem(elem);
}

std::uint32_t CZuCvStructVerAlignment::GetVertAlignHash(int index) const {
    if (index < 0 || index >= GetCount()) return 0;
    return m_aryElems.GetKey(index);
}

const VerElem* CZuCvStructVerAlignment::GetElem(int index) const {
    return index >= 0 && index < GetCount() ? m_aryElems.GetAt(index) : nullptr;
}

int CZuCvStructVerAlignment::GetElem(int index, VerElem& out) const {
    const VerElem* elem = GetElem(index);
    if (elem == nullptr) return 0;
    out = *elem;
    return 1;
}

// 0.0 is returned for an index outside and for an element of another kind as well as for a point
// at distance 0, so the result alone does not tell them apart.
double CZuCvStructVerAlignment::GetTotalDistX(int index) const {
    const VerElem* elem = GetElem(index);
    return elem != nullptr && elem->kind == 0 ? elem->point.x : 0.0;
}

void CZuCvStructVerAlignment::SetElemHeight(int index, double height) {
    if (index < 0 || index >= GetCount()) throw std::invalid_argument("CZuCvStructVerAlignment::SetElemHeight");
    VerElem* elem = m_aryElems.GetAt(index);
    *elem = VerElem{0, DPoint{elem->point.x, height}};
    // The event goes out after the new height is stored, so an observer that reads the profile
    // sees the changed point.
    CZuCvVerAlignEventWrapper(elem, m_pEventSubject).Changed();
}

void CZuCvStructVerAlignment::DeleteElem(int index) {
    if (index >= 0 && index < GetCount()) m_aryElems.RemoveAt(index);
}

// Scales each axis separately about the base, or about the origin when base is null. With x = 20,
// base 10 and factor 2 the result is 10 + 2 * (20 - 10) = 30. The ids stay and no event is sent.
void CZuCvStructVerAlignment::Zoom(const DPoint* factors, const DPoint* base) {
    if (factors == nullptr) return;
    const DPoint b = base != nullptr ? *base : DPoint{0.0, 0.0};
    for (int i = 0; i < GetCount(); ++i) {
        DPoint& p = m_aryElems.GetAt(i)->point;
        p.x = b.x + factors->x * (p.x - b.x);
        p.y = b.y + factors->y * (p.y - b.y);
    }
}

bool CZuCvStructVerAlignment::operator==(const CZuCvStructVerAlignment& other) const {
    if (GetCount() != other.GetCount()) return false;
    for (int i = 0; i < GetCount(); ++i) {
        const VerElem* a = m_aryElems.GetAt(i);
        const VerElem* b = other.m_aryElems.GetAt(i);
        // Ids count too, so two profiles with equal points but different ids are unequal.
        if (GetVertAlignHash(i) != other.GetVertAlignHash(i) || a->kind != b->kind || !Same(a->point, b->point))
            return false;
    }
    return true;
}

// An empty profile still writes its element, so that the file reads back.
int CZuCvStructVerAlignment::GetValue(CZuZipXmlDocument& part) const {
    CZuXmlNode root = part.GetRootNode();
    if (root.IsNull()) return 0;
    CZuXmlNode profile = root.AddChildNode("ProfAlign");
    for (int i = 0; i < GetCount(); ++i) {
        CZuXmlNode pvi = profile.AddChildNode("PVI");
        CString id;
        // Ids from 2^31 upwards are written as negative numbers: 4294967291 becomes "-5". The cast
        // in SetValue turns it back into the same id.
        id.Format("%d", static_cast<int>(GetVertAlignHash(i)));
        pvi.SetAttr("id", id);
        pvi.SetValue(Pair(m_aryElems.GetAt(i)->point));
    }
    return 1;
}

int CZuCvStructVerAlignment::SetValue(CZuZipXmlDocument& part) {
    DeleteAll();
    if (!Readable(part)) return 0;
    const CZuXmlNode root = part.GetRootNode();
    if (!root.IsExistNode("ProfAlign")) return 0;
    int result = 1;
    ZuCvForEachChild(root.GetNode("ProfAlign"), [&](const CString& name, const CZuXmlNode& pvi) {
        // After the first bad grade point the remaining children are passed over, while the points
        // already added stay. Children with other names are ignored and do not count as errors.
        if (result == 0 || name.CompareNoCase("PVI") != 0) return;
        double x = 0.0;
        double y = 0.0;
        CString id;
        if (!ReadPair(pvi.GetValue(), x, y) || !pvi.GetAttr("id", id)) {
            result = 0;
            return;
        }
        Add(new VerElem{0, DPoint{x, y}}, static_cast<std::uint32_t>(std::strtol(id, nullptr, 10)));
    });
    return result;
}
