/*
 * Fills pattern and shading objects from PDF dictionaries and works out the colour of a shading at
 * a parameter value. A reader is first bound to the tokenizer and the document; its Read or
 * ReadStreamKeys then passes a null-terminated key table to the base class, which calls ReadKey
 * back with the index of a key it met. Nested values are read from the same tokenizer position, so
 * a shading pattern creates its shading, and that reads its colour space and functions, in the
 * middle of the outer dictionary. Failures travel up as negative codes.
 */
#include "cad/pdfimport/pdf/pdfpattern.h"

#include <cstring>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/pdfbase.h"

namespace {

// Returns the code it records, so a failing branch can be a single return statement.
int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

// The position of a key here is the case number in Cpdftilepattern::ReadKey: "/Matrix" is entry 9
// and reaches case 9. A key inserted in the middle shifts the cases after it. "stream" has no
// slash because it is the keyword before the data, not a name.
const char* const kTilePatternKeys[] = {"/Length",     "/Filter", "stream", "/Resources", "/BBox", "/PaintType",
                                        "/TilingType", "/XStep",  "/YStep", "/Matrix",    nullptr};
const char* const kShadePatternKeys[] = {"/Shading", "/ExtGState", "/Matrix", nullptr};
const char* const kShade23Keys[] = {"/ShadingType", "/ColorSpace", "/Function", "/Coords",
                                    "/Domain",      "/Extend",     "/BBox",     "/Background", nullptr};

// The integer of one key of the dictionary at the tokenizer, the tokenizer restored.
int GetTypeKey(Cpdfbase* doc, Cpdfinput* in, const char* key, int* objectNumber) {
    if (objectNumber != nullptr) *objectNumber = 0;
    if (in == nullptr) return Record(-13);
    class TypeReader : public Cpdfdictionary {
    public:
        int ReadKey(int index) override {
            // Marks that the key was met, so a value of 0 is not taken for a missing key.
            m_found = 1;
            return index == 0 ? m_parent->ReadInteger(&m_type) : 0;
        }
        int m_type = 0;
        int m_found = 0;
    };
    const char* const keys[] = {key, nullptr};
    // Saved before ValueKind, which may follow a reference and so move the tokenizer.
    Cpdfreadsts back;
    in->SaveState(&back);
    int error = 0, followed = 0, number = 0;
    doc->ValueKind(&error, &followed, &number);
    TypeReader reader;
    reader.Bind(in, doc);
    const int result = error < 0 ? error : reader.ReadKeys(keys);
    // Restored before the result is checked, so failures too leave the tokenizer at the
    // dictionary. CreateShading depends on this: the shading it returns reads the same dictionary
    // from the start.
    in->RestoreState(&back);
    // Stays 0 for a direct dictionary; only a followed reference gives a number.
    if (objectNumber != nullptr && followed) *objectNumber = number;
    if (result < 0) return result;
    if (!reader.m_found) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("Key", key);
        return -23;
    }
    return reader.m_type;
}

// Reaches the protected reader of a /Functions array.
class Cfunctionlist : public Cpdffunction {
public:
    int ReadList() { return ReadFunctions(); }
    // Hands the functions read over to the list.
    void MoveTo(std::vector<std::unique_ptr<Cpdffunction>>* out) {
        // The table keeps the function pointers as integers, so each is cast back before a
        // unique_ptr takes it.
        for (int i = 0; i < m_sizes.GetCount(); ++i) {
            Clongval v = 0;
            m_sizes.GetAt(i, &v);
            out->emplace_back(reinterpret_cast<Cpdffunction*>(v));
        }
        // Without this a second call would give the same functions a second owner.
        m_sizes.RemoveAll();
    }
};

}  // namespace

int Cpdfbase::GetPatternType(int* objectNumber) { return GetTypeKey(this, m_ipdf, "/PatternType", objectNumber); }

int Cpdfbase::GetShadingType(int* objectNumber) { return GetTypeKey(this, m_ipdf, "/ShadingType", objectNumber); }

// The caller owns the result, which is bound but not yet read: Read must follow while the
// tokenizer is still at this dictionary.
Cpdfshade23* Cpdfbase::CreateShading(int* error) {
    int local = 0;
    int* status = error != nullptr ? error : &local;
    const int type = GetShadingType(nullptr);
    // A dictionary without a type, or none at all (a reference to a missing object), is
    // refused as an unsupported type is; only running out of memory stays itself.
    if (type == -201) {
        *status = type;
        return nullptr;
    }
    if (type != 2 && type != 3) {
        comerr_set(-23, nullptr, __LINE__);
        // Type 7 is added to the error record as a number; a negative value is an error code from
        // GetShadingType and is left out.
        if (type >= 0) comerr_addint("/ShadingType", type);
        *status = -23;
        return nullptr;
    }
    auto* shading = new (std::nothrow) Cpdfshade23;
    if (shading == nullptr) {
        *status = Record(-201);
        return nullptr;
    }
    shading->Bind(m_ipdf, this);
    *status = 0;
    return shading;
}

// ---- Tiling patterns ----

Cpdftilepattern::~Cpdftilepattern() { Clear(); }

void Cpdftilepattern::Clear() {
    m_matrix.reset();
    m_resources.reset();
    m_tile.reset();
    // The scales belong to the tile dropped above. The values of the numeric keys are reset in
    // ReadStreamKeys instead.
    m_xscale = m_yscale = 1.0;
    Cpdfstreamcom::Clear();
}

int Cpdftilepattern::ReadStreamKeys() {
    if (int r = CheckBinding(); r < 0) return r;
    Clear();
    // Values for keys the dictionary leaves out, set again on each read so that a reused object
    // keeps nothing from the previous pattern.
    m_painttype = m_tilingtype = 1;
    m_xstep = m_ystep = 0;
    std::memset(m_bbox, 0, sizeof m_bbox);
    return ReadStreamDictionary(kTilePatternKeys);
}

int Cpdftilepattern::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        case 0: return ReadLength();
        case 1: return ReadFilter();
        case 2: return ReadStreamData();
        case 3: return ReadOwnedResources(this, &m_resources);
        case 4: return m_parent->ReadRectangle(m_bbox);
        case 5: return m_parent->ReadInteger(&m_painttype);
        case 6: return m_parent->ReadInteger(&m_tilingtype);
        case 7: return m_parent->ReadReal(&m_xstep);
        case 8: return m_parent->ReadReal(&m_ystep);
        case 9: return ReadMatrixValue(m_parent, &m_matrix);
        default: return 0;
    }
}

// ---- Shading patterns ----

void Cpdfshadepattern::Clear() {
    m_shading.reset();
    m_matrix.reset();
    delete m_extgstate;
    // Clear runs at every Read and again in the destructor, so the pointer must not outlive the
    // delete.
    m_extgstate = nullptr;
}

int Cpdfshadepattern::Read() {
    if (int r = CheckBinding(); r < 0) return r;
    Clear();
    return ReadKeys(kShadePatternKeys);
}

int Cpdfshadepattern::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        case 0: {
            m_shading.reset();
            int error = 0;
            m_shading.reset(m_parent->CreateShading(&error));
            if (m_shading == nullptr) return error < 0 ? error : Record(-23);
            // The new shading continues at the value of /Shading. If this fails m_shading stays
            // set, so the return code, not the pointer, tells whether it is complete.
            return m_shading->Read();
        }
        // Keeps only the position of the value; the graphics state itself is not read here.
        case 1: return SaveOptionalPosition(&m_extgstate, 0);
        case 2: return ReadMatrixValue(m_parent, &m_matrix);
        default: return 0;
    }
}

// ---- Shadings ----

void Cpdfshadecom::Clear() {
    // m_shadingtype is not touched here; Cpdfshade23::Read sets it back to -1.
    m_functions.clear();
    m_background.RemoveAll();
    m_bbox.reset();
    m_colorspace.reset();
}

int Cpdfshadecom::ReadShadingType() { return m_parent->ReadInteger(&m_shadingtype); }

int Cpdfshadecom::ReadColorSpace() {
    m_colorspace.reset();
    int error = 0;
    m_colorspace.reset(m_parent->ReadColorSpace(&error));
    if (m_colorspace == nullptr) return error < 0 ? error : Record(-23);
    return 0;
}

int Cpdfshadecom::ReadBBox() {
    // Allocated only when /BBox is met, so null keeps meaning that the shading has none.
    if (m_bbox == nullptr) m_bbox.reset(new (std::nothrow) double[4]);
    if (m_bbox == nullptr) return Record(-201);
    return m_parent->ReadRectangle(m_bbox.get());
}

int Cpdfshadecom::ReadBackground() { return m_parent->ReadRealArray(&m_background); }

int Cpdfshadecom::ReadFunction() {
    int error = 0;
    const int kind = m_parent->ValueKind(&error, nullptr, nullptr);
    if (error < 0) return error;
    // No kind: a reference to an absent object, which leaves the shading without function.
    if (kind == 100) return 0;
    // Kind 2 is read as a single function, kind 5 as an array of them.
    if (kind == 2) {
        std::unique_ptr<Cpdffunction> function(new (std::nothrow) Cpdffunction);
        if (function == nullptr) return Record(-201);
        function->Bind(m_ipdf, m_parent);
        const int result = function->ReadStreamKeys();
        if (result == Cpdfbase::kAbsent) return 0;
        if (result < 0) return result;
        m_functions.push_back(std::move(function));
        return 0;
    }
    if (kind == 5) {
        Cfunctionlist list;
        list.Bind(m_ipdf, m_parent);
        const int result = list.ReadList();
        // Done before the result is returned, so functions read ahead of a failing one also get an
        // owner.
        list.MoveTo(&m_functions);
        return result;
    }
    return Record(-23);
}

int Cpdfshadecom::GetColorAt(double t, Cpdfrgb* out) {
    if (out == nullptr) return Record(-11);
    const int count = static_cast<int>(m_functions.size());
    if (count < 1 || count > 4) return Record(-23);
    Ccomdoubletbl inputs, outputs;
    if (inputs.Add(t) < 0) return Record(-201);
    // The outputs gather in one table: one function may give all components, or several may give
    // one each, in order. t is passed on unchanged; m_domain is not applied here.
    for (const auto& function : m_functions) {
        if (function == nullptr) return Record(-9999);
        if (int r = function->Evaluate(&inputs, &outputs); r < 0) return r;
    }
    const int n = outputs.GetCount();
    if (n < 1 || n > 4) return Record(-23);
    // Components without an output stay 0: a single gray output of 0.5 is passed as 0.5, 0, 0, 0.
    double c[4] = {0, 0, 0, 0};
    for (int i = 0; i < n; ++i) outputs.GetAt(i, &c[i]);
    if (m_colorspace != nullptr) return m_colorspace->ToRgb(out, c[0], c[1], c[2], c[3]);
    Cpdfcsrgb rgb;
    return rgb.ToRgb(out, c[0], c[1], c[2], c[3]);
}

void Cpdfshade23::Clear() {
    m_coords.RemoveAll();
    m_domain.RemoveAll();
    m_extendstart = m_extendend = 0;
    Cpdfshadecom::Clear();
}

int Cpdfshade23::Read() {
    if (int r = CheckBinding(); r < 0) return r;
    Clear();
    m_shadingtype = -1;
    return ReadKeys(kShade23Keys);
}

int Cpdfshade23::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        case 0: return ReadShadingType();
        case 1: return ReadColorSpace();
        case 2: return ReadFunction();
        case 3: return ReadCoords();
        case 4: return ReadDomain();
        case 5: return ReadExtend();
        case 6: return ReadBBox();
        case 7: return ReadBackground();
        default: return 0;
    }
}

// The count is not checked: an axial shading has four numbers, a radial one six.
int Cpdfshade23::ReadCoords() { return m_parent->ReadRealArray(&m_coords); }

int Cpdfshade23::ReadDomain() { return m_parent->ReadRealArray(&m_domain); }

int Cpdfshade23::ReadExtend() {
    Cwstring text;
    if (int r = m_parent->ReadValueText(&text); r < 0) return r;
    int* flags[] = {&m_extendstart, &m_extendend};
    const char* p = text.GetStr();
    // Works on the text of the array. "[true false]" gives the words "true", which sets the first
    // flag to 1, and "false", which sets the second to 0. When words run out the remaining flags
    // keep the 0 from Clear.
    for (int* flag : flags) {
        while (p != nullptr && (*p == ' ' || *p == '[' || *p == ']' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
        if (p == nullptr || *p == '\0') break;
        const char* start = p;
        while (*p != '\0' && *p != ' ' && *p != '[' && *p != ']' && *p != '\t' && *p != '\r' && *p != '\n') ++p;
        *flag = (p - start == 4 && std::strncmp(start, "true", 4) == 0) ? 1 : 0;
    }
    return 0;
}

// ---- The holder ----

void Cpdfpattern::Clear() {
    // m_pattern is a void pointer, so the kind alone selects the destructor. Whoever fills the
    // holder must set both fields to match.
    if (m_patterntype == kPatternTiling)
        delete static_cast<Cpdftilepattern*>(m_pattern);
    else if (m_patterntype == kPatternShading)
        delete static_cast<Cpdfshadepattern*>(m_pattern);
    m_pattern = nullptr;
    m_patterntype = kPatternNone;
}
