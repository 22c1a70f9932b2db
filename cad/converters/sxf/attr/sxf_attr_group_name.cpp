// Figure tags as SXF group names, the title-block fields, contour units and the
// reduction of figure tags to the contour, image and background-colour attributes.
#include <cstring>
#include <string>
#include <vector>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/converters/sxf/attr/sxf_attr_text.h"
#include "cad/kernel/util/num_string.h"

namespace {

// Counts the terminating zero, so the longest name MakeGroupName writes is 256 bytes and a caller
// must pass at least 257.
constexpr int kGroupNameBytes = 257;

// A field that holds "$$", or a "$" at either end (it would join the separator beside
// it), cannot come back from the name: the reader would split it elsewhere.
bool Splittable(const CString& field) {
    const std::string& s = field.str();
    return s.find("$$") == std::string::npos && (s.empty() || (s.front() != '$' && s.back() != '$'));
}

// IsFigTitle returns the position in this table plus one, so reordering it changes results. No
// entry is a prefix of another, so the first prefix match is also the only possible one.
const char* const kTitleFields[] = {
    "表題_事業名", "表題_工事名", "表題_契約区分", "表題_図面名",  "表題_図面番号", "表題_図面総数",
    "表題_図面種別", "表題_尺度", "表題_年月日", "表題_会社名", "表題_事務所名",
};

}  // namespace

// out is written only after the checks have passed; on a 0 return it keeps its old contents. The
// kind doubles as the index into kMarkers, hence the range check before anything else uses it.
int CQoSxfFigureTag::MakeGroupName(char* out) const {
    if (out == nullptr || m_strID.IsEmpty()) return 0;
    static const char* const kMarkers[] = {"$$ATRF$$", "$$ATRU$$", "$$ATRS$$"};
    if (m_nKind < 0 || m_nKind > 2) return 0;
    std::vector<const CString*> fields{&m_strID};
    if (m_nKind == kSxfFigureATRU)
        fields.insert(fields.end(), {&m_strName, &m_attr.GetName(), &m_attr.GetValue(), &m_attr.GetType(),
                                     &m_attr.GetUnit()});
    else if (m_nKind == kSxfFigureATRS)
        fields.insert(fields.end(), {&m_attr.GetName(), &m_attr.GetType(), &m_attr.GetUnit()});
    std::string name = kMarkers[m_nKind];
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The first empty field after the id ends the name, and filled fields behind it are
        // dropped. ATRU with id 4, name F, attribute A, no value and type T gives
        // "$$ATRU$$4$$F$$A".
        if (i > 0 && fields[i]->IsEmpty()) break;
        if (!Splittable(*fields[i])) return 0;
        if (i > 0) name += "$$";
        name += fields[i]->str();
    }
    if (name.size() >= static_cast<std::size_t>(kGroupNameBytes)) return 0;
    std::memcpy(out, name.c_str(), name.size() + 1);
    return 1;
}

// Works against MakeGroupName's layout, but an ATRF name is turned down with the tag unchanged,
// because it holds no attribute to take over.
int CQoSxfFigureTag::SetAttributes(const char* groupName) {
    const std::string marker = SplitAttrMarker(1, groupName);
    if (marker.empty() || marker == "ATRF") return 0;
    const std::string id = SplitAttrMarker(2, groupName);
    if (id.empty()) return 0;
    m_strID = id.c_str();
    CQoSxfAttrTag attr;
    if (marker == "ATRU") {
        m_nKind = kSxfFigureATRU;
        std::string field[5];
        for (int i = 0; i < 5; ++i) {
            field[i] = SplitAttrMarker(3 + i, groupName);
            if (field[i].empty()) break;
        }
        // An empty figure name leaves the earlier m_strName in place, unlike the attribute, which
        // is replaced as a whole below.
        if (!field[0].empty()) m_strName = field[0].c_str();
        attr.SetName(field[1].c_str());
        attr.SetValue(field[2].c_str());
        attr.SetType(field[3].c_str());
        attr.SetUnit(field[4].c_str());
    } else if (marker == "ATRS") {
        m_nKind = kSxfFigureATRS;
        // SplitAttrMarker numbers ATRS fields on the ATRU positions. Slots 3 (figure name) and 5
        // (value) are empty there, so name, type and unit are fetched from 4, 6 and 7.
        static const int kOrder[] = {4, 6, 7};
        std::string field[3];
        for (int i = 0; i < 3; ++i) {
            field[i] = SplitAttrMarker(kOrder[i], groupName);
            if (field[i].empty()) break;
        }
        attr.SetName(field[0].c_str());
        attr.SetType(field[1].c_str());
        attr.SetUnit(field[2].c_str());
    } else {
        return 0;
    }
    m_attr = attr;
    return 1;
}

int CQoSxfFigureTag::IsFigTitle(int* number, char* valueOut, char* nameOut) const {
    if (number != nullptr) *number = 0;
    if (valueOut != nullptr) *valueOut = '\0';
    if (nameOut != nullptr) *nameOut = '\0';
    if (m_nKind != kSxfFigureATRS) return 0;
    const std::string& name = m_attr.GetName().str();
    for (int i = 0; i < 11; ++i) {
        const std::size_t n = std::strlen(kTitleFields[i]);
        if (name.compare(0, n, kTitleFields[i]) != 0) continue;
        const std::string rest = name.substr(n);
        // Only digits may follow the field name: "表題_図面番号2" returns 5 with number 2, the bare name
        // returns 5 with number 0, and a trailing "A" returns 0.
        if (rest.find_first_not_of("0123456789") != std::string::npos) return 0;
        if (!rest.empty() && number != nullptr) *number = std::atoi(rest.c_str());
        if (valueOut != nullptr) std::strcpy(valueOut, m_attr.GetValue());
        if (nameOut != nullptr) std::strcpy(nameOut, m_attr.GetName());
        return i + 1;
    }
    return 0;
}

// Rewrites value, type and unit together and returns 1. Another attribute name, or a unit missing
// from the table such as "cm", leaves attr unchanged. The target units are not source units, so a
// second call changes nothing.
int CQoSxfAttrTag::ConvContourUnit(CQoSxfAttrTag& attr) {
    if (std::strcmp(attr.GetName(), "等高線") != 0) return 0;
    struct Unit {
        const char* from;
        const char* to;
        double factor;
    };
    static const Unit kUnits[] = {
        {"km", "m", 1000.0}, {"um", "mm", 0.001}, {"nm", "mm", 1e-6}, {"pm", "mm", 1e-9}, {"fm", "mm", 1e-12},
    };
    for (const Unit& u : kUnits) {
        if (std::strcmp(attr.GetUnit(), u.from) != 0) continue;
        // For "2" km this is 2 * 1000.0, stored as "2000" with unit "m".
        const double value = CQoNumString(attr.GetValue()).GetDouble() * u.factor;
        CQoNumString text(0, -1, 0);
        text.SetNum(value);
        attr.SetValue(text);
        attr.SetType("LEN");
        attr.SetUnit(u.to);
        return 1;
    }
    return 0;
}

// Returns nonzero while something worth keeping remains. A single-attribute tag that fails the
// test is turned into an emptied ATRF tag; an ATRS tag fails it whatever its attribute is.
int CQoSxfFigureTag::OptCC1() {
    if (m_nKind == kSxfFigureATRS) {
        m_nKind = kSxfFigureATRF;
        RemoveAll();
        m_attr.Init();
        return 0;
    }
    if (m_nKind == kSxfFigureATRU) {
        // Points into m_attr, so the comparisons have to come before m_attr.Init().
        const char* attr = m_attr.GetName();
        if ((std::strcmp(m_strName, "背景色") == 0 && std::strcmp(attr, "色") == 0) ||
            std::strcmp(attr, "等高線") == 0 || std::strcmp(attr, "画像") == 0)
            return 1;
        m_nKind = kSxfFigureATRF;
        m_attr.Init();
        RemoveAll();
        return 0;
    }
    if (std::strcmp(m_strName, "背景色") != 0) {
        for (INT_PTR i = 0; i < m_aAttrSets.GetSize();) {
            auto* set = GetAttrSetTag(static_cast<int>(i));
            // A null entry is dropped like a set that reduces to nothing. The index stays put
            // after a removal because the next set moves into that position.
            if (set == nullptr || set->OptCC1() == 0) {
                delete m_aAttrSets.GetAt(i);
                m_aAttrSets.RemoveAt(i);
                continue;
            }
            ++i;
        }
    } else {
        CQoSxfAttributeSetTag* kept = nullptr;
        for (int i = 0; i < GetAttrSetTagCount() && kept == nullptr; ++i) {
            const CQoSxfAttributeSetTag* set = GetAttrSetTag(i);
            const CQoSxfAttrTag* colour = set != nullptr ? set->FindAttrTag("色") : nullptr;
            if (colour == nullptr) continue;
            // The replacement is built while the old sets still exist, since set and colour point
            // into them; they are deleted only after the loop. The first set with a "色" wins and
            // keeps that one attribute.
            kept = new CQoSxfAttributeSetTag;
            kept->SetHead(set->GetName(), set->GetVersion(), set->GetDesignedBy());
            kept->SetID(set->GetID());
            kept->GetChildren().Add(new CQoSxfAttrTag(*colour));
        }
        SxfDeleteTags(m_aAttrSets);
        if (kept != nullptr) {
            kept->SetRootTag(m_pRoot);
            m_aAttrSets.Add(kept);
        }
    }
    SxfDeleteTags(m_aTargetSets);
    return static_cast<int>(m_aAttrSets.GetSize());
}
