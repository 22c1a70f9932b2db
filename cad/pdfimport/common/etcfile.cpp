#include "cad/pdfimport/common/etcfile.h"

#include <cstring>
#include <new>

#include "cad/pdfimport/common/comerr.h"

namespace {

int YesNo(const char* value) {
    const char c = value != nullptr ? value[0] : '\0';
    return c == 'y' || c == 'Y' || c == 't' || c == 'T' || c == '1' ? 1 : 0;
}

bool IsEnd(const char* key) { return key != nullptr && std::strcmp(key, "}") == 0; }

bool IsList(std::int32_t type) {
    return type == kEtcTextList || type == kEtcIntList || type == kEtcIntList9 || type == kEtcIntList11 ||
           type == kEtcRealList || type == kEtcYesNoList;
}

}  // namespace

void Ccometcfile::Reset(int keepPath) {
    m_table = nullptr;
    if (!keepPath) m_path.Free();
}

void* Ccometcfile::CreateObject(std::int32_t, int* error) {
    comerr_set(-200, nullptr, __LINE__);
    if (error != nullptr) *error = -200;
    return nullptr;
}

Ccometcfile* Ccometcfile::CreateChild(std::int32_t, int* error, int* ownership) {
    comerr_set(-200, nullptr, __LINE__);
    if (error != nullptr) *error = -200;
    if (ownership != nullptr) *ownership = 0;
    return nullptr;
}

const Ccometckey* Ccometcfile::Lookup(const char* key) const {
    for (const Ccometckey* const* group = m_table; *group != nullptr; ++group)
        for (const Ccometckey* entry = *group; entry->name != nullptr; ++entry)
            if (com_namecmp(entry->name, key) == 0) return entry;
    return nullptr;
}

int Ccometcfile::ReadError(Ccomkeyvalfile* reader) {
    comerr_set(-21, nullptr, __LINE__);
    comerr_addstr("Filename", reader->GetFileName());
    return -21;
}

int Ccometcfile::ReadFile(const char* path, int mustExist) {
    Ccomkeyvalfile reader(m_trim);
    if (m_table == nullptr) m_table = GetKeywordTable();
    if (m_table == nullptr) {
        comerr_set(-200, nullptr, __LINE__);
        return -200;
    }
    const int opened = reader.Open(path, "rb");
    if (opened < 0) {
        if (mustExist) return opened;
        // An optional file that is missing leaves no error behind.
        comerr_setsuspended(0);
        comerr_set(0, nullptr, 0);
        return 0;
    }
    const int result = ReadBlock(&reader);
    reader.Close();
    return result;
}

int Ccometcfile::ReadBlock(Ccomkeyvalfile* reader) { return ReadBlockAt(reader, 0); }

int Ccometcfile::ReadBlockAt(Ccomkeyvalfile* reader, int depth) {
    if (m_table == nullptr) m_table = GetKeywordTable();
    if (m_table == nullptr) {
        comerr_set(-200, nullptr, __LINE__);
        return -200;
    }
    for (;;) {
        int eof = 0;
        const int read = reader->ReadNext(&eof, nullptr);
        if (read < 0) return read;
        if (eof || IsEnd(reader->GetKey())) return 0;
        const Ccometckey* entry = Lookup(reader->GetKey());
        int result = 0;
        if (entry == nullptr) {
            result = OnUnknownKey(reader);
        } else if (IsList(entry->type)) {
            for (int index = 0;; ++index) {
                const int next = reader->ReadNext(&eof, nullptr);
                if (next < 0) return next;
                if (eof) return ReadError(reader);
                if (IsEnd(reader->GetKey())) break;
                const char* value = reader->GetValue();
                if (entry->type == kEtcTextList) {
                    result = SetValue(entry->id, &value, index, nullptr);
                } else if (entry->type == kEtcRealList) {
                    const double real = com_strtod(value);
                    result = SetValue(entry->id, &real, index, nullptr);
                } else {
                    const std::int32_t number = entry->type == kEtcYesNoList
                                                    ? YesNo(value)
                                                    : static_cast<std::int32_t>(com_strtol(value));
                    result = SetValue(entry->id, &number, index, nullptr);
                }
                if (result < 0) return result;
            }
        } else {
            switch (entry->type) {
            case kEtcText: {
                const char* value = reader->GetValue();
                result = SetValue(entry->id, &value, 0, nullptr);
                break;
            }
            case kEtcInt: {
                const auto number = static_cast<std::int32_t>(com_strtol(reader->GetValue()));
                result = SetValue(entry->id, &number, 0, nullptr);
                break;
            }
            case kEtcReal: {
                const double real = com_strtod(reader->GetValue());
                result = SetValue(entry->id, &real, 0, nullptr);
                break;
            }
            case kEtcYesNo: {
                const std::int32_t flag = YesNo(reader->GetValue());
                result = SetValue(entry->id, &flag, 0, nullptr);
                break;
            }
            case kEtcRaw: {
                const int next = reader->ReadNext(&eof, nullptr);
                if (next < 0) return next;
                if (eof) return ReadError(reader);
                if (com_stricmp(reader->GetKey(), "size") != 0) {
                    ReadError(reader);
                    comerr_addstr(reader->GetKey(), reader->GetValue());
                    return -21;
                }
                // The announced size is bounded by what the file still holds.
                const long size = com_strtol(reader->GetValue());
                if (size < 0 || size > reader->GetReader().Remaining()) return ReadError(reader);
                unsigned char* bytes = nullptr;
                static unsigned char empty = 0;
                if (size > 0) {
                    int status = 0;
                    bytes = static_cast<unsigned char*>(m_bytes.Reserve(static_cast<std::size_t>(size), 0, &status));
                    if (bytes == nullptr) return status;
                    if (reader->GetReader().ReadBytes(bytes, static_cast<std::size_t>(size)) !=
                        static_cast<std::size_t>(size))
                        return ReadError(reader);
                } else {
                    bytes = &empty;
                }
                const unsigned char* pointer = bytes;
                result = SetValue(entry->id, &pointer, static_cast<int>(size), nullptr);
                if (result < 0) return result;
                for (;;) {
                    const int skip = reader->ReadNext(&eof, nullptr);
                    if (skip < 0) return skip;
                    if (eof) return ReadError(reader);
                    if (IsEnd(reader->GetKey())) break;
                }
                break;
            }
            case kEtcBlock: {
                if (depth + 1 >= kMaxDepth) return ReadError(reader);
                int error = 0;
                int ownership = 0;
                Ccometcfile* child = CreateChild(entry->id, &error, &ownership);
                if (error < 0) return error;
                if (child == nullptr) {
                    comerr_set(-201, nullptr, __LINE__);
                    return -201;
                }
                result = child->ReadBlockAt(reader, depth + 1);
                if (result < 0) {
                    if (ownership == 1)
                        delete child;
                    else if (ownership == 2)
                        delete[] child;
                    return result;
                }
                break;
            }
            case kEtcHandler:
                result = SetValue(entry->id, nullptr, 0, reader);
                break;
            case kEtcHandlerInt: {
                const std::int32_t zero = 0;
                result = SetValue(entry->id, &zero, 0, reader);
                break;
            }
            default:
                comerr_set(-200, nullptr, __LINE__);
                return -200;
            }
        }
        if (result < 0) return result;
    }
}

Ccomlkeylval* Ccomlkeylvallist::Add(std::int32_t key, std::int32_t value) {
    auto* pair = new (std::nothrow) Ccomlkeylval{key, value};
    if (pair == nullptr || AddItem(pair) < 0) {
        delete pair;
        comerr_set(-201, nullptr, __LINE__);
        return nullptr;
    }
    return pair;
}

Ccomlkeylval* Ccomlkeylvallist::Find(std::int32_t key) const {
    for (int i = 0; i < GetCount(); ++i) {
        auto* pair = static_cast<Ccomlkeylval*>(GetItem(i, nullptr));
        if (pair != nullptr && pair->key == key) return pair;
    }
    return nullptr;
}
