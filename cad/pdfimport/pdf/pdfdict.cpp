/*
 * Reads PDF dictionaries through a tokenizer shared with the parent document. ReadKeys walks one
 * dictionary and passes each key at its own level to ReadKey or ReadOtherKey, which derived
 * readers override to take the value; values needed later go through SavePosition, which records
 * where they start and moves on. Each step depends on where the previous one left the tokenizer,
 * so both bindings must be set before a walk. Cpdftmpfile stands apart and ties one stream to one
 * temporary name through Create, Reopen and Close.
 */
#include "cad/pdfimport/pdf/pdfdict.h"

#include <cstring>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/pdf/pdfbase.h"

int Cpdfdictionary::ReadKey(int) { return 0; }

// A name value starts with '/' just as a key does, so for /Type /Font the walk could take /Font as
// the next key if it were not consumed here.
int Cpdfdictionary::ReadOtherKey(const char*) {
    int error = 0, length = 0;
    if (m_parent->ValueKind(&error, nullptr, nullptr) == 4) m_ipdf->GetToken(&error, &length, 0);
    return 0;
}

int Cpdfdictionary::CheckBinding() const {
    if (m_ipdf != nullptr && m_parent != nullptr) return 0;
    comerr_set(-13, nullptr, __LINE__);
    comerr_addstr("PDF", m_ipdf == nullptr ? "m_ipdf is NULL" : "m_parent is NULL");
    return -13;
}

void Cpdfdictionary::SetLabel(const char* header) {
    // The label holds 31 characters; a longer header text is cut.
    com_strncpy(m_label, header, sizeof m_label - 1);
}

void Cpdfdictionary::CopyBinding(const Cpdfdictionary* other) {
    if (other == nullptr) return;
    m_ipdf = other->m_ipdf;
    m_parent = other->m_parent;
    std::memcpy(m_label, other->m_label, sizeof m_label);
}

// A label such as "12 0 obj" gives 12 and 0, as parsing stops after two integers. The outputs stay
// untouched on -23, and either pointer may be null.
int Cpdfdictionary::GetObjectNumber(int* number, int* generation) const {
    int n = 0, g = 0;
    if (m_label[0] != '\0' && std::sscanf(m_label, "%d%d", &n, &g) != 2) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("m_label", m_label);
        return -23;
    }
    if (number != nullptr) *number = n;
    if (generation != nullptr) *generation = g;
    return 0;
}

int Cpdfdictionary::ReadKeys(const char* const* keys) {
    if (int r = CheckBinding(); r < 0) return r;
    Cpdfreadsts back;
    int followed = 0;
    int result = m_parent->GotoDictionary(&back, &followed);
    if (result < 0) return result;
    // Both levels are taken before the opening token is read. If level is 2, the dictionary's own
    // keys sit at 3; names in nested dictionaries or in arrays differ in one of the levels and are
    // not matched.
    const int level = m_ipdf->GetDictLevel(), arrayLevel = m_ipdf->GetArrayLevel();
    int entered = 0;
    while (m_ipdf->GetNextKind() != 0) {
        int error = 0, length = 0;
        const char* token = m_ipdf->GetToken(&error, &length, 0);
        if (token == nullptr || error < 0) {
            result = error < 0 ? error : -23;
            break;
        }
        if (!entered) {
            if (m_ipdf->GetDictLevel() > level) {
                entered = 1;
                SetLabel(m_ipdf->GetHeaderText());
            }
            continue;
        }
        if (m_ipdf->GetDictLevel() <= level) break;
        if (token[0] != '/' || m_ipdf->GetLexMode() == 2 || m_ipdf->GetLexMode() == 3) continue;
        int matched = -1;
        if (m_ipdf->GetDictLevel() == level + 1 && m_ipdf->GetArrayLevel() == arrayLevel) {
            for (int i = 0; keys != nullptr && keys[i] != nullptr; ++i) {
                if (std::strcmp(token, keys[i]) == 0) {
                    matched = i;
                    break;
                }
            }
        }
        if (matched >= 0) {
            result = ReadKey(matched);
            if (result < 0) break;
        } else if (m_ipdf->GetDictLevel() == level + 1 && m_ipdf->GetArrayLevel() == arrayLevel) {
            // The key is copied because the handler may read further tokens, and the text must
            // stay valid meanwhile.
            const std::string key(token);
            result = ReadOtherKey(key.c_str());
            if (result < 0) break;
        } else {
            int kindError = 0;
            if (m_parent->ValueKind(&kindError, nullptr, nullptr) == 4) m_ipdf->GetToken(&error, &length, 0);
        }
        // A handler need not consume its value: the base ReadKey reads nothing, and the walk still
        // reaches the next key from here.
        result = m_ipdf->SkipToNextKey();
        if (result < 0) break;
        if (!m_ipdf->GetInObject()) break;
    }
    // Errors also pass through here, so after a followed reference the caller resumes where it was
    // and not inside the other object.
    if (followed) m_ipdf->RestoreState(&back);
    return result < 0 ? result : 0;
}

int Cpdfdictionary::SavePosition(Cpdfreadsts** snapshot, int array) {
    if (int r = CheckBinding(); r < 0) return r;
    if (snapshot == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    Cpdfreadsts back;
    int followed = 0;
    const int result = array ? m_parent->GotoArray(&back, &followed) : m_parent->GotoDictionary(&back, &followed);
    if (result < 0) return result;
    // An existing snapshot is reused, so a repeated key overwrites the earlier position.
    if (*snapshot == nullptr) *snapshot = new (std::nothrow) Cpdfreadsts;
    if (*snapshot == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    m_ipdf->SaveState(*snapshot);
    if (followed) {
        m_ipdf->RestoreState(&back);
        return 0;
    }
    return m_parent->SkipValue();
}

int Cpdfdictionary::SaveDictionaryPosition(Cpdfreadsts** snapshot) { return SavePosition(snapshot, 0); }
int Cpdfdictionary::SaveArrayPosition(Cpdfreadsts** snapshot) { return SavePosition(snapshot, 1); }

// An absent object also drops a position saved by an earlier duplicate of the key.
int Cpdfdictionary::SaveOptionalPosition(Cpdfreadsts** snapshot, int array) {
    const int result = SavePosition(snapshot, array);
    if (result == -180 && snapshot != nullptr) {
        delete *snapshot;
        *snapshot = nullptr;
        return 0;
    }
    return result;
}

int Cpdftmpfile::Create(const char* folder, const char* prefix, const char* mode) {
    Close();
    int status = 0;
    const char* name = m_name.Create(folder, prefix, nullptr, 1, &status);
    if (name == nullptr) return status < 0 ? status : -31;
    m_fp = com_fopen(name, mode != nullptr ? mode : "wb");
    if (m_fp == nullptr) {
        comerr_set(-20, nullptr, __LINE__);
        comerr_addstr("Filename", name);
        m_name.Release();
        return -20;
    }
    return 0;
}

void Cpdftmpfile::CloseStream() {
    if (m_fp != nullptr) std::fclose(m_fp);
    m_fp = nullptr;
}

void Cpdftmpfile::Close() {
    CloseStream();
    m_name.Release();
}

// The stream must still be open, so a call after CloseStream gives -200. If opening fails the name
// is kept, and Close can still release it.
int Cpdftmpfile::Reopen(const char* mode) {
    if (m_fp == nullptr || *m_name.GetName() == '\0') {
        comerr_set(-200, nullptr, __LINE__);
        return -200;
    }
    CloseStream();
    m_fp = com_fopen(m_name.GetName(), mode);
    if (m_fp == nullptr) {
        comerr_set(-20, nullptr, __LINE__);
        comerr_addstr("Filename", m_name.GetName());
        return -20;
    }
    return 0;
}
