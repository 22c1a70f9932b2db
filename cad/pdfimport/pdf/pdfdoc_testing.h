// For tests: a document read from bytes in memory or from a file, and the objects it
// resolves.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cad/pdfimport/common/file_testing.h"

#include "cad/pdfimport/pdf/pdfbase.h"
#include "cad/pdfimport/pdf/pdfstream.h"
#include "cad/pdfimport/pdf/pdfxref.h"

// The Unicode tables of the source tree, read once for every test, fuzz target and
// benchmark. Tests know their source folder; the others find it from this header's path
// (without the tables their UTF-16 strings give -30).
inline std::string TestCodeTableFolder() {
#ifdef VT_SOURCE_DIR
    const std::filesystem::path here = VT_SOURCE_DIR;
#else
    // The header's path may be relative to the build folder, an ancestor of the program's.
    std::filesystem::path here = std::filesystem::path(__FILE__).parent_path();
    std::error_code error;
    if (here.is_relative()) {
        for (auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
             !error && folder.has_relative_path(); folder = folder.parent_path()) {
            if (std::filesystem::exists(folder / here / "pdfdoc_testing.h", error)) {
                here = folder / here;
                break;
            }
        }
    }
#endif
    return (here / "../../../data/Brennick/env/unicode").lexically_normal().string();
}

inline Cwuniworld* TestCodeTables() {
    static Cwuniworld* tables = [] {
        static Cwuniworld world;
        world.LoadList(TestCodeTableFolder().c_str(), "list.prop");
        return &world;
    }();
    return tables;
}

class TestPdfDocument : public Cpdfbase {
public:
    explicit TestPdfDocument(std::string bytes) : m_source(std::move(bytes)), m_input(&m_source) {
        SetInput(&m_input);
        SetCodeTables(TestCodeTables());
    }
    // The tokenizer goes before the base: the document forgets it first.
    ~TestPdfDocument() override {
        Clear();
        SetInput(nullptr);
    }
    // The bytes are the file: it is open from the start.
    int OpenFile(const char*) override { return 0; }
    int CloseFile() override { return 0; }
    int CloseDocument() override {
        Clear();
        Init();
        return 0;
    }
    // Open, then the structure with every page registered; the state that allows
    // selecting pages.
    int OpenAll(const char* password = nullptr) {
        int result = Open();
        if (result >= 0) result = read_pagetree(password, 1, 0);
        if (result >= 0) SetState(0);
        return result;
    }

private:
    Cpdfmemsource m_source;
    Cpdfinput m_input;
};

// A document over a file, opened as the page converter opens it.
class TestPdfFile : public Cpdfbase {
public:
    TestPdfFile() { SetCodeTables(TestCodeTables()); }
    ~TestPdfFile() override { CloseFile(); }
    int OpenFile(const char* path) override {
        CloseFile();
        if (const int r = m_file.Open(path); r < 0) return r;
        m_input = std::make_unique<Cpdfinput>(&m_file);
        SetInput(m_input.get());
        return 0;
    }
    int CloseFile() override {
        Clear();
        SetInput(nullptr);
        m_input.reset();
        m_file.Close();
        return 0;
    }
    int CloseDocument() override {
        CloseFile();
        Init();
        return 0;
    }
    int OpenAll(const char* path, const char* password = nullptr) {
        int result = OpenFile(path);
        if (result >= 0) result = Open();
        if (result >= 0) result = read_pagetree(password, 1, 0);
        if (result >= 0) SetState(0);
        return result;
    }

private:
    Cpdffilesource m_file;
    std::unique_ptr<Cpdfinput> m_input;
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
    std::string data;   // the decoded stream data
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

// The tokenizer at the value of object `number`, past its header: 0, -180 absent.
inline int GotoObjectValue(Cpdfbase& doc, int number) {
    Cpdfinput* in = doc.GetInput();
    int result = doc.GotoObject(number);
    if (result < 0) return result;
    int error = 0;
    in->SetInObject(1);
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
    return 0;
}

// Resolves the object: -180 absent, other negatives errors.
inline int ResolveObject(Cpdfbase& doc, int number, ResolvedObject* out) {
    static const char* const keys[] = {"/Length", "/Filter", "stream", "/DecodeParms", "/Type", nullptr};
    Cpdfinput* in = doc.GetInput();
    int result = GotoObjectValue(doc, number);
    if (result < 0) return result;
    int error = 0;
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
            if (reader.GetData() != nullptr)
                out->data.assign(reinterpret_cast<const char*>(reader.GetData()), static_cast<std::size_t>(reader.GetLength()));
        }
    }
    return 0;
}

// The lines a generator command prints: the names of the files it wrote.
inline std::vector<std::string> GeneratedNames(const std::string& command) {
    std::vector<std::string> made;
    if (FILE* p = popen(command.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, p) != nullptr) {
            std::string name(line);
            while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
            if (!name.empty()) made.push_back(name);
        }
        pclose(p);
    }
    return made;
}

#ifdef VT_SOURCE_DIR
// The fixtures the generator writes (paths), with their object summaries from qpdf --json.
inline std::vector<std::string> MakeFixtures() {
    const std::string folder = TestFolderPath() + "/fixtures";
    std::vector<std::string> made;
    for (const std::string& name :
         GeneratedNames("python3 '" VT_SOURCE_DIR "/testdata/make_pdfs.py' '" + folder + "' 3"))
        made.push_back(folder + "/" + name);
    return made;
}
#endif

// A file of the numbered object bodies with a cross-reference table; numbers missing
// from the map are free. The trailer gets /Size, /Root 1 0 R and the extra text.
inline std::string BuildPdf(const std::map<int, std::string>& objects, const std::string& trailerExtra = "") {
    std::string out = "%PDF-1.4\n";
    std::map<int, std::size_t> offsets;
    for (const auto& [number, body] : objects) {
        offsets[number] = out.size();
        out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    const int size = objects.empty() ? 1 : objects.rbegin()->first + 1;
    out += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
    char entry[32];
    for (int n = 1; n < size; ++n) {
        const auto found = offsets.find(n);
        if (found != offsets.end()) std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", found->second);
        else std::snprintf(entry, sizeof entry, "0000000000 00001 f \n");
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R " + trailerExtra + ">>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}
