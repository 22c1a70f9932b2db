#include <cmath>
#include <cstring>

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

int Coperatorcnv::Dispatch(const char* name, Cmemtbl* operands, Ccininfo* target, Cpdfcontentread* reader) {
    if (name == nullptr || operands == nullptr || target == nullptr || reader == nullptr || m_page == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    const Coptableentry* table;
    switch (std::strlen(name)) {
        case 1: table = op_table_len1; break;
        case 2: table = op_table_len2; break;
        case 3: table = op_table_len3; break;
        default: return 0;
    }
    for (const Coptableentry* e = table; e->name[0] != '\0'; ++e) {
        if (std::strcmp(e->name, name) != 0) continue;
        if (e->handler == nullptr) return 0;
        return (this->*(e->handler))(operands, target, reader);
    }
    if (m_cnv != nullptr) m_cnv->ReportUnsupported(7, name, "Unsupported Operator", 1);
    comerr_set(-23, nullptr, __LINE__);
    comerr_addstr("Operator", name);
    return -23;
}

int Coperatorcnv::CheckArgs(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r, int count, int line) {
    if (o == nullptr || t == nullptr || r == nullptr || m_page == nullptr || (count >= 0 && o->GetCount() != count)) {
        comerr_set(-11, nullptr, line);
        return -11;
    }
    return 0;
}

int Coperatorcnv::GetNumber(Cmemtbl* o, int index, double* value) {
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
