/*
 * Holds one file in memory, as a name, its bytes and two times, and moves it between disk and
 * stream. SetFileName loads from disk and SaveToFolder writes back with the kept times. WriteData
 * and ReadData carry times and bytes, without the name, through a stream and must agree on the
 * order; IsDataStored compares containers by that same form.
 */
#include "desktop/common/files/file_container.h"

#include <string_view>

#include "desktop/common/base/stream_helpers.h"
#include "desktop/common/files/file_tools.h"
#include "platform/files/files.h"
#include "platform/files/path.h"

namespace files = platform::files;

namespace {

std::string NamePart(const std::string& path) {
    const files::PathParts parts = files::SplitPath(path);
    return parts.name + parts.extension;
}

// The view points into the stream's own memory, so it must not be used after the stream changes or
// is destroyed.
std::string_view Bytes(const vcl::TMemoryStream& stream) {
    return {stream.Memory(),
            static_cast<size_t>(const_cast<vcl::TMemoryStream&>(stream).GetSize())};
}

}  // namespace

void TFileContainer::SetFileName(const std::string& Value) {
    if (Value.empty()) {
        Data.Clear();
        CreationTime = 0;
        LastWriteTime = 0;
        return;
    }
    if (FileExistsEx(Value)) {
        // Loading comes first: if it throws, the old name and times stay.
        LoadFileToStream(Value, Data);
        FileName = NamePart(Value);
        GetFileTimes(Value, &CreationTime, nullptr, &LastWriteTime);
        return;
    }
    // A bare name of no existing file renames the container and keeps its data; with a drive root,
    // nothing changes.
    if (ExtractDriveRoot(Value).empty()) FileName = NamePart(Value);
}

bool TFileContainer::SaveToFolder(const std::string& Folder) {
    const std::string folder = files::IncludeTrailingSeparator(Folder);
    if (!DirectoryExistsEx(folder)) return false;
    const std::string path = folder + FileName;
    bool write = true;
    if (FileExistsEx(path)) {
        const std::string onDisk = NamePart(files::ResolveCase(path));
        if (onDisk == FileName) {
            vcl::TDateTime written = 0;
            write = !SameContent(path) && GetFileTimes(path, nullptr, nullptr, &written) &&
                    written > LastWriteTime;
        }
    }
    if (!write) return false;
    Data.SaveToFile(path);
    // The times are set after the save, because writing stamps the file with the current time.
    SetFileTimes(path, &CreationTime, nullptr, &LastWriteTime);
    LastFolder = folder;
    return true;
}

bool TFileContainer::SameContent(const std::string& Path) {
    vcl::TMemoryStream other;
    try {
        LoadFileToStream(Path, other);
    } catch (const vcl::EStreamError&) {
        // A file that cannot be read counts as different.
        return false;
    }
    return Bytes(other) == Bytes(Data);
}

std::string TFileContainer::StoredForm() const {
    vcl::TMemoryStream form;
    WriteData(form);
    return std::string(Bytes(form));
}

bool TFileContainer::IsDataStored(const TFileContainer* Ancestor) const {
    if (Bytes(Data).empty()) return false;
    if (!Ancestor) return true;
    // Equal bytes with different times still count as a difference, since the stored form includes
    // both times.
    return Bytes(Ancestor->Data).empty() || Ancestor->StoredForm() != StoredForm();
}

void TFileContainer::WriteData(vcl::TStream& Stream) const {
    WriteStreamDouble(Stream, CreationTime);
    WriteStreamDouble(Stream, LastWriteTime);
    // WriteStreamStream puts the position of Data back where it was.
    WriteStreamStream(Stream, const_cast<vcl::TMemoryStream&>(Data));
}

void TFileContainer::ReadData(vcl::TStream& Stream) {
    CreationTime = ReadStreamDouble(Stream);
    LastWriteTime = ReadStreamDouble(Stream);
    ReadStreamStream(Stream, Data);
}
