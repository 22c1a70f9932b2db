/*
 * Turns PDF colour components into 0 to 255 RGB triples, and builds the colour space objects that
 * do so from names and arrays in a document. Reading starts in ReadColorSpace: a name goes
 * straight to CreateColorSpace, an array through ReadColorSpaceArray, which creates the object and
 * hands it to the reader of its kind. Those readers call ReadColorSpace again for nested spaces,
 * so they share the tokenizer position and must take the array elements in order. Conversion runs
 * down the same tree: a composite space maps its components and passes them on until a device
 * space writes the triple. Errors are negative codes, but 0 may also mean that nothing was
 * written.
 */
#include "cad/pdfimport/pdf/pdfcolor.h"

#include <cmath>
#include <cstring>
#include <new>

#include <algorithm>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/pdfbase.h"
#include "cad/pdfimport/pdf/pdfdict.h"

namespace {

// Hands the code back, so a failing branch can record and return it in one expression.
int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

// A component times 255, truncated and held to 0..255: values beyond the nominal range
// must not give channel values the figure model cannot hold.
int Channel(double c) {
    // NaN fails both comparisons below and would reach the integer cast, where the result is
    // undefined.
    if (std::isnan(c)) return 0;
    const double v = c * 255.0;
    // The bounds are tested before the cast, so infinities and huge values never reach it. The
    // fraction is cut, not rounded: 0.5 gives 127.5 and so 127.
    return v <= 0.0 ? 0 : (v >= 255.0 ? 255 : static_cast<int>(v));
}

// NaN passes through unchanged, since both comparisons are false for it.
double Clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Evaluates a tint transform on the inputs it takes: 1 to 4 outputs into o, else -23.
int Tint(Cpdffunction* f, const double* c, double* o, int* count) {
    Ccomdoubletbl in, out;
    // The domain holds a low and a high bound for each input, so four numbers mean two inputs. The
    // cap of 4 is the size of the array c that the callers pass.
    const int inputs = static_cast<int>(Clamp(f->m_domain.GetCount() / 2, 0, 4));
    for (int i = 0; i < inputs; ++i)
        if (in.Add(c[i]) < 0) return Record(-201);
    if (int r = f->Evaluate(&in, &out); r < 0) return r;
    // The alternate space takes four components at most, and o has room for no more.
    if (out.GetCount() < 1 || out.GetCount() > 4) return Record(-23);
    // Outputs the function does not give stay 0, so callers can pass all four on without looking
    // at the count.
    for (int j = 0; j < 4; ++j) o[j] = 0.0;
    for (int j = 0; j < out.GetCount(); ++j) out.GetAt(j, &o[j]);
    *count = out.GetCount();
    return 0;
}

// A cube above the threshold and a straight line below it. Both give about 0.008856 at the
// threshold, so the curve has no jump there. The line goes negative for f below about 0.138.
double LabInverse(double f) {
    return f >= 0.20689655172413793 ? f * f * f : (f - 0.13793103448275862) * 0.12841854934601665;
}

}  // namespace

int CmykToRgbComponent(int c, int k) {
    c = c < 0 ? 0 : (c > 255 ? 255 : c);
    k = k < 0 ? 0 : (k > 255 ? 255 : k);
    // Black takes its share first and the colorant covers part of what is left. With c and k both
    // 127, t is 127 + 127 * 128 / 255, about 190.75, and the result is 64; with c at 0 it is 128.
    const double t = k + c * (255.0 - k) / 255.0;
    if (t > 255.0) return 0;
    if (t < 0.0) return 255;
    return static_cast<int>(255.0 - t);
}

void XyzToRgb(double* x, double* y, double* z) {
    // Each result needs all three inputs, so they are copied before the first one is overwritten.
    // Results may fall outside 0 to 1; the caller has to clamp them.
    const double X = *x, Y = *y, Z = *z;
    *x = 3.240479 * X - 1.53715 * Y - 0.498535 * Z;
    *y = -0.969256 * X + 1.875991 * Y + 0.041556 * Z;
    *z = 0.055648 * X - 0.204043 * Y + 1.057311 * Z;
}

// The caller owns the result. The calibrated families share the classes of the device families, so
// their gamma and white point have no part in the conversion.
Cpdfcscom* CreateColorSpace(const char* name, int* error) {
    struct Entry {
        const char* name;
        int code;
    };
    // The codes equal the m_kind that each class sets in its constructor; the array and dictionary
    // readers switch on that value, so the two must stay in step. Names are compared with their
    // slash.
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
        // A null name matches no entry and ends here too, with code still 0.
        default:
            if (error != nullptr) *error = Record(-23);
            return nullptr;
    }
    if (space == nullptr && error != nullptr) *error = Record(-201);
    return space;
}

// Fallback for a space without a conversion of its own: reports success and leaves the output as
// it was.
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
    // Black is brought to 0 to 255 once and then worked into each of the three channels, cyan
    // giving red, magenta green and yellow blue.
    const int k = Channel(c3);
    out->red = CmykToRgbComponent(Channel(c0), k);
    out->green = CmykToRgbComponent(Channel(c1), k);
    out->blue = CmykToRgbComponent(Channel(c2), k);
    return 0;
}

int Cpdfcsindexed::ToRgb(Cpdfrgb* out, double c0, double, double, double) {
    if (out == nullptr) return Record(-11);
    // A space that lacks its base or its table reports success and leaves the output untouched, so
    // callers should preset it.
    if (!m_base || m_hival <= 0 || m_lookuplength <= 0 || !m_lookup) return 0;
    // An index past hival takes the last entry; a negative one the first.
    const double x = std::isnan(c0) || c0 < 0 ? 0.0 : (c0 > m_hival ? m_hival : c0);
    // The entry width comes from the table size, not from the base space: 6 bytes with hival 1
    // make 2 entries of 3. A table with fewer bytes than entries gives width 0, and the base then
    // receives zeros.
    const int n = std::min(m_lookuplength / (m_hival + 1), 4);
    double c[4] = {0, 0, 0, 0};
    // The index is cut to a whole number first: with width 3, an index of 1.9 reads from byte 3.
    const long at = static_cast<long>(n) * static_cast<long>(x);
    for (int i = 0; i < n; ++i)
        if (at + i < m_lookuplength) c[i] = m_lookup[static_cast<std::size_t>(at + i)] / 255.0;
    return m_base->ToRgb(out, c[0], c[1], c[2], c[3]);
}

int Cpdfcsseparation::GetComponentCount() const {
    // One input for each pair of domain bounds; without the transform the number is unknown.
    return m_tinttransform ? m_tinttransform->m_domain.GetCount() / 2 : -23;
}

int Cpdfcsseparation::ToRgb(Cpdfrgb* out, double c0, double c1, double c2, double c3) {
    if (out == nullptr) return Record(-11);
    // A missing part is no error here and leaves the output untouched, whereas
    // Cpdfcsdevicen::ToRgb returns -23 in the same case.
    if (!m_alternate || !m_tinttransform) return 0;
    const double c[4] = {c0, c1, c2, c3};
    double o[4];
    int count = 0;
    if (int r = Tint(m_tinttransform.get(), c, o, &count); r < 0) return r;
    return m_alternate->ToRgb(out, o[0], o[1], o[2], o[3]);
}

int Cpdfcspattern::ToRgb(Cpdfrgb* out, double c0, double c1, double c2, double c3) {
    if (out == nullptr) return Record(-11);
    // The components belong to the underlying space; a pattern without one has no colour of its
    // own to write.
    return m_underlying ? m_underlying->ToRgb(out, c0, c1, c2, c3) : 0;
}

int Cpdfcsiccbased::ToRgb(Cpdfrgb* out, double c0, double c1, double c2, double c3) {
    if (out == nullptr) return Record(-11);
    // The colour comes from the alternate space alone; the embedded profile data is not consulted.
    return m_alternate ? m_alternate->ToRgb(out, c0, c1, c2, c3) : 0;
}

int Cpdfcslab::ToRgb(Cpdfrgb* out, double c0, double c1, double c2, double) {
    if (out == nullptr) return Record(-11);
    // Limits for a and b when the space has no range, or one with fewer than four numbers.
    double amin = -100, amax = 100, bmin = -100, bmax = 100;
    if (m_range.GetCount() >= 4) {
        m_range.GetAt(0, &amin);
        m_range.GetAt(1, &amax);
        m_range.GetAt(2, &bmin);
        m_range.GetAt(3, &bmax);
    }
    const double L = Clamp(c0, 0, 100), a = Clamp(c1, amin, amax), b = Clamp(c2, bmin, bmax);
    // L = 50 gives fy = 66 / 116, about 0.569, whose cube is 0.184. With a and b at 0 all three
    // factors are equal, and the result is a grey of 46.
    const double fy = (L + 16) / 116, fx = fy + a / 500, fz = fy - b / 200;
    // The scales for x and z are fixed numbers and do not depend on m_whitepoint.
    double x = 0.9505 * LabInverse(fx), y = LabInverse(fy), z = 1.089 * LabInverse(fz);
    XyzToRgb(&x, &y, &z);
    // The matrix can leave values slightly outside 0 to 1, so they are clamped, then scaled and
    // cut by the RGB space like other colours.
    return Cpdfcsrgb().ToRgb(out, Clamp(x, 0, 1), Clamp(y, 0, 1), Clamp(z, 0, 1), 0);
}

int Cpdfcsdevicen::ToRgb(Cpdfrgb* out, double c0, double c1, double c2, double c3) {
    if (out == nullptr) return Record(-11);
    // Unless the space is marked as NChannel, a colorant with a space of its own is tried before
    // the tint transform. The name looked up is the first one that is not /None; later names are
    // not tried.
    if (!m_nchannel) {
        const char* first = nullptr;
        for (int i = 0; i < m_names.GetCount() && first == nullptr; ++i) {
            const char* name = m_names.GetString(i);
            if (name != nullptr && std::strcmp(name, "/None") != 0) first = name;
        }
        // An entry may have a null m_space, when its reference led to a missing object; it is
        // passed over and the tint transform below takes over.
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

// ---- Readers ----

namespace {

// Nesting of colour spaces inside colour spaces; a file may make them refer to each other.
constexpr int kMaxSpaceDepth = 8;
// Counts the array spaces being read on this thread, so readers on different threads do not use up
// each other's limit.
thread_local int g_spaceDepth = 0;

// The destructor lowers the count on every way out of ReadColorSpaceArray, early error returns
// included.
struct DepthGuard {
    DepthGuard() { ++g_spaceDepth; }
    ~DepthGuard() { --g_spaceDepth; }
};

// Steps over one token (a reference to a missing object).
int StepToken(Cpdfinput* in) {
    int error = 0, length = 0;
    // A null token without an error code still counts as a failure, so callers need only test for
    // a negative result.
    if (in->GetToken(&error, &length, 0) == nullptr || error < 0) return error < 0 ? error : Record(-23);
    return 0;
}

// A nested space, marked as such; null with the error, or with 0 for a reference to a
// missing object (a space without it converts nothing).
int NestedSpace(Cpdfbase* doc, std::unique_ptr<Cpdfcscom>* out) {
    int error = 0;
    out->reset(doc->ReadColorSpace(&error));
    // Success with *out still null is possible, so users of the nested space have to test the
    // pointer.
    if (!*out) return error;
    (*out)->m_objectmark = -1;
    return 0;
}

// A tint transform read and decoded; none for a reference to a missing object.
int ReadTint(Cpdfbase* doc, Cpdfinput* in, std::unique_ptr<Cpdffunction>* out) {
    auto f = std::make_unique<Cpdffunction>();
    f->Bind(in, doc);
    int r = f->ReadStreamKeys();
    // The reference still has to be stepped over, or the next array element would be read from the
    // wrong place.
    if (r == Cpdfbase::kAbsent) return StepToken(in);
    // The function is handed over only after decoding succeeded, so a failure leaves *out as it
    // was.
    if (r < 0 || (r = f->DecodeFilters()) < 0) return r;
    *out = std::move(f);
    return 0;
}

// Dictionary reader shared by the ICCBased, Lab and DeviceN spaces. The kind of m_space decides
// what a key index means, so the key lists passed to ReadKeys must keep the order that ReadKey
// expects.
class Cspacedict : public Cpdfdictionary {
public:
    explicit Cspacedict(Cpdfcscom* space) : m_space(space) {}
    int ReadKey(int index) override {
        if (int r = CheckBinding(); r < 0) return r;
        switch (m_space->m_kind) {
            case 7: {
                auto* icc = static_cast<Cpdfcsiccbased*>(m_space);
                if (index == 0) return NestedSpace(m_parent, &icc->m_alternate);
                // Index 1 is /N. It is kept here and not in the space, as ReadIccBasedSpace needs
                // it just to choose a fallback.
                return m_parent->ReadInteger(&m_n);
            }
            case 9: {
                auto* lab = static_cast<Cpdfcslab*>(m_space);
                // In the order of the key list in ReadLabSpace.
                Ccomdoubletbl* lists[] = {&lab->m_whitepoint, &lab->m_blackpoint, &lab->m_range};
                return m_parent->ReadRealArray(lists[index]);
            }
            default: {
                auto* dn = static_cast<Cpdfcsdevicen*>(m_space);
                if (index == 0) {
                    char name[128];
                    const int r = m_parent->ReadName(name);
                    // Any other subtype name leaves the flag as it was, which is 0 for a new
                    // space.
                    if (r >= 0 && std::strcmp(name, "/DeviceN") == 0) dn->m_nchannel = 0;
                    if (r >= 0 && std::strcmp(name, "/NChannel") == 0) dn->m_nchannel = 1;
                    return r;
                }
                // The keys of /Colorants are colorant names and cannot be listed beforehand. A
                // second reader with an empty key list therefore gets them through ReadOtherKey,
                // with m_colorants telling it to store them.
                Cspacedict colorants(m_space);
                colorants.m_colorants = 1;
                colorants.CopyBinding(this);
                static const char* const none[] = {nullptr};
                return colorants.ReadKeys(none);
            }
        }
    }
    int ReadOtherKey(const char* key) override {
        if (!m_colorants) return Cpdfdictionary::ReadOtherKey(key);
        auto* dn = static_cast<Cpdfcsdevicen*>(m_space);
        // Bounds the memory that one file can claim through this dictionary.
        if (dn->m_colorants.size() >= 256) return Record(-23);
        auto entry = std::make_unique<Cdevicencolorants>();
        if (entry->m_name.Set(key) < 0) return Record(-201);
        // A missing space is no error: the entry is stored with a null m_space.
        if (int r = NestedSpace(m_parent, &entry->m_space); r < 0) return r;
        dn->m_colorants.push_back(std::move(entry));
        return 0;
    }
    // Not owned; the reader that creates this object keeps the space alive.
    Cpdfcscom* m_space;
    // Stays 0 when the dictionary has no /N, which ReadIccBasedSpace rejects unless there is an
    // alternate.
    int m_n = 0;
    // 1 while the keys are colorant names, 0 for the attributes themselves.
    int m_colorants = 0;
};

}  // namespace

// Reads the value at the tokenizer's position; the caller owns the result. Null means either a
// failure or a reference to a missing object, and only *error tells them apart.
Cpdfcscom* Cpdfbase::ReadColorSpace(int* error) {
    int dummy = 0;
    if (error == nullptr) error = &dummy;
    *error = 0;
    if (m_ipdf == nullptr) return *error = Record(-13), nullptr;
    int e = 0;
    // The kinds as used here: 4 is a name, 5 an array and 100 a reference to a missing object.
    const int kind = ValueKind(&e, nullptr, nullptr);
    if (e < 0) return *error = e, nullptr;
    if (kind == 4) {
        char name[128];
        if (int r = ReadName(name); r < 0) return *error = r, nullptr;
        return CreateColorSpace(name, error);
    }
    if (kind == 100) {
        // A reference to a missing object: no space, no error.
        if (int r = StepToken(m_ipdf); r < 0) *error = r;
        return nullptr;
    }
    if (kind != 5) return *error = Record(-23), nullptr;
    Cpdfreadsts back;
    int followed = 0;
    if (int r = GotoArray(&back, &followed); r < 0) return *error = r, nullptr;
    // Taken before the opening bracket is read, so a level above this one means still inside the
    // array.
    const int level = m_ipdf->GetArrayLevel();
    if (int r = StepToken(m_ipdf); r < 0) return *error = r, nullptr;
    Cpdfcscom* space = ReadColorSpaceArray(error);
    // On past the rest of the array.
    while (*error >= 0 && m_ipdf->GetArrayLevel() > level && m_ipdf->GetNextKind() != 0)
        if (int r = StepToken(m_ipdf); r < 0) *error = r;
    // An array reached through a reference lies elsewhere, so reading goes back to the saved
    // place, after an error too.
    if (followed) m_ipdf->RestoreState(&back);
    // Skipping the rest can fail after the space was built, so it is freed here.
    if (*error < 0) {
        delete space;
        return nullptr;
    }
    return space;
}

// Expects the opening bracket to be consumed already. Elements left unread are skipped by
// ReadColorSpace.
Cpdfcscom* Cpdfbase::ReadColorSpaceArray(int* error) {
    int dummy = 0;
    if (error == nullptr) error = &dummy;
    *error = 0;
    // Tested before the guard counts this level, so eight nested arrays are read and the ninth
    // gives -23. This ends the recursion for a space that refers to itself.
    if (g_spaceDepth >= kMaxSpaceDepth) return *error = Record(-23), nullptr;
    DepthGuard guard;
    int e = 0;
    if (ValueKind(&e, nullptr, nullptr) != 4) return *error = e < 0 ? e : Record(-23), nullptr;
    char name[128];
    if (int r = ReadName(name); r < 0) return *error = r, nullptr;
    // Owned locally until release, so a reader that fails halfway leaves nothing behind.
    std::unique_ptr<Cpdfcscom> space(CreateColorSpace(name, error));
    if (!space) return nullptr;
    int r = 0;
    switch (space->m_kind) {
        case 3: r = ReadIndexedSpace(space.get()); break;
        case 4: r = ReadSeparationSpace(space.get()); break;
        case 5: r = ReadPatternSpace(space.get()); break;
        case 7: r = ReadIccBasedSpace(space.get()); break;
        case 8: r = ReadDeviceNSpace(space.get()); break;
        case 9: r = ReadLabSpace(space.get()); break;
        // RGB, grey and CMYK need nothing more; a calibration dictionary after the name is left
        // for the caller to skip.
        default: break;
    }
    if (r < 0) return *error = r, nullptr;
    return space.release();
}

int Cpdfbase::ReadIndexedSpace(Cpdfcscom* base) {
    auto* space = static_cast<Cpdfcsindexed*>(base);
    int error = 0;
    space->m_base.reset(ReadColorSpace(&error));
    // A base that is a missing object leaves the space without one: it converts nothing.
    if (error < 0) return error;
    if (int r = ReadInteger(&space->m_hival); r < 0) return r;
    const int kind = ValueKind(&error, nullptr, nullptr);
    if (error < 0) return error;
    const unsigned char* bytes = nullptr;
    std::size_t n = 0;
    // Declared outside the branch because bytes may point into it until the copy below is done.
    Cpdfstreamdat stream;
    if (kind == 1) {
        if (int r = ReadString(1); r < 0) return r;
        // Points into the document's shared string buffer, so the bytes are copied into the space
        // before anything else is read.
        bytes = reinterpret_cast<const unsigned char*>(GetStringBuffer().data());
        n = GetStringBuffer().size();
        if (n == 0) return Record(-23);
    } else if (kind == 2) {
        stream.Bind(m_ipdf, this);
        if (int r = stream.Read(); r < 0) return r;
        bytes = stream.GetData();
        n = bytes != nullptr ? static_cast<std::size_t>(stream.GetLength()) : 0;
    } else if (kind == 100) {
        return StepToken(m_ipdf);  // a lookup stream that is missing: none
    } else {
        return Record(-23);
    }
    // A lookup holds at most 256 entries of four components.
    n = std::min<std::size_t>(n, 1024);
    // An empty stream leaves the space without a table, and it then converts nothing; an empty
    // string was already refused above.
    if (n > 0) {
        space->m_lookup.reset(new (std::nothrow) unsigned char[n]);
        if (!space->m_lookup) return Record(-201);
        std::memcpy(space->m_lookup.get(), bytes, n);
    }
    space->m_lookuplength = static_cast<int>(n);
    return 0;
}

int Cpdfbase::ReadSeparationSpace(Cpdfcscom* base) {
    auto* space = static_cast<Cpdfcsseparation*>(base);
    char name[128];
    // The colorant name is read just to move past it; the space does not keep it.
    if (int r = ReadName(name); r < 0) return r;
    if (int r = NestedSpace(this, &space->m_alternate); r < 0) return r;
    return ReadTint(this, m_ipdf, &space->m_tinttransform);
}

int Cpdfbase::ReadPatternSpace(Cpdfcscom* base) {
    auto* space = static_cast<Cpdfcspattern*>(base);
    int error = 0;
    const int kind = ValueKind(&error, nullptr, nullptr);
    if (error < 0) return error;
    // The underlying space is optional. Anything but a name or an array counts as none and is left
    // for ReadColorSpace to skip.
    if (kind != 4 && kind != 5) return 0;
    space->m_underlying.reset(ReadColorSpace(&error));
    return error;
}

int Cpdfbase::ReadIccBasedSpace(Cpdfcscom* base) {
    auto* space = static_cast<Cpdfcsiccbased*>(base);
    static const char* const keys[] = {"/Alternate", "/N", nullptr};
    Cspacedict dict(space);
    dict.Bind(m_ipdf, this);
    if (int r = dict.ReadKeys(keys); r < 0) return r;
    // A usable alternate wins, and /N is then not even checked.
    if (space->m_alternate) return 0;
    // Indexed by /N: 1, 3 and 4 have a device space, while the null entries make 0 and 2 fail, so
    // /N 2 without an alternate gives -23.
    const char* names[] = {nullptr, "/DeviceGray", nullptr, "/DeviceRGB", "/DeviceCMYK"};
    if (dict.m_n < 1 || dict.m_n > 4 || names[dict.m_n] == nullptr) return Record(-23);
    int error = 0;
    space->m_alternate.reset(CreateColorSpace(names[dict.m_n], &error));
    if (!space->m_alternate) return error;
    space->m_alternate->m_objectmark = -1;
    return 0;
}

int Cpdfbase::ReadLabSpace(Cpdfcscom* base) {
    // ReadKey finds its lists by position here, so a change of order must be made in both places.
    static const char* const keys[] = {"/WhitePoint", "/BlackPoint", "/Range", nullptr};
    Cspacedict dict(base);
    dict.Bind(m_ipdf, this);
    return dict.ReadKeys(keys);
}

int Cpdfbase::ReadDeviceNSpace(Cpdfcscom* base) {
    auto* space = static_cast<Cpdfcsdevicen*>(base);
    int error = 0;
    const int kind = ValueKind(&error, nullptr, nullptr);
    if (error < 0) return error;
    if (kind == 4) {
        char name[128];
        if (int r = ReadName(name); r < 0) return r;
        if (space->m_names.AddString(name) < 0) return Record(-201);
    } else if (kind == 5) {
        Cwstring text;
        Cpdfreadsts before;
        // The names are taken from the text of the whole array, and the saved state lets the same
        // value be skipped afterwards.
        m_ipdf->SaveState(&before);
        if (int r = ReadValueText(&text); r < 0) return r;
        // The text reader may leave the tokenizer anywhere in the array: on past it whole.
        m_ipdf->RestoreState(&before);
        if (int r = SkipValue(); r < 0) return r;
        const char* p = text.GetStr();
        // Splits at blanks and brackets: "[/Cyan /Magenta]" gives /Cyan and /Magenta, slashes
        // kept. After trailing separators the token is empty and the loop ends.
        while (p != nullptr && *p != '\0') {
            while (*p == ' ' || *p == '[' || *p == ']' || *p == '\n' || *p == '\r' || *p == '\t') ++p;
            const char* start = p;
            while (*p != '\0' && *p != ' ' && *p != '[' && *p != ']' && *p != '\n' && *p != '\r' && *p != '\t') ++p;
            if (p == start) continue;
            // The length matches the 128-byte name buffers used elsewhere, terminator included.
            if (p - start > 127 || space->m_names.GetCount() >= 32) return Record(-23);
            if (space->m_names.AddString(std::string(start, p).c_str()) < 0) return Record(-201);
        }
    } else {
        return Record(-23);
    }
    if (int r = NestedSpace(this, &space->m_alternate); r < 0) return r;
    if (int r = ReadTint(this, m_ipdf, &space->m_tinttransform); r < 0) return r;
    // The attributes dictionary is optional: without it error is still 0 and the space is
    // complete.
    if (ValueKind(&error, nullptr, nullptr) != 2) return error;
    static const char* const keys[] = {"/Subtype", "/Colorants", nullptr};
    Cspacedict dict(space);
    dict.Bind(m_ipdf, this);
    return dict.ReadKeys(keys);
}
