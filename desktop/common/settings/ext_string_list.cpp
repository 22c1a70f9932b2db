/*
 * Turns a string list into the bytes of a record file and back. ReadRecordLines and
 * WriteRecordLines handle the format on top of the two integer helpers, and the list's load and
 * save methods add the file access. Each length is checked against the bytes left before it is
 * used.
 */
#include "desktop/common/settings/ext_string_list.h"

#include <cstdint>
#include <cstring>

#include "desktop/common/base/data_scramble.h"
#include "desktop/common/files/file_tools.h"
#include "platform/files/files.h"

namespace {

// Needs pos no greater than the size, or the unsigned subtraction wraps. The cast to unsigned char
// keeps bytes from 0x80 up from spreading their sign into the higher bits.
std::int32_t ReadInt32(std::string_view bytes, size_t& pos) {
    if (bytes.size() - pos < 4) throw vcl::EReadError("Stream read error");
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t{static_cast<unsigned char>(bytes[pos + i])} << (8 * i);
    pos += 4;
    return static_cast<std::int32_t>(v);
}

// Low byte first: 258 becomes 02 01 00 00.
void AppendInt32(std::string& out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i));
}

}  // namespace

void TExtStringList::SetValue(const std::string& Name, const std::string& Value) {
    const int i = IndexOfName(Name);
    std::string line = Name + "=" + Value;
    if (i < 0) {
        Add(std::move(line));
    } else {
        // Replacing in place keeps the entry's position; the name takes the letter case passed in.
        Put(i, std::move(line));
    }
}

void ReadRecordLines(std::string_view Bytes, vcl::TStrings& Lines) {
    if (Bytes.empty()) throw vcl::EReadError("Stream read error");
    const bool scrambled = Bytes[0] != 0;
    size_t pos = 1;
    const std::int32_t count = ReadInt32(Bytes, pos);
    // A negative count gives no lines; one that is too large raises as soon as the bytes run out.
    for (std::int32_t n = 0; n < count; ++n) {
        const std::int32_t length = ReadInt32(Bytes, pos);
        if (length < 0 || static_cast<size_t>(length) > Bytes.size() - pos)
            throw vcl::EReadError("Stream read error");
        std::string_view record = Bytes.substr(pos, static_cast<size_t>(length));
        pos += static_cast<size_t>(length);
        // Cut before unscrambling, because the closing zero is stored unscrambled.
        record = record.substr(0, record.find('\0'));
        std::string text(record);
        if (scrambled)
            for (char& c : text)
                c = static_cast<char>(UnscrambleRecordByte(static_cast<std::uint8_t>(c)));
        // Lines read before a damaged record stay in the list when the error is raised.
        Lines.Add(std::move(text));
    }
}

std::string WriteRecordLines(const vcl::TStrings& Lines, unsigned char Flag) {
    std::string out(1, static_cast<char>(Flag));
    AppendInt32(out, Lines.GetCount());
    for (int i = 0; i < Lines.GetCount(); ++i) {
        std::string text = Lines.Get(i);
        if (Flag != 0)
            for (char& c : text)
                c = static_cast<char>(ScrambleRecordByte(static_cast<std::uint8_t>(c)));
        // "abc" is stored as length 4, its three bytes and a zero.
        AppendInt32(out, static_cast<std::int32_t>(text.size() + 1));
        out += text;
        out += '\0';
    }
    return out;
}

void TExtStringList::LoadFromRecordFile(const std::string& FileName) {
    // Comes before the file test, so a missing file leaves an empty list.
    Clear();
    if (!FileExistsEx(FileName)) return;
    vcl::TMemoryStream file;
    LoadFileToStream(FileName, file);
    BeginUpdate();
    try {
        ReadRecordLines(std::string_view(file.Memory(), static_cast<size_t>(file.GetSize())),
                        *this);
    } catch (...) {
        // Balances BeginUpdate on the error path too.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TExtStringList::SaveToRecordFile(const std::string& FileName, bool Scramble) const {
    if (FileName.empty()) return;
    if (platform::files::WriteFileAtomic(FileName, WriteRecordLines(*this, Scramble ? 1 : 0)) !=
        platform::files::FileError::Ok)
        throw vcl::EFCreateError("Cannot create file \"" + FileName + "\"");
}
