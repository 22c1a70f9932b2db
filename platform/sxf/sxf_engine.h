// The SXF engine: reads and writes SXF files through the common-library contract of
// sxf_library.h. Feature mode reads and writes SFC files: an ISO 10303-21 frame whose
// data section holds one feature comment per table entry, feature and assembly. AP202
// mode reads and writes P21 files: each of them as its graph of ISO 10303-202 instances
// (ap202_writer.h, ap202_reader.h).
//
// Writing streams: each table entry and feature is written when it is handed over, with
// ascending instance numbers (10, 20, ...); an assembly's own comment follows its members,
// as the format wants, and is written when the next assembly starts or at Close. The
// file is written under a temporary name beside the target and takes the target's place
// only at a successful Close; an engine destroyed before that leaves nothing behind.
// Given a files::DurableBatch (SetDurableBatch), Close hands the written file to the
// batch, which commits it while the writer goes on: the file is at its target when the
// batch has finished, and a failure to put it there is the batch's to report.
//
// Reading indexes the whole file at open in one forward pass (tables, assemblies and where
// each feature or instance stands) and reads each feature when it is asked for, so memory
// grows with the number of features or instances, not with their size. A broken frame (a
// comment, string or argument list left open, a missing section) fails the open; a feature
// whose arguments do not read fails only its own read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sxf/sxf_library.h"

namespace platform::files {
class DurableBatch;
}

namespace platform::sxf {

// How the header is laid out. Library: one line per header entity, preprocessor
// "Vettore SXF$$<version>". Scadec: the fields one per line as the SCADEC library writes
// them, preprocessor "SCADEC$$<version>", time stamp without zero padding. Both describe
// the file as "SCADEC level2 feature_mode".
enum class HeaderForm { Library, Scadec };

class SxfEngine final : public SxfLibrary {
public:
    SxfEngine();
    ~SxfEngine() override;
    SxfEngine(const SxfEngine&) = delete;
    SxfEngine& operator=(const SxfEngine&) = delete;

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

    // Options of the next open for writing.
    void SetHeaderForm(HeaderForm form);
    // The header's time stamp as it is to stand ("2026-12-28T09:30:00"); empty takes the
    // local time of the open.
    void SetTimeStamp(std::string stamp);
    // The batch that the files closed from now on are handed to (not owned; it outlives
    // their Close), or null to commit each file at its Close.
    void SetDurableBatch(files::DurableBatch* batch);

    // The file the last open for writing could not make, or the file written since that
    // could not be written or put in place: its path as the caller named it and the errno
    // value of the cause (0 when the system gave none). An empty path when there was none;
    // each open for writing starts it over.
    struct FileFault {
        std::string path;
        int error = 0;
    };
    const FileFault& LastFileFault() const;

    // Option of the next opens for reading: a file whose data section breaks off (cut
    // short, or damaged part way) opens with what stands before the break instead of
    // failing, and the break is queued as the first message (40003, with its line). Off by
    // default, as the common library's open fails on such a file.
    void SetReadBeforeBreak(bool on);
    // Whether the open file was read only up to a break in its data section.
    bool ReadOnlyBeforeBreak() const;
    // Makes the features that no assembly took the ones the next ReadNextFeature calls
    // hand out, in file order: in a file read up to a break, those whose assembly (mostly
    // the sheet, at the end of the file) stood past it. False, with none to hand out, when
    // there are none or no file is open for reading. The engine's own, for what counts a
    // drawing's features: no call of the common library.
    bool ReadUnassembledFeatures();

    // 0 closed, else the mode of the open file.
    int Mode() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform::sxf
