// For tests: a document read from bytes in memory or from a file, and the objects it
// resolves.
#pragma once

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "cad/pdfimport/pdf/pdfbase.h"
#include "cad/pdfimport/pdf/pdfstream.h"
#include "cad/pdfimport/pdf/pdfxref.h"

class TestPdfDocument : public Cpdfbase {
public:
    explicit TestPdfDocument(std::string bytes) : m_source(std::move(bytes)), m_input(&m_source) { SetInput(&m_input); }
    // The tokenizer goes before the base: the document forgets it first.
    ~TestPdfDocument() override {
        Clear();
        SetInput(nullptr);
    }

private:
    Cpdfmemsource m_source;
    Cpdfinput m_input;
};

inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What a resolved object is: its value kind, and for a dictionary or stream its /Type
// and /Length (-1 when it has none).
struct ResolvedObject {
    int kind = 100;
    std::string type;
    long length = -1;
    long decoded = -1;  // the decoded length of a stream, -1 for none
    bool operator==(const ResolvedObject&) const = default;
};

// A dictionary reader of /Type and /Length, and the stream data when there is some.
class TypeLengthReader : public Cpdfstreamcom {
public:
    int ReadKey(int index) override {
        switch (index) {
            case 0: {
                int n = 0;
                const int r = m_parent->ReadInteger(&n);
                m_declared = n;
                m_length = n;
                return r;
            }
            case 1: return ReadFilter();
            case 2: return ReadStreamData();
            case 3: return ReadDecodeParms();
            case 4: {
                char name[128];
                const int r = m_parent->ReadName(name);
                if (r >= 0) m_type = name;
                return r;
            }
            default: return 0;
        }
    }
    long m_declared = -1;
    std::string m_type;
};

// Resolves the object: -180 absent, other negatives errors.
inline int ResolveObject(Cpdfbase& doc, int number, ResolvedObject* out) {
    static const char* const keys[] = {"/Length", "/Filter", "stream", "/DecodeParms", "/Type", nullptr};
    Cpdfinput* in = doc.GetInput();
    int result = doc.GotoObject(number);
    if (result < 0) return result;
    int error = 0;
    in->SetInObject(1);
    // Past the object header.
    for (int guard = 0; guard < 8; ++guard) {
        Cpdfreadsts before;
        in->SaveState(&before);
        int length = 0;
        const char* token = in->GetToken(&error, &length, 0);
        if (token == nullptr || error < 0) return error < 0 ? error : -23;
        if (std::string(token).find(" obj") != std::string::npos) break;
        if (length > 0) {
            in->RestoreState(&before);
            break;
        }
    }
    out->kind = doc.ValueKind(&error, nullptr, nullptr);
    if (error < 0) return error;
    if (out->kind == 2) {
        TypeLengthReader reader;
        reader.Bind(in, &doc);
        result = reader.ReadStreamDictionary(keys);
        if (result < 0) return result;
        out->type = reader.m_type;
        out->length = reader.m_declared;
        if (reader.GetData() != nullptr || reader.m_declared == 0) {
            result = reader.DecodeFilters();
            if (result < 0) return result;
            out->decoded = static_cast<long>(reader.GetLength());
        }
    }
    return 0;
}
