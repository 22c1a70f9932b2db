/*
 * Reads a form XObject's dictionary into its box, matrix, resources and group position, and finds
 * single keys in a dictionary. ReadStreamKeys empties the object, sets the defaults and hands the
 * key table to ReadStreamDictionary; ReadKey takes an index into that table. All value readers
 * work at the current place of one shared tokenizer, so the key must have been consumed just
 * before. Negative results are errors, and 0 is success.
 */
#include "cad/pdfimport/pdf/pdfxobjform.h"

#include <cstring>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/pdfbase.h"

namespace {

int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

// The place of a name is the index ReadKey switches on, so /BBox is 4 and /Group is 8; a new key
// needs a case at the same place.
const char* const kXObjectFormKeys[] = {"/Length",   "/Filter",      "stream", "/Resources", "/BBox",
                                        "/Matrix",   "/FormType",    "/DecodeParms", "/Group", nullptr};

}  // namespace

int ReadOwnedResources(Cpdfdictionary* holder, std::unique_ptr<Cpdfresource>* out) {
    if (int r = holder->CheckBinding(); r < 0) return r;
    std::unique_ptr<Cpdfresource> resource(new (std::nothrow) Cpdfresource);
    if (resource == nullptr) return Record(-201);
    resource->Bind(holder->m_ipdf, holder->m_parent);
    const int result = resource->Read();
    // A failed read also drops what *out held before, so older resources do not survive it.
    if (result < 0) {
        out->reset();
        return result == Cpdfbase::kAbsent ? 0 : result;
    }
    int number = 0, generation = 0;
    // Without an object number the resources are still kept, just with no referrer noted.
    if (holder->GetObjectNumber(&number, &generation) >= 0 && number != 0) resource->m_referrers.Insert(number);
    *out = std::move(resource);
    return 0;
}

int ReadMatrixValue(Cpdfbase* doc, std::unique_ptr<Cpdfmatrix>* out) {
    Ccomdoubletbl numbers;
    if (int r = doc->ReadRealArray(&numbers); r < 0) return r;
    // Starting from the identity, [1 2] gives 1 2 0 1 0 0; a seventh number is ignored.
    double values[6] = {1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 6 && i < numbers.GetCount(); ++i) numbers.GetAt(i, &values[i]);
    std::unique_ptr<Cpdfmatrix> matrix(new (std::nothrow) Cpdfmatrix);
    if (matrix == nullptr) return Record(-201);
    matrix->Set(values);
    *out = std::move(matrix);
    return 0;
}

// On success the tokenizer stands just behind the key, ready for its value; a key that is not
// found gives -23.
int Cpdfbase::FindKey(const char* key) {
    if (m_ipdf == nullptr) return Record(-13);
    if (key == nullptr) return Record(-11);
    Cpdfreadsts back;
    int followed = 0;
    if (int r = GotoDictionary(&back, &followed); r < 0) return r;
    // Taken before the opening token is read, so the dictionary's own keys lie at level + 1.
    const int level = m_ipdf->GetDictLevel(), arrayLevel = m_ipdf->GetArrayLevel();
    int entered = 0;
    while (m_ipdf->GetNextKind() != 0) {
        int error = 0, length = 0;
        const char* token = m_ipdf->GetToken(&error, &length, 0);
        if (token == nullptr || error < 0) return error < 0 ? error : Record(-23);
        if (!entered) {
            entered = m_ipdf->GetDictLevel() > level ? 1 : 0;
            continue;
        }
        if (m_ipdf->GetDictLevel() <= level) break;
        if (token[0] != '/' || m_ipdf->GetLexMode() == 2 || m_ipdf->GetLexMode() == 3) continue;
        const int own = m_ipdf->GetDictLevel() == level + 1 && m_ipdf->GetArrayLevel() == arrayLevel;
        if (own && std::strcmp(token, key) == 0) return 0;
        int kindError = 0;
        if (ValueKind(&kindError, nullptr, nullptr) == 4) m_ipdf->GetToken(&error, &length, 0);
        if (int r = m_ipdf->SkipToNextKey(); r < 0) return r;
        if (!m_ipdf->GetInObject()) break;
    }
    return Record(-23);
}

Cpdfxobjform::~Cpdfxobjform() { Clear(); }

void Cpdfxobjform::Clear() {
    m_matrix.reset();
    m_resources.reset();
    // Owned through a plain pointer; setting it to null lets the destructor call Clear again after
    // an earlier Clear.
    delete m_group;
    m_group = nullptr;
    Cpdfstreamcom::Clear();
}

int Cpdfxobjform::ReadStreamKeys() {
    if (int r = CheckBinding(); r < 0) return r;
    Clear();
    m_formtype = 1;
    std::memset(m_bbox, 0, sizeof m_bbox);
    return ReadStreamDictionary(kXObjectFormKeys);
}

int Cpdfxobjform::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        case 0: return ReadLength();
        case 1: return ReadFilter();
        case 2: return ReadStreamData();
        case 3: return ReadOwnedResources(this, &m_resources);
        case 4: return m_parent->ReadRectangle(m_bbox);
        case 5: return ReadMatrixValue(m_parent, &m_matrix);
        case 6: {
            int type = 0;
            if (int r = m_parent->ReadInteger(&type); r < 0) return r;
            m_formtype = type;
            // The type is stored before the test, so m_formtype holds the refused value after -23.
            if (type != 1) {
                comerr_set(-23, nullptr, __LINE__);
                comerr_addint("/FormType", type);
                return -23;
            }
            return 0;
        }
        case 7: return ReadDecodeParms();
        case 8: return SaveOptionalPosition(&m_group, 0);
        default: return 0;
    }
}
