#include "cad/pdfimport/pdf/pdfcolor.h"

#include <cmath>
#include <cstring>
#include <new>

#include "cad/pdfimport/common/comerr.h"

namespace {

int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

// A component times 255, truncated and held to 0..255: values beyond the nominal range
// must not give channel values the figure model cannot hold.
int Channel(double c) {
    if (std::isnan(c)) return 0;
    const double v = c * 255.0;
    return v <= 0.0 ? 0 : (v >= 255.0 ? 255 : static_cast<int>(v));
}

double Clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Evaluates a tint transform on the inputs it takes: 1 to 4 outputs into o, else -23.
int Tint(Cpdffunction* f, const double* c, double* o, int* count) {
    Ccomdoubletbl in, out;
    const int inputs = static_cast<int>(Clamp(f->m_domain.GetCount() / 2, 0, 4));
    for (int i = 0; i < inputs; ++i)
        if (in.Add(c[i]) < 0) return Record(-201);
    if (int r = f->Evaluate(&in, &out); r < 0) return r;
    if (out.GetCount() < 1 || out.GetCount() > 4) return Record(-23);
    for (int j = 0; j < 4; ++j) o[j] = 0.0;
    for (int j = 0; j < out.GetCount(); ++j) out.GetAt(j, &o[j]);
    *count = out.GetCount();
    return 0;
}

double LabInverse(double f) {
    return f >= 0.20689655172413793 ? f * f * f : (f - 0.13793103448275862) * 0.12841854934601665;
}

}  // namespace

int CmykToRgbComponent(int c, int k) {
    c = c < 0 ? 0 : (c > 255 ? 255 : c);
    k = k < 0 ? 0 : (k > 255 ? 255 : k);
    const double t = k + c * (255.0 - k) / 255.0;
    if (t > 255.0) return 0;
    if (t < 0.0) return 255;
    return static_cast<int>(255.0 - t);
}

void XyzToRgb(double* x, double* y, double* z) {
    const double X = *x, Y = *y, Z = *z;
    *x = 3.240479 * X - 1.53715 * Y - 0.498535 * Z;
    *y = -0.969256 * X + 1.875991 * Y + 0.041556 * Z;
    *z = 0.055648 * X - 0.204043 * Y + 1.057311 * Z;
}

Cpdfcscom* CreateColorSpace(const char* name, int* error) {
    struct Entry {
        const char* name;
        int code;
    };
    static const Entry kNames[] = {{"/DeviceRGB", 1}, {"/DeviceGray", 2}, {"/Indexed", 3},    {"/Separation", 4},
                                   {"/Pattern", 5},   {"/CalRGB", 1},     {"/CalGray", 2},    {"/ICCBased", 7},
                                   {"/DeviceCMYK", 6}, {"/CalCMYK", 6},   {"/DeviceN", 8},    {"/Lab", 9}};
    if (error != nullptr) *error = 0;
    int code = 0;
    for (const Entry& e : kNames)
        if (name != nullptr && std::strcmp(name, e.name) == 0) code = e.code;
    Cpdfcscom* space = nullptr;
    switch (code) {
        case 1: space = new (std::nothrow) Cpdfcsrgb; break;
        case 2: space = new (std::nothrow) Cpdfcsgray; break;
        case 3: space = new (std::nothrow) Cpdfcsindexed; break;
        case 4: space = new (std::nothrow) Cpdfcsseparation; break;
        case 5: space = new (std::nothrow) Cpdfcspattern; break;
        case 6: space = new (std::nothrow) Cpdfcscmyk; break;
        case 7: space = new (std::nothrow) Cpdfcsiccbased; break;
        case 8: space = new (std::nothrow) Cpdfcsdevicen; break;
        case 9: space = new (std::nothrow) Cpdfcslab; break;
        default:
            if (error != nullptr) *error = Record(-23);
            return nullptr;
    }
    if (space == nullptr && error != nullptr) *error = Record(-201);
    return space;
}

int Cpdfcscom::ToRgb(Cpdfrgb* out, double, double, double, double) { return out == nullptr ? Record(-11) : 0; }

int Cpdfcsrgb::ToRgb(Cpdfrgb* out, double c0, double c1, double c2, double) {
    if (out == nullptr) return Record(-11);
    out->red = Channel(c0);
    out->green = Channel(c1);
    out->blue = Channel(c2);
    return 0;
}

int Cpdfcsgray::ToRgb(Cpdfrgb* out, double c0, double, double, double) {
    if (out == nullptr) return Record(-11);
    out->red = out->green = out->blue = Channel(c0);
    return 0;
}

int Cpdfcscmyk::ToRgb(Cpdfrgb* out, double c0, double c1, double c2, double c3) {
    if (out == nullptr) return Record(-11);
    const int k = Channel(c3);
    out->red = CmykToRgbComponent(Channel(c0), k);
    out->green = CmykToRgbComponent(Channel(c1), k);
    out->blue = CmykToRgbComponent(Channel(c2), k);
    return 0;
}

int Cpdfcsindexed::ToRgb(Cpdfrgb* out, double c0, double, double, double) {
    if (out == nullptr) return Record(-11);
    if (!m_base || m_hival <= 0 || m_lookuplength <= 0 || !m_lookup) return 0;
    // An index past hival takes the last entry; a negative one the first.
    const double x = std::isnan(c0) || c0 < 0 ? 0.0 : (c0 > m_hival ? m_hival : c0);
    const int n = std::min(m_lookuplength / (m_hival + 1), 4);
    double c[4] = {0, 0, 0, 0};
    const long at = static_cast<long>(n) * static_cast<long>(x);
    for (int i = 0; i < n; ++i)
        if (at + i < m_lookuplength) c[i] = m_lookup[static_cast<std::size_t>(at + i)] / 255.0;
    return m_base->ToRgb(out, c[0], c[1], c[2], c[3]);
}

int Cpdfcsseparation::GetComponentCount() const {
    return m_tinttransform ? m_tinttransform->m_domain.GetCount() / 2 : -23;
}

int Cpdfcsseparation::ToRgb(Cpdfrgb* out, double c0, double c1, double c2, double c3) {
    if (out == nullptr) return Record(-11);
    if (!m_alternate || !m_tinttransform) return 0;
    const double c[4] = {c0, c1, c2, c3};
    double o[4];
    int count = 0;
    if (int r = Tint(m_tinttransform.get(), c, o, &count); r < 0) return r;
    return m_alternate->ToRgb(out, o[0], o[1], o[2], o[3]);
}

int Cpdfcspattern::ToRgb(Cpdfrgb* out, double c0, double c1, double c2, double c3) {
    if (out == nullptr) return Record(-11);
    return m_underlying ? m_underlying->ToRgb(out, c0, c1, c2, c3) : 0;
}

int Cpdfcsiccbased::ToRgb(Cpdfrgb* out, double c0, double c1, double c2, double c3) {
    if (out == nullptr) return Record(-11);
    return m_alternate ? m_alternate->ToRgb(out, c0, c1, c2, c3) : 0;
}

int Cpdfcslab::ToRgb(Cpdfrgb* out, double c0, double c1, double c2, double) {
    if (out == nullptr) return Record(-11);
    double amin = -100, amax = 100, bmin = -100, bmax = 100;
    if (m_range.GetCount() >= 4) {
        m_range.GetAt(0, &amin);
        m_range.GetAt(1, &amax);
        m_range.GetAt(2, &bmin);
        m_range.GetAt(3, &bmax);
    }
    const double L = Clamp(c0, 0, 100), a = Clamp(c1, amin, amax), b = Clamp(c2, bmin, bmax);
    const double fy = (L + 16) / 116, fx = fy + a / 500, fz = fy - b / 200;
    double x = 0.9505 * LabInverse(fx), y = LabInverse(fy), z = 1.089 * LabInverse(fz);
    XyzToRgb(&x, &y, &z);
    return Cpdfcsrgb().ToRgb(out, Clamp(x, 0, 1), Clamp(y, 0, 1), Clamp(z, 0, 1), 0);
}

int Cpdfcsdevicen::ToRgb(Cpdfrgb* out, double c0, double c1, double c2, double c3) {
    if (out == nullptr) return Record(-11);
    if (!m_nchannel) {
        const char* first = nullptr;
        for (int i = 0; i < m_names.GetCount() && first == nullptr; ++i) {
            const char* name = m_names.GetString(i);
            if (name != nullptr && std::strcmp(name, "/None") != 0) first = name;
        }
        for (const auto& colorant : m_colorants)
            if (first != nullptr && colorant && colorant->m_space && std::strcmp(colorant->m_name.GetStr(), first) == 0)
                return colorant->m_space->ToRgb(out, c0, c1, c2, c3);
    }
    if (!m_alternate || !m_tinttransform) return Record(-23);
    const double c[4] = {c0, c1, c2, c3};
    double o[4];
    int count = 0;
    if (int r = Tint(m_tinttransform.get(), c, o, &count); r < 0) return r;
    // The outputs go to the alternate in their own order, a CMYK alternate included.
    return m_alternate->ToRgb(out, o[0], o[1], o[2], o[3]);
}
