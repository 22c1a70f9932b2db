// The SXF common-library contract: the operations that the SXF exchange and the
// drawing-file readers and writers call to read and write SXF files table by table,
// assembly by assembly and feature by feature. SxfEngine (sxf_engine.h) does the work;
// RecordingSxfLibrary (recording_library.h) replays scripted contents and records what
// is written, behind the same interface.
//
// One object is one open file: nothing is shared between objects. The mode (1 feature
// mode, SFC files; 2 AP202 mode, P21 files) is a field of the object, chosen at open.
// The operations keep the library's names; the "_part21" and "_AP202" forms are the same
// operations under the names the two libraries give them.
//
// Results: an id above 0 (or 0 where the operation says so) is success; a negative
// result is a failure or "none", and a failure queues a message (code and Japanese text)
// that PopMsg hands out, oldest first. "None left" answers queue nothing:
// -(20040 + table) for a table without (further) entries, -20048 for no further
// assembly of a kind, -20049 for no further feature of the assembly. Texts are CP932,
// name fields 257 bytes with the terminator.
#pragma once

#include <cstdint>

namespace platform::sxf {

constexpr int kFeatureModeFile = 1;  // SFC
constexpr int kAp202ModeFile = 2;    // P21
// Reading only: the mode the file's header names (sxf_mode.h), feature mode when it names
// none.
constexpr int kModeOfHeader = 0;

constexpr int kAccessRead = 0;
constexpr int kAccessWrite = 1;

constexpr int kNoTableEntry = -20040;  // minus the table number further
constexpr int kNoLayerTable = -20041;
constexpr int kNoUserColourTable = -20043;
constexpr int kNoUserLineTypeTable = -20045;
constexpr int kNoTextFontTable = -20047;
constexpr int kNoFurtherAssembly = -20048;
constexpr int kNoFurtherFeature = -20049;

// PopMsg's answer when the queue is empty.
constexpr int kNoMessage = 1;

constexpr int kFeatureNameSize = 65;   // the feature-type name buffer of read_next_feature
constexpr int kMessageIdentSize = 257;
constexpr int kMessageTextSize = 513;

// The abort query: non-zero asks the running operation to stop.
using SxfAbortProc = int (*)(void* user);

class SxfLibrary {
public:
    virtual ~SxfLibrary() = default;

    // Opens `path` (CP932). Reading (access 0): the four texts, each null or 257 bytes,
    // receive author, organisation, translator (originating system) and the file version
    // from the file's header; 0 is success. Writing (access 1): they are written into the
    // header (an empty or null text takes its default); version null or empty takes the
    // one SetFileVersion gave. tolerance1, tolerance2, tolerance3 and level are the
    // callers' and pass through. `extra` (OpenEx only) is the header's authorisation text.
    // A file is read in the mode asked for, kModeOfHeader taking the one its header names;
    // a file whose header names the other mode is refused.
    virtual int Open(const char* path, int access, double tolerance1, double tolerance2,
                     double tolerance3, int level, int mode, char* author, char* organization,
                     char* translator, char* version) = 0;
    virtual int OpenEx(const char* path, int access, double tolerance1, double tolerance2,
                       double tolerance3, int level, int mode, char* author, char* organization,
                       char* translator, char* version, const char* extra) = 0;
    // The query asked during long operations; null removes it.
    virtual int SetAbortProc(SxfAbortProc proc, void* user) = 0;
    // "2.0", "3.0" or "3.1", before an open for writing.
    virtual int SetFileVersion(const char* version) = 0;
    // The version of the file open for reading, into 257 bytes.
    virtual int GetFileVersion(char* version) = 0;

    // Reading. A table entry is copied into `entry` (the table's struct); the result is
    // its code. An assembly or feature struct is made by the library: *data receives it
    // until DeleteAssembly / DeleteFeature gives it back. `end` becomes non-zero with the
    // last entry, assembly of the kind, or feature of the assembly.
    virtual int ReadTable(int table, void* entry, int* end) = 0;
    virtual int ReadAssemblyName(int kind, void** data, int* end) = 0;
    // The feature-type name goes into `name` (kFeatureNameSize bytes); the features are
    // those of the assembly read last.
    virtual int ReadNextFeature(char* name, void** data, int* end) = 0;
    virtual int DeleteFeature(const char* name, void* data) = 0;
    virtual int DeleteAssembly(int kind, void* data) = 0;

    // Writing. A table entry's result is its code (the layer code for a layer). An
    // assembly opens; the features written after it are its members until the next one.
    // A composite curve's result is the id that hatch boundaries name.
    virtual int WriteTable(int table, const void* entry) = 0;
    virtual int WriteAssemblyName(int kind, const void* data) = 0;
    virtual int WriteNextFeature(const char* name, const void* data) = 0;

    // Finishes and closes the file: a written file takes its place only now.
    virtual int Close() = 0;

    // The oldest queued message: its code (above 1) with the operation's name in `ident`
    // (kMessageIdentSize bytes) and the text in `text` (kMessageTextSize bytes), each
    // may be null; 1 and nothing written when the queue is empty.
    virtual int PopMsg(char* ident, int* code, char* text) = 0;

    // ---- The libraries' names for the same operations ----
    int SXFopen_part21(const char* path, int access, double t1, double t2, double t3, int level,
                       int mode, char* author, char* organization, char* translator,
                       char* version) {
        return Open(path, access, t1, t2, t3, level, mode, author, organization, translator,
                    version);
    }
    int SXFopen_AP202(const char* path, int access, double t1, double t2, double t3, int level,
                      int mode, char* author, char* organization, char* translator,
                      char* version) {
        return Open(path, access, t1, t2, t3, level, mode, author, organization, translator,
                    version);
    }
    int SXFopen_part21Ex(const char* path, int access, double t1, double t2, double t3, int level,
                         int mode, char* author, char* organization, char* translator,
                         char* version, const char* extra) {
        return OpenEx(path, access, t1, t2, t3, level, mode, author, organization, translator,
                      version, extra);
    }
    int SXFopen_AP202Ex(const char* path, int access, double t1, double t2, double t3, int level,
                        int mode, char* author, char* organization, char* translator,
                        char* version, const char* extra) {
        return OpenEx(path, access, t1, t2, t3, level, mode, author, organization, translator,
                      version, extra);
    }
    int SXFEXTset_abortproc(SxfAbortProc proc, void* user) { return SetAbortProc(proc, user); }
    int SXFEXTset_abortproc_AP202(SxfAbortProc proc, void* user) {
        return SetAbortProc(proc, user);
    }
    int SXFset_file_version_part21(const char* v) { return SetFileVersion(v); }
    int SXFset_file_version_AP202(const char* v) { return SetFileVersion(v); }
    int SXFget_file_version_part21(char* v) { return GetFileVersion(v); }
    int SXFget_file_version_AP202(char* v) { return GetFileVersion(v); }
    int SXFread_table(int t, void* e, int* end) { return ReadTable(t, e, end); }
    int SXFread_table_AP202(int t, void* e, int* end) { return ReadTable(t, e, end); }
    int SXFread_assembly_name(int k, void** d, int* end) { return ReadAssemblyName(k, d, end); }
    int SXFread_assembly_name_AP202(int k, void** d, int* end) {
        return ReadAssemblyName(k, d, end);
    }
    int SXFread_next_feature(char* n, void** d, int* end) { return ReadNextFeature(n, d, end); }
    int SXFread_next_feature_AP202(char* n, void** d, int* end) {
        return ReadNextFeature(n, d, end);
    }
    int SXFdelete_feature(const char* n, void* d) { return DeleteFeature(n, d); }
    int SXFdelete_feature_AP202(const char* n, void* d) { return DeleteFeature(n, d); }
    int SXFdelete_assembly(int k, void* d) { return DeleteAssembly(k, d); }
    int SXFdelete_assembly_AP202(int k, void* d) { return DeleteAssembly(k, d); }
    int SXFwrite_table(int t, const void* e) { return WriteTable(t, e); }
    int SXFwrite_table_AP202(int t, const void* e) { return WriteTable(t, e); }
    int SXFwrite_assembly_name(int k, const void* d) { return WriteAssemblyName(k, d); }
    int SXFwrite_assembly_name_AP202(int k, const void* d) { return WriteAssemblyName(k, d); }
    int SXFwrite_next_feature(const char* n, const void* d) { return WriteNextFeature(n, d); }
    int SXFwrite_next_feature_AP202(const char* n, const void* d) {
        return WriteNextFeature(n, d);
    }
    int SXFclose_part21() { return Close(); }
    int SXFclose_AP202() { return Close(); }
    int SXFPopMsg(char* ident, int* code, char* text) { return PopMsg(ident, code, text); }
    int SXFPopMsg_AP202(char* ident, int* code, char* text) { return PopMsg(ident, code, text); }
};

}  // namespace platform::sxf
