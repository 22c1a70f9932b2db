#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/pipeline/opcnv.h"
#include "cad/pdfimport/pipeline/pdftofig.h"

using C = Coperatorcnv;

const Coptableentry op_table_len1[] = {
    {"l", &C::op_lineto},
    {"c", &C::op_curveto},
    {"m", &C::op_moveto},
    {"q", &C::op_gsave},
    {"Q", &C::op_grestore},
    {"h", &C::op_closepath},
    {"S", &C::op_stroke},
    {"s", &C::op_closestroke},
    {"f", &C::op_fill},
    {"F", &C::op_fill},
    {"B", &C::op_fillstroke},
    {"b", &C::op_closefillstroke},
    {"n", &C::op_newpath},
    {"W", &C::op_clip},
    {"w", &C::op_setlinewidth},
    {"d", &C::op_setdash},
    {"g", &C::op_setgray_fill},
    {"G", &C::op_setgray_stroke},
    {"j", &C::op_setlinejoin},
    {"M", &C::op_setmiterlimit},
    {"i", &C::op_ignore},
    {"J", &C::op_setlinecap},
    {"v", &C::op_curveto_v},
    {"y", &C::op_curveto_y},
    {"'", &C::op_nextlineshow},
    {"\"", &C::op_nextlineshowspaced},
    {"k", &C::op_setcmykcolor_fill},
    {"K", &C::op_setcmykcolor_stroke},
    {"", nullptr},
};

const Coptableentry op_table_len2[] = {
    {"Td", &C::op_textmove},
    {"TD", &C::op_textmoveleading},
    {"BT", &C::op_begintext},
    {"ET", &C::op_endtext},
    {"Tj", &C::op_showtext},
    {"TJ", &C::op_showtextarray},
    {"Tf", &C::op_setfont},
    {"rg", &C::op_setrgbcolor_fill},
    {"RG", &C::op_setrgbcolor_stroke},
    {"cm", &C::op_concat},
    {"Tm", &C::op_settextmatrix},
    {"Do", &C::op_xobject},
    {"re", &C::op_rectpath},
    {"f*", &C::op_eofill},
    {"B*", &C::op_eofillstroke},
    {"b*", &C::op_closeeofillstroke},
    {"sh", &C::op_shfill},
    {"W*", &C::op_eoclip},
    {"Tz", &C::op_sethscale},
    {"Tc", &C::op_setcharspacing},
    {"TL", &C::op_setleading},
    {"Tw", &C::op_setwordspacing},
    {"Tr", &C::op_setrendermode},
    {"gs", &C::op_setextgstate},
    {"cs", &C::op_setcolorspace_fill},
    {"CS", &C::op_setcolorspace_stroke},
    {"sc", &C::op_setcolor_fill},
    {"SC", &C::op_setcolor_stroke},
    {"T*", &C::op_nextline},
    {"Ts", &C::op_setrise},
    {"PS", nullptr},
    {"BI", &C::op_inlineimage},
    {"d0", &C::op_setcharwidth},
    {"d1", &C::op_setcachedevice},
    {"ID", nullptr},
    {"EI", nullptr},
    {"BX", nullptr},
    {"EX", nullptr},
    {"MP", nullptr},
    {"DP", nullptr},
    {"ri", &C::op_ignore},
    {"", nullptr},
};

const Coptableentry op_table_len3[] = {
    {"scn", &C::op_setcolorn_fill},
    {"SCN", &C::op_setcolorn_stroke},
    {"BMC", &C::op_beginmarked},
    {"EMC", &C::op_endmarked},
    {"BDC", &C::op_beginmarkedprops},
    {"", nullptr},
};

namespace {

// The operators of the three tables by the bytes of their names (at most three, the first
// in the low byte): each at the slot its key hashes to or the first free one after it,
// the first of a name kept. A content stream names an operator every few tokens.
class Coperatorindex {
public:
    Coperatorindex() {
        for (const Coptableentry* table : {op_table_len1, op_table_len2, op_table_len3})
            for (const Coptableentry* e = table; e->name[0] != '\0'; ++e) Insert(e);
    }
    // The name's entry; null for a name of none of the tables. Names of one byte, the
    // path operators among them, by the byte alone.
    const Coptableentry* Find(std::uint32_t key) const {
        if (key < 256) return m_single[key];
        for (std::uint32_t i = Slot(key);; i = (i + 1) % kSlots) {
            if (m_keys[i] == key) return m_entries[i];
            if (m_keys[i] == 0) return nullptr;
        }
    }
    // The key of a name of one to three bytes; 0 for a longer or empty one.
    static std::uint32_t KeyOf(const char* name) {
        const auto* b = reinterpret_cast<const unsigned char*>(name);
        if (b[0] == 0) return 0;
        std::uint32_t key = b[0];
        if (b[1] == 0) return key;
        key |= static_cast<std::uint32_t>(b[1]) << 8;
        if (b[2] == 0) return key;
        key |= static_cast<std::uint32_t>(b[2]) << 16;
        return b[3] == 0 ? key : 0;
    }

private:
    static constexpr std::uint32_t kSlots = 256;
    static std::uint32_t Slot(std::uint32_t key) { return (key * 2654435761u) >> 24; }
    void Insert(const Coptableentry* entry) {
        const std::uint32_t key = KeyOf(entry->name);
        if (key < 256) {
            if (m_single[key] == nullptr) m_single[key] = entry;
            return;
        }
        std::uint32_t i = Slot(key);
        while (m_keys[i] != 0 && m_keys[i] != key) i = (i + 1) % kSlots;
        if (m_keys[i] == key) return;
        m_keys[i] = key;
        m_entries[i] = entry;
    }
    const Coptableentry* m_single[256] = {};
    std::uint32_t m_keys[kSlots] = {};
    const Coptableentry* m_entries[kSlots] = {};
};

// Made as the library loads, from the tables' constant entries: looked up with no guard.
const Coperatorindex kOperatorIndex;

}  // namespace

int Coperatorcnv::Dispatch(const char* name, Cmemtbl* operands, Ccininfo* target, Cpdfcontentread* reader) {
    if (name == nullptr || operands == nullptr || target == nullptr || reader == nullptr || m_page == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    // Names longer than three bytes are no operator of the tables and pass unreported.
    const std::uint32_t key = Coperatorindex::KeyOf(name);
    if (key == 0) return 0;
    if (const Coptableentry* e = kOperatorIndex.Find(key)) {
        if (e->handler != nullptr) return (this->*(e->handler))(operands, target, reader);
        if (key == Coperatorindex::KeyOf("BX")) ++m_compatibility;
        if (key == Coperatorindex::KeyOf("EX") && m_compatibility > 0) --m_compatibility;
        return 0;
    }
    // Inside BX and EX a PDF reader takes an unknown operator as no fault.
    if (m_compatibility > 0) return 0;
    if (m_cnv != nullptr && m_cnv->IsReporting())
        m_cnv->ReportUnsupported(Cpdfbase::kReportOperator, name, (std::string("扱えない演算子 ") + name + " を省きました").c_str(),
                                 Cpdfbase::kLeftOut);
    comerr_set(-23, nullptr, __LINE__);
    comerr_addstr("Operator", name);
    return -23;
}

int Coperatorcnv::MissingArgs(int line) {
    comerr_set(-11, nullptr, line);
    return -11;
}

int Coperatorcnv::GetNumberOfText(Cmemtbl* o, int index, double* value) {
    int error = 0;
    const char* text = o != nullptr ? o->Get(index, &error, nullptr) : nullptr;
    if (text == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    *value = op_readnumber(text);
    return 0;
}

Ccininfo* Coperatorcnv::ShapeTarget(Ccininfo* target) {
    if (auto* clip = dynamic_cast<Cfigclip*>(m_gstate.container)) return &clip->clipMembers;
    return target;
}

void Coperatorcnv::FigureLengths(double v, double* dx, double* dy) const {
    double x0 = 0, y0 = 0, x1 = v, y1 = v;
    UserToFigure(&x0, &y0);
    UserToFigure(&x1, &y1);
    if (dx != nullptr) *dx = std::fabs(x1 - x0);
    if (dy != nullptr) *dy = std::fabs(y1 - y0);
}
