// An SXF library that reads scripted contents and records every call: the stand-in for
// the engine in tests of its callers. Reads hand out copies of what was scripted, in
// script order (tables by number, assemblies by kind, features of the assembly read
// last). Writes are checked as the engine checks names and kinds, answered with running
// codes (tables and assemblies count per number and kind, features 10, 20, ...), and
// recorded with their structs as text (struct_text.h), one line per call.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sxf/item_types.h"
#include "platform/sxf/sxf_library.h"

namespace platform::sxf {

class RecordingSxfLibrary final : public SxfLibrary {
public:
    RecordingSxfLibrary();
    ~RecordingSxfLibrary() override;

    // ---- The script ----
    void ScriptHeader(std::string author, std::string organization, std::string translator,
                      std::string version);
    // Copies the struct (of the table's, kind's or feature type's kind).
    void ScriptTable(int table, int code, const void* entry);
    void ScriptAssembly(int kind, int id, const void* data);
    // A member of the assembly scripted last.
    void ScriptFeature(const char* name, int id, const void* data);
    // The next read of this kind answers `result` once (a negative one queues `text`).
    void ScriptFailure(int result, std::string text);

    // Every call so far, one line each ("SXFwrite_table 1 name='A' lflag=1 -> 1").
    const std::string& Record() const { return record_; }

    int Open(const char* path, int access, double tolerance1, double tolerance2,
             double tolerance3, int level, int mode, char* author, char* organization,
             char* translator, char* version) override;
    int OpenEx(const char* path, int access, double tolerance1, double tolerance2,
               double tolerance3, int level, int mode, char* author, char* organization,
               char* translator, char* version, const char* extra) override;
    int SetAbortProc(SxfAbortProc proc, void* user) override;
    int SetFileVersion(const char* version) override;
    int GetFileVersion(char* version) override;
    int ReadTable(int table, void* entry, int* end) override;
    int ReadAssemblyName(int kind, void** data, int* end) override;
    int ReadNextFeature(char* name, void** data, int* end) override;
    int DeleteFeature(const char* name, void* data) override;
    int DeleteAssembly(int kind, void* data) override;
    int WriteTable(int table, const void* entry) override;
    int WriteAssemblyName(int kind, const void* data) override;
    int WriteNextFeature(const char* name, const void* data) override;
    int Close() override;
    int PopMsg(char* ident, int* code, char* text) override;

private:
    struct Script;
    void Log(const std::string& line);
    std::unique_ptr<Script> script_;
    std::string record_;
};

}  // namespace platform::sxf
