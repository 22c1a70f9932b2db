/*
 * Reads an extended graphics state and its optional soft mask from PDF dictionaries. Each Read
 * sets defaults and then hands a key table to ReadKeys, with ReadKey storing one value per table
 * index. A graphics state owns its mask, which in turn owns the form holding its group.
 */
#include "cad/pdfimport/pdf/pdfgstate.h"

#include <cstring>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/pdfbase.h"

namespace {

int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

// The order matches the cases in Cpdfextgstate::ReadKey.
const char* const kExtGStateKeys[] = {"/BM", "/ca", "/CA", "/SMask", nullptr};
const char* const kSoftMaskKeys[] = {"/G", "/S", nullptr};

// The name value's index in the null-terminated table, or `other`.
int ReadNameCode(Cpdfbase* doc, const char* const* names, int other, int* code) {
    char name[128];
    if (int r = doc->ReadName(name); r < 0) return r;
    *code = other;
    // A name outside the table is no error and leaves `other`; a failed read leaves the code
    // untouched.
    for (int i = 0; names[i] != nullptr; ++i)
        if (std::strcmp(name, names[i]) == 0) *code = i;
    return 0;
}

}  // namespace

int Cpdfsoftmask::Read() {
    m_subtype = kSoftMaskUnknown;
    m_group.reset();
    return ReadKeys(kSoftMaskKeys);
}

int Cpdfsoftmask::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        case 0: {
            m_group.reset();
            std::unique_ptr<Cpdfxobjform> group(new (std::nothrow) Cpdfxobjform);
            if (group == nullptr) return Record(-201);
            group->Bind(m_ipdf, m_parent);
            const int result = group->ReadStreamKeys();
            if (result < 0) return result;
            // Stored only after a successful read, so a failure leaves m_group empty.
            m_group = std::move(group);
            return 0;
        }
        case 1: {
            static const char* const names[] = {"/Alpha", "/Luminosity", nullptr};
            return ReadNameCode(m_parent, names, kSoftMaskUnknown, &m_subtype);
        }
        default: return 0;
    }
}

int Cpdfextgstate::Read() {
    // Keys missing from the dictionary keep these values, even when the object is read again.
    m_blendmode = kBlendNormal;
    m_fillalpha = m_strokealpha = 1.0;
    m_softmask.reset();
    return ReadKeys(kExtGStateKeys);
}

int Cpdfextgstate::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        case 0: {
            static const char* const names[] = {"/Normal", "/Multiply", nullptr};
            return ReadNameCode(m_parent, names, kBlendNormal, &m_blendmode);
        }
        case 1: return m_parent->ReadReal(&m_fillalpha);
        case 2: return m_parent->ReadReal(&m_strokealpha);
        case 3: {
            m_softmask.reset();
            int error = 0;
            // A name in place of a dictionary gives no mask; it is still read, to move past it.
            if (m_parent->ValueKind(&error, nullptr, nullptr) == 4) {
                char name[128];
                return m_parent->ReadName(name);
            }
            if (error < 0) return error;
            m_softmask.reset(new (std::nothrow) Cpdfsoftmask);
            if (m_softmask == nullptr) return Record(-201);
            m_softmask->Bind(m_ipdf, m_parent);
            // Unlike the group above, the mask is already stored, so it stays in m_softmask if
            // this read fails.
            const int result = m_softmask->Read();
            return result < 0 ? result : 0;
        }
        default: return 0;
    }
}
