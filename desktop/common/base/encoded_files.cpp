#include "desktop/common/base/encoded_files.h"

#include <cstring>

#include "desktop/common/base/data_scramble.h"
#include "desktop/common/base/stream_helpers.h"
#include "desktop/common/files/file_tools.h"
#include "platform/files/path.h"
#include "platform/text/text.h"

namespace {

bool DecodeData(vcl::TStream& source, vcl::TStream* target, TDecodedFileInfo& info) {
    char magic[4];
    source.ReadBuffer(magic, 4);
    if (std::memcmp(magic, kEncodedFileMagic, 4) != 0) return false;
    info.CreationTime = ReadStreamDouble(source);
    info.LastWriteTime = ReadStreamDouble(source);
    ReadStreamText(source, info.FileName);
    for (char& c : info.FileName)
        c = static_cast<char>(UnscrambleDataByte(static_cast<std::uint8_t>(c)));
    info.Size = ReadStreamInt32(source);
    if (info.Size < 0 || info.Size > StreamBytesLeft(source)) return false;

    const bool inPlace = target == nullptr || target == &source;
    vcl::TStream& out = inPlace ? source : *target;
    if (!inPlace) {
        const std::int64_t position = out.GetPosition();
        if (out.GetSize() - position < info.Size) {
            out.SetSize(position + info.Size);
            out.SetPosition(position);
        }
    }
    const std::int32_t leading = info.Size % 4;
    for (std::int32_t i = 0; i < leading; ++i) {
        const std::uint8_t b = UnscrambleDataByte(ReadStreamByte(source));
        if (inPlace) source.Seek(-1, vcl::soCurrent);
        WriteStreamByte(out, b);
    }
    for (std::int32_t i = 0; i < info.Size / 4; ++i) {
        const auto w = static_cast<std::uint32_t>(ReadStreamInt32(source));
        if (inPlace) source.Seek(-4, vcl::soCurrent);
        WriteStreamInt32(out, static_cast<std::int32_t>(UnscrambleDataWord(w)));
    }
    out.Seek(-info.Size, vcl::soCurrent);
    return true;
}

}  // namespace

bool DecodeStream(vcl::TStream& Source, vcl::TStream* Target, TDecodedFileInfo& Info) {
    Info = TDecodedFileInfo{};
    try {
        if (DecodeData(Source, Target, Info)) return true;
    } catch (...) {
    }
    Info = TDecodedFileInfo{};
    return false;
}

bool DecodeFile(const std::string& FileName, vcl::TMemoryStream& Target, bool InPlace,
                TDecodedFileInfo& Info) {
    Info = TDecodedFileInfo{};
    if (!FileExistsEx(FileName)) return false;
    try {
        if (InPlace) {
            LoadFileToStream(FileName, Target);
            return DecodeStream(Target, nullptr, Info);
        }
        vcl::TMemoryStream encoded;
        LoadFileToStream(FileName, encoded);
        return DecodeStream(encoded, &Target, Info);
    } catch (...) {
        Info = TDecodedFileInfo{};
        return false;
    }
}

std::string DecodeFileTo(const std::string& FileName, const std::string& Output) {
    if (!FileExistsEx(FileName)) return {};
    try {
        vcl::TMemoryStream data;
        TDecodedFileInfo info;
        if (!DecodeFile(FileName, data, false, info)) return {};
        std::string path = Output.empty() ? platform::files::SplitPath(FileName).folder : Output;
        if (path.empty() || platform::files::HasTrailingSeparator(path)) {
            // Only the base name of the enclosed file: no name from a file leaves the folder.
            const platform::files::PathParts parts = platform::files::SplitPath(info.FileName);
            const std::string name = parts.name + parts.extension;
            if (name.empty() || name == "." || name == "..") return {};
            path += name;
        }
        data.SetSize(info.Size);
        data.SaveToFile(path);
        SetFileTimes(path, &info.CreationTime, nullptr, &info.LastWriteTime);
        return path;
    } catch (...) {
        return {};
    }
}
