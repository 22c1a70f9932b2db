/*
 * Gathers DXF objects in six temporary spool files, one for each section, and joins them into one
 * output file. dxfCreateSaveCtrl opens the spools, dxfSetSaveCtrl turns a data table into text and
 * appends it to the spool of its section, and dxfSaveCtrlToFile frames and copies the spools that
 * hold anything. Objects may therefore arrive in any section order. A control saves successfully
 * once, and dxfDestroySaveCtrl must follow whether or not it was saved, as it closes and deletes
 * the spools.
 */
#include "cad/dxfdwg/dxf_writer.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/files/user_folders.h"

using platform::win::GlobalAlloc;
using platform::win::GlobalFree;
using platform::win::GPTR;

// The length comes from sizeof, so text must be a string literal; a pointer would give the size of
// the pointer.
#define DXF_NAME(text, kind) {text, sizeof(text) - 1, kind}

namespace {

// The spools and titles are indexed by section - kDxfHeader, so the titles must keep the order of
// the section kinds: 11 is HEADER at 0, 16 is OBJECTS at 5.
constexpr int kSpools = 6;
const char* const kSectionTitles[kSpools] = {"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"};

// The last row, with length 0, ends the search and must stay last.
const DxfObjectName kWriterNames[] = {
    DXF_NAME("ARC", kDxfArc), DXF_NAME("CIRCLE", kDxfCircle), DXF_NAME("DIMENSION", kDxfDimension),
    DXF_NAME("ELLIPSE", kDxfEllipse), DXF_NAME("INSERT", kDxfInsert), DXF_NAME("LINE", kDxfLine),
    DXF_NAME("POINT", kDxfPoint), DXF_NAME("POLYLINE", kDxfPolyline), DXF_NAME("SEQEND", kDxfSeqEnd),
    DXF_NAME("VERTEX", kDxfVertex), DXF_NAME("TEXT", kDxfText), DXF_NAME("MTEXT", kDxfMText),
    DXF_NAME("ATTRIB", kDxfAttrib), DXF_NAME("SOLID", kDxfSolid), DXF_NAME("LWPOLYLINE", kDxfLwPolyline),
    DXF_NAME("LEADER", kDxfLeader), DXF_NAME("SPLINE", kDxfSpline), DXF_NAME("SECTION", kDxfSection),
    DXF_NAME("ENDSEC", kDxfEndSec), DXF_NAME("EOF", kDxfEof), DXF_NAME("999", kDxfComment),
    DXF_NAME("TABLE", kDxfTable), DXF_NAME("ENDTAB", kDxfEndTab), DXF_NAME("APPID", kDxfAppId),
    DXF_NAME("BLOCK_RECORD", kDxfBlockRecord), DXF_NAME("DIMSTYLE", kDxfDimStyle), DXF_NAME("LTYPE", kDxfLtype),
    DXF_NAME("LAYER", kDxfLayer), DXF_NAME("STYLE", kDxfStyle), DXF_NAME("UCS", kDxfUcs),
    DXF_NAME("VIEW", kDxfView), DXF_NAME("VPORT", kDxfVport), DXF_NAME("BLOCK", kDxfBlock),
    DXF_NAME("ENDBLK", kDxfEndBlk), DXF_NAME("ATRDEF", kDxfAtrDef), DXF_NAME("HEADER", kDxfHeader),
    DXF_NAME("CLASSES", kDxfClasses), DXF_NAME("TABLES", kDxfTables), DXF_NAME("BLOCKS", kDxfBlocks),
    DXF_NAME("ENTITIES", kDxfEntities), DXF_NAME("OBJECTS", kDxfObjects), DXF_NAME("$EXTMIN", kDxfExtMin),
    DXF_NAME("$EXTMAX", kDxfExtMax), {"", 0, 0},
};

// Kind 0 finds no name, because the loop stops before it compares the closing row. Such a table is
// written without a head of its own.
const char* WriterName(std::int32_t kind) {
    for (const DxfObjectName* n = kWriterNames; n->length > 0; ++n)
        if (n->kind == kind) return n->name;
    return nullptr;
}

// Appends a group code line.
void PutCode(std::string& out, std::int32_t code) {
    char line[32];
    const int n = std::snprintf(line, sizeof line, code > 999 ? "%4d\r\n" : "%3d\r\n", code);
    out.append(line, static_cast<std::size_t>(n));
}

// The type is looked up before anything is written, so a group of unknown type leaves no code line
// without a value behind.
void PutItem(std::string& out, const DxfDataItem& item) {
    const std::int32_t type = dxfGetDataType(item.code);
    if (type == kDxfUnknownType) return;
    PutCode(out, item.code);
    // The longest finite real needs a sign, 309 digits, a point and 12 decimals, 323 bytes in all,
    // which fits.
    char line[400];
    if (type == kDxfInteger) {
        const int n = std::snprintf(line, sizeof line, "%6d\r\n", dxf::ItemInt(item));
        out.append(line, static_cast<std::size_t>(n));
    } else if (type == kDxfReal) {
        // As "%.12f" in the C locale, whatever locale the host has set.
        const auto r = std::to_chars(line, line + sizeof line - 2, dxf::ItemReal(item), std::chars_format::fixed, 12);
        if (r.ec != std::errc{}) {
            out.append("0.000000000000");
        } else {
            // to_chars writes no terminator; r.ptr marks the end of the digits.
            out.append(line, r.ptr);
        }
        out.append("\r\n");
    } else {
        // The length is bounded, so a value that fills its field without a terminator is not read
        // past its end.
        out.append(item.value, strnlen(item.value, kDxfValueBytes - 1));
        out.append("\r\n");
    }
}

// A single write may take only part of the data, so the loop goes on from where it stopped. An
// interrupted call is repeated; any other error, or a write of 0 bytes, ends it with false.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t w = ::write(fd, data, size);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        size -= static_cast<std::size_t>(w);
    }
    return true;
}

}  // namespace

// A null spool and an empty spoolPath mean that the slot holds nothing to close or delete.
struct DxfSaveCtrl {
    char output[1024];
    bool completed;
    char spoolPath[kSpools][1024];
    std::FILE* spool[kSpools];
};

extern "C" {

DxfSaveCtrl* dxfCreateSaveCtrl(const char* path) {
    if (path == nullptr || path[0] == 0 || std::strlen(path) >= sizeof(DxfSaveCtrl::output)) return nullptr;
    // The target is not touched until the file is complete; its folder must be there.
    std::string folder = platform::files::SplitPath(path).folder;
    // A bare file name has no folder part and belongs to the current folder.
    if (folder.empty()) folder = ".";
    if (!platform::files::FolderExists(folder)) return nullptr;
    // GPTR gives zero-filled memory, so completed is false and all slots are empty from the start.
    // dxfDestroySaveCtrl relies on this when creation stops halfway.
    auto* control = static_cast<DxfSaveCtrl*>(GlobalAlloc(GPTR, sizeof(DxfSaveCtrl)));
    if (control == nullptr) return nullptr;
    std::strcpy(control->output, path);
    std::string temp = platform::files::PrivateTempFolder();
    if (temp.empty()) temp = ".";
    for (int i = 0; i < kSpools; ++i) {
        const std::string name = platform::files::CreateTempFileName(temp, "D$f");
        std::FILE* f = nullptr;
        if (!name.empty() && name.size() < sizeof control->spoolPath[i]) {
            std::strcpy(control->spoolPath[i], name.c_str());
            // Opened for writing and reading, since the save reads the spool back, and in binary
            // so that CR LF stays as it is.
            f = std::fopen(platform::files::NativePath(name).c_str(), "w+b");
            if (f == nullptr) platform::files::DeleteFile(name);
        }
        if (f == nullptr) {
            // Clearing the path marks this slot as empty. If slot 3 fails, the destroy call closes
            // and deletes 0 to 2 and passes over the rest.
            control->spoolPath[i][0] = 0;
            dxfDestroySaveCtrl(control);
            return nullptr;
        }
        control->spool[i] = f;
    }
    return control;
}

std::int32_t dxfSetSaveCtrl(DxfSaveCtrl* control, std::int32_t section, const DxfDataTable* table) {
    if (control == nullptr || table == nullptr || section < kDxfHeader || section > kDxfObjects) {
        dxf::SetLastError(kDxfBadArgument);
        return 0;
    }
    std::FILE* spool = control->spool[section - kDxfHeader];
    if (spool == nullptr) {
        dxf::SetLastError(kDxfCannotLock);
        return 0;
    }
    std::string out;
    // A table of kind kDxfCircle with the items 0 CIRCLE and 40 gets its head from the kind, and
    // the items are then written from index 1. Without a name, first stays 0 and a 0 group among
    // the items is written like any other.
    std::int32_t first = 0;
    if (const char* name = WriterName(table->kind)) {
        out.append("  0\r\n").append(name).append("\r\n");
        // A table as the loader reads it starts with its own 0 group: that is the head.
        if (table->count > 0 && table->items[0].code == 0) first = 1;
    }
    for (std::int32_t i = first; i < table->count; ++i) PutItem(out, table->items[i]);
    if (std::fwrite(out.data(), 1, out.size(), spool) != out.size()) return 0;
    return 1;
}

std::int32_t dxfSaveCtrlToFile(DxfSaveCtrl* control) {
    if (control == nullptr) {
        dxf::SetLastError(kDxfBadArgument);
        return 0;
    }
    if (control->completed) {
        dxf::SetLastError(kDxfCannotLock);
        return 0;
    }
    // Each spool stands at its end after appending, so ftell gives its size. With all six empty
    // the call answers 0 before the output is touched.
    bool any = false;
    for (std::FILE* f : control->spool) {
        if (f == nullptr || std::fflush(f) != 0) return 0;
        any = any || std::ftell(f) > 0;
    }
    if (!any) return 0;
    // Writes the whole drawing to the descriptor it is given and returns 0 or an errno value.
    // Empty spools are passed over, so their sections do not appear at all.
    const auto fill = [control](int fd) -> int {
        char buffer[1 << 16];
        for (int i = 0; i < kSpools; ++i) {
            std::FILE* f = control->spool[i];
            if (std::ftell(f) <= 0) continue;
            const std::string head = std::string("  0\r\nSECTION\r\n  2\r\n") + kSectionTitles[i] + "\r\n";
            // 0 would mean success to the caller, so EIO stands in when a write stopped without
            // setting errno.
            if (!WriteAll(fd, head.data(), head.size())) return errno ? errno : EIO;
            std::rewind(f);
            std::size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                if (!WriteAll(fd, buffer, n)) return errno ? errno : EIO;
            // fread returns 0 both at the end and on an error; only ferror tells them apart.
            if (std::ferror(f)) return EIO;
            // Back to the end, so that ftell gives the size again if a failed save is repeated.
            std::fseek(f, 0, SEEK_END);
            static const char kEnd[] = "  0\r\nENDSEC\r\n";
            if (!WriteAll(fd, kEnd, sizeof kEnd - 1)) return errno ? errno : EIO;
        }
        static const char kEof[] = "  0\r\nEOF\r\n";
        return WriteAll(fd, kEof, sizeof kEof - 1) ? 0 : (errno ? errno : EIO);
    };
    if (platform::files::WriteFileThroughTemp(control->output, fill) != platform::files::FileError::Ok) return 0;
    // Set only after success: a failed save can be called again with the same spools.
    control->completed = true;
    return 1;
}

std::int32_t dxfDestroySaveCtrl(DxfSaveCtrl* control) {
    if (control == nullptr) {
        dxf::SetLastError(kDxfBadArgument);
        return 0;
    }
    // Also handles a control that was only partly built. The stream is closed before its file is
    // deleted, and the output path is not touched.
    for (int i = 0; i < kSpools; ++i) {
        if (control->spool[i]) std::fclose(control->spool[i]);
        if (control->spoolPath[i][0]) platform::files::DeleteFile(control->spoolPath[i]);
    }
    GlobalFree(control);
    return 1;
}

}  // extern "C"
