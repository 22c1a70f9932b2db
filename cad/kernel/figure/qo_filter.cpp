/*
 * Holds the matching and storing of layer filters. A layer is tested in steps: optional layers
 * first, then the name pattern, then print, used, scale, attribute rules and element kinds, and
 * the first condition that fails decides. The name test cuts the pattern at its stars and looks
 * for the pieces from left to right, with SearchSegment placing each piece and its '?' bytes. The
 * reverse flag turns the result of the layer test round, but not that of the name test. Serialize
 * writes one version of the record and reads older and newer ones by branching on the version
 * number.
 */
#include "cad/kernel/figure/qo_filter.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/util/qo_table_archive.h"
#include "platform/mfc/archive.h"
#include "platform/text/text.h"

VT_IMPLEMENT_SERIAL(CQoFilter, CObject, 1)

namespace {

constexpr const char* kTag = "@Filter@";
constexpr std::uint32_t kWrittenVersion = 2;
// Indexed by CQoFilter::Kind, so the order must follow that enum: kDimension is 6 and its bit is
// 0x10000.
constexpr std::uint32_t kKindBits[10] = {0x1,  0x2,     0x4,     0x8,     0x10,
                                         0x20, 0x10000, 0x20000, 0x40000, 0x80000};

// The position in s where the segment g (literal bytes and '?') begins, or -1. Literal
// parts are found on character boundaries and without overlap.
long SearchSegment(std::string_view g, std::string_view s) {
    if (s.empty() || g.empty()) return -1;
    // Leading '?' are only counted. They need q bytes in front of the literal that follows, which
    // is why a find with p < q is passed over below.
    std::size_t q = 0;
    while (q < g.size() && g[q] == '?') ++q;
    g.remove_prefix(q);
    if (g.empty()) return s.size() >= q ? 0 : -1;
    const std::size_t mark = g.find('?');
    const std::string_view literal = g.substr(0, mark);
    const std::string_view rest =
        mark == std::string_view::npos ? std::string_view() : g.substr(mark);
    std::size_t offset = 0;
    while (offset <= s.size()) {
        const std::size_t found = platform::text::FindOnCharacter(s.substr(offset), literal);
        if (found == std::string_view::npos) return -1;
        const std::size_t p = offset + found;
        offset = p + literal.size();
        // The rest begins with '?' and must fit directly behind the literal. For "?b?d" in "abcd",
        // q is 1 and "b" is found at 1; the rest "?d" fits "cd" at 0, so the result is 1 - 1 = 0.
        if (p >= q && (rest.empty() || SearchSegment(rest, s.substr(offset)) == 0))
            return static_cast<long>(p - q);
    }
    return -1;
}

}  // namespace

CQoFilter::CQoFilter(const CQoFilter& other) : CObject(other) {
    *this = other;
}

CQoFilter& CQoFilter::operator=(const CQoFilter& other) {
    if (this == &other) return *this;
    m_strName = other.m_strName;
    m_strFilter = other.m_strFilter;
    m_bPrint = other.m_bPrint;
    m_bUsed = other.m_bUsed;
    m_bScale = other.m_bScale;
    std::memcpy(m_nScale, other.m_nScale, sizeof m_nScale);
    m_dwFlags = other.m_dwFlags;
    m_strComment = other.m_strComment;
    std::memcpy(m_bRule, other.m_bRule, sizeof m_bRule);
    std::memcpy(m_nRule, other.m_nRule, sizeof m_nRule);
    std::memcpy(m_bKind, other.m_bKind, sizeof m_bKind);
    m_bNoTarget = other.m_bNoTarget;
    m_wLinkNo = other.m_wLinkNo;
    m_Optional = other.m_Optional;
    return *this;
}

int CQoFilter::SetName(const char* name) {
    // A refused name leaves the old one in place.
    if (name == nullptr || *name == 0) return 0;
    m_strName = name;
    return 1;
}

void CQoFilter::SetComment(const char* comment) {
    m_strComment = comment != nullptr ? comment : "";
}

int CQoFilter::SetFilterString(const char* pattern) {
    if (pattern == nullptr) return 0;
    m_strFilter = pattern;
    return 1;
}

// Null pointers are skipped. Without the separate-scale flag the second pair repeats the first,
// whatever is stored in its place.
void CQoFilter::GetScaleValue(int* a, int* b, int* c, int* d) const {
    const bool separate = IsScaleXY() != 0;
    if (a) *a = m_nScale[0];
    if (b) *b = m_nScale[1];
    if (c) *c = separate ? m_nScale[2] : m_nScale[0];
    if (d) *d = separate ? m_nScale[3] : m_nScale[1];
}

int CQoFilter::SetScaleValue(int a, int b, int c, int d) {
    // The test for b == 0 stands before the division and protects it.
    if (a == 0 || b == 0 || ZERO(static_cast<double>(a) / b)) return 0;
    m_nScale[0] = a;
    m_nScale[1] = b;
    // The second pair counts only if the separate-scale flag is already set, so call SetScaleXY
    // first. With c or d zero the first pair is used twice: 1, 50, 0, 0 is stored as 1, 50, 1, 50.
    if (IsScaleXY() && c != 0 && d != 0) {
        if (ZERO(static_cast<double>(c) / d)) return 0;
        m_nScale[2] = c;
        m_nScale[3] = d;
        return 1;
    }
    m_nScale[2] = a;
    m_nScale[3] = b;
    return 1;
}

int CQoFilter::AddOptionalLayer(const CQoLayer& layer) {
    return m_Optional.SetON(layer.GetNo());
}

int CQoFilter::RemoveOptionalLayer(const CQoLayer& layer) {
    return m_Optional.SetOFF(layer.GetNo());
}

int CQoFilter::Filterring(const char* name) const {
    // An empty pattern must be turned away here, because front() below needs at least one byte.
    if (name == nullptr || m_strFilter.IsEmpty()) return 0;
    const std::string& pattern = m_strFilter.str();
    std::string_view t = pattern;
    const bool leadingStar = t.front() == '*';
    if (leadingStar) {
        t.remove_prefix(1);
        // A lone star accepts every name, the empty one included.
        if (t.empty()) return 1;
    }
    std::vector<std::string_view> segments;
    // Empty pieces are dropped, so "A**B" gives "A" and "B" just as "A*B" does.
    for (std::size_t from = 0; from <= t.size();) {
        const std::size_t star = t.find('*', from);
        const std::size_t end = star == std::string_view::npos ? t.size() : star;
        if (end > from) segments.push_back(t.substr(from, end - from));
        from = end + 1;
    }
    const bool trailingStar = pattern.size() > 1 && pattern.back() == '*';
    std::string_view s = name;
    std::size_t i = 0;
    while (i < segments.size() && !s.empty()) {
        const long d = SearchSegment(segments[i], s);
        if (d < 0) return 0;
        // Without a leading star the first piece must stand at the very start of the name.
        if (i == 0 && !leadingStar && d != 0) return 0;
        s.remove_prefix(static_cast<std::size_t>(d) + segments[i].size());
        if (i + 1 == segments.size()) {
            // A name that repeats the last part is searched again.
            if (s.empty() || trailingStar) return 1;
        } else {
            ++i;
        }
    }
    return 0;
}

int CQoFilter::Filterring(const CQoLayer& layer, int useOptional) const {
    const int r = IsReverse();
    // An optional layer skips all other conditions, but the reverse flag still applies to it: the
    // result is then 0.
    if (useOptional && IsOptionalLayer(layer.GetNo())) return !r;
    // This 0 does not depend on the reverse flag, so a reversed filter without a pattern selects
    // nothing either.
    if (m_strFilter.IsEmpty()) return 0;
    if (!Filterring(layer.GetName())) return r;
    if ((m_bPrint == 1 && !layer.IsPrint()) || (m_bPrint == 2 && layer.IsPrint())) return r;
    if ((m_bUsed == 1 && !layer.IsUsed()) || (m_bUsed == 2 && layer.IsUsed())) return r;
    if (m_bScale == 1 || m_bScale == 2) {
        int v[4];
        layer.GetScale(&v[0], &v[1], &v[2], &v[3]);
        int f[4];
        GetScaleValue(&f[0], &f[1], &f[2], &f[3]);
        // The four integers are compared, not the ratios, so 1/2 and 2/4 count as different
        // scales. Mode 1 asks for equal scales, mode 2 for different ones.
        const bool equal =
            (layer.IsScaleXY() != 0) == (IsScaleXY() != 0) && std::memcmp(v, f, sizeof v) == 0;
        if (equal != (m_bScale == 1)) return r;
    }
    const int ruleSet[3] = {layer.IsRulePen(), layer.IsRuleColorNo(), layer.IsRuleLineStyle()};
    const int ruleValue[3] = {layer.GetRulePen(), layer.GetRuleColorNo(),
                              layer.GetRuleLineStyleNo()};
    for (int k = 0; k < 3; ++k) {
        const bool pass = m_bRule[k] == 1   ? !ruleSet[k]
                          : m_bRule[k] == 2 ? ruleSet[k] != 0
                          : m_bRule[k] == 3 ? ruleSet[k] != 0 && ruleValue[k] == m_nRule[k]
                                            : true;
        if (!pass) return r;
    }
    const std::uint32_t kinds = layer.GetRuleElemType();
    // A layer without rule kinds passes here, and the kind modes are not applied to it.
    if (kinds == 0) return !r;
    for (int k = 0; k < 10; ++k) {
        const bool has = (kinds & kKindBits[k]) != 0;
        if ((m_bKind[k] == 1 && has) || (m_bKind[k] == 2 && !has)) return r;
    }
    return !r;
}

void CQoFilter::Serialize(CArchive& ar) {
    using namespace qo_table_archive;
    if (ar.IsStoring()) {
        // The loading branch reads the fields in this same order, so a change here needs its
        // counterpart there and a new version number.
        ar << CString(kTag) << kWrittenVersion << m_strName << m_strFilter << m_bPrint << m_bUsed
           << m_bScale << m_dwFlags;
        ar.Write(m_nScale, sizeof m_nScale);
        ar << m_strComment;
        for (int k = 0; k < 4; ++k) ar << m_bRule[k] << m_nRule[k];
        ar.Write(m_bKind, sizeof m_bKind);
        ar << m_bNoTarget << m_wLinkNo;
        WriteReserved(ar, sizeof m_Reserve);
        return;
    }
    ExpectTag(ar, kTag, "CQoFilter");
    const std::uint32_t version = ExpectVersion(ar, 0, 3, "CQoFilter");
    ar >> m_strName >> m_strFilter >> m_bPrint >> m_bUsed >> m_bScale >> m_dwFlags;
    ReadFixed(ar, m_nScale, sizeof m_nScale, "CQoFilter");
    if (version == 1) {
        std::uint8_t old[16];
        ReadFixed(ar, old, sizeof old, "CQoFilter");
        // Version 1 has 16 bytes here, of which the last 13 are kept. The copy takes its length
        // from m_Reserve, so a larger member would read past the end of old.
        std::memcpy(m_Reserve, old + 3, sizeof m_Reserve);
        m_bNoTarget = 0;
        return;
    }
    if (version == 0) {
        m_Optional.Empty();
        return;
    }
    ar >> m_strComment;
    for (int k = 0; k < 4; ++k) ar >> m_bRule[k] >> m_nRule[k];
    ReadFixed(ar, m_bKind, sizeof m_bKind, "CQoFilter");
    ar >> m_bNoTarget >> m_wLinkNo;
    ReadReserved(ar, sizeof m_Reserve, "CQoFilter");
    // Only version 3 carries the optional layers. They are not part of the version written above,
    // so a filter stored here comes back without them.
    if (version == 2)
        m_Optional.Empty();
    else
        m_Optional.Serialize(ar);
}
