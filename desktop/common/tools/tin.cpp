// tin: turns the system's encoded files into files one can read and edit, and back.
//
//   tin decode FILE.tin OUT.txt [--utf8]
//       The lines of a record file (".tin") as text, CR LF after each line, in CP932
//       (UTF-8 with --utf8).
//   tin encode IN.txt OUT.tin [--utf8] [--flag N]
//       The lines of the text as a record file, scrambled (flag 1) as the programs write
//       them; --flag 0 writes them plain.
//   tin unpack FILE.dat [FOLDER]
//       The file enclosed in a "QEF0" data file, written under its own base name into
//       FOLDER (the current folder by default) with its two times. Prints its name, its
//       creation and its last-write time (date-time numbers), tab-separated.
//   tin pack FILE OUT.dat [--name NAME] [--created T] [--written T]
//       FILE enclosed in a "QEF0" data file, under its base name and with its own times
//       unless given (T a date-time number as unpack prints it).
//
// decode and unpack check that encoding their result again gives the input's bytes, so
// that a decoded file always encodes back byte for byte; decode refuses a file for which
// that is impossible (a line holding a line break, bytes after a line's zero).
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "desktop/common/base/data_scramble.h"
#include "desktop/common/base/encoded_files.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/settings/ext_string_list.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/strings.h"

namespace {

namespace files = platform::files;
namespace text = platform::text;

int Fail(const std::string& message) {
    std::fprintf(stderr, "tin: %s\n", message.c_str());
    return 2;
}

int Usage() {
    std::fputs(
        "usage: tin decode FILE.tin OUT.txt [--utf8]\n"
        "       tin encode IN.txt OUT.tin [--utf8] [--flag N]\n"
        "       tin unpack FILE.dat [FOLDER]\n"
        "       tin pack FILE OUT.dat [--name NAME] [--created T] [--written T]\n",
        stderr);
    return 1;
}

struct Arguments {
    std::vector<std::string> positional;  // CP932
    std::map<std::string, std::string> options;
    bool utf8 = false;
};

std::optional<Arguments> Parse(int argc, char** argv) {
    Arguments args;
    for (int i = 2; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--utf8") {
            args.utf8 = true;
        } else if (a == "--flag" || a == "--name" || a == "--created" || a == "--written") {
            if (i + 1 >= argc) return std::nullopt;
            args.options[std::string(a)] = text::Utf8ToCp932(argv[++i]);
        } else if (a.starts_with("--")) {
            return std::nullopt;
        } else {
            args.positional.push_back(text::Utf8ToCp932(a));
        }
    }
    return args;
}

bool ReadAll(const std::string& path, std::string& bytes) {
    vcl::TMemoryStream stream;
    try {
        LoadFileToStream(path, stream);
    } catch (const vcl::Exception&) {
        return false;
    }
    bytes.assign(stream.Memory(), static_cast<size_t>(stream.GetSize()));
    return true;
}

bool WriteAll(const std::string& path, std::string_view bytes) {
    return files::WriteFileAtomic(path, bytes) == files::FileError::Ok;
}

std::string FormatNumber(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<double> ParseNumber(const std::string& s) {
    double value = 0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    if (result.ec != std::errc() || result.ptr != s.data() + s.size()) return std::nullopt;
    return value;
}

void AppendInt32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i));
}

void AppendDouble(std::string& out, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    for (int i = 0; i < 8; ++i) out += static_cast<char>(bits >> (8 * i));
}

// The "QEF0" bytes of a file, as the programs' decoder reads them.
std::string EncodeDataFile(const std::string& name, double created, double written,
                           std::string_view data) {
    std::string out = "QEF0";
    AppendDouble(out, created);
    AppendDouble(out, written);
    AppendInt32(out, static_cast<std::uint32_t>(name.size()));
    for (char c : name) out += static_cast<char>(ScrambleDataByte(static_cast<std::uint8_t>(c)));
    AppendInt32(out, static_cast<std::uint32_t>(data.size()));
    const size_t leading = data.size() % 4;
    for (size_t i = 0; i < leading; ++i)
        out += static_cast<char>(ScrambleDataByte(static_cast<std::uint8_t>(data[i])));
    for (size_t i = leading; i < data.size(); i += 4) {
        std::uint32_t word = 0;
        for (int b = 0; b < 4; ++b)
            word |= std::uint32_t{static_cast<unsigned char>(data[i + b])} << (8 * b);
        AppendInt32(out, ScrambleDataWord(word));
    }
    return out;
}

int Decode(const Arguments& args) {
    if (args.positional.size() != 2) return Usage();
    std::string bytes;
    if (!ReadAll(args.positional[0], bytes))
        return Fail("cannot read " + text::ToUtf8(args.positional[0]));
    vcl::TStringList lines;
    try {
        ReadRecordLines(bytes, lines);
    } catch (const vcl::Exception&) {
        return Fail("not a record file: it ends before its records do");
    }
    const unsigned char flag = static_cast<unsigned char>(bytes[0]);
    if (WriteRecordLines(lines, flag) != bytes)
        return Fail("a record holds bytes after its zero: the file cannot be decoded exactly");
    std::string out;
    for (int i = 0; i < lines.GetCount(); ++i) {
        const std::string& line = lines.Strings(i);
        if (line.find_first_of("\r\n") != std::string::npos)
            return Fail("line " + std::to_string(i + 1) + " holds a line break");
        if (args.utf8) {
            const std::string utf8 = text::ToUtf8(line);
            const text::EncodeResult back = text::FromUtf8(utf8, text::EncodeMode::Strict);
            if (back.usedDefault || back.text != line)
                return Fail("line " + std::to_string(i + 1) + " has no exact UTF-8 form");
            out += utf8;
        } else {
            out += line;
        }
        out += "\r\n";
    }
    if (!WriteAll(args.positional[1], out))
        return Fail("cannot write " + text::ToUtf8(args.positional[1]));
    if (flag != 1)
        std::fprintf(stderr, "tin: stored with flag %u: encode with --flag %u\n", flag, flag);
    return 0;
}

int Encode(const Arguments& args) {
    if (args.positional.size() != 2) return Usage();
    unsigned flag = 1;
    if (auto it = args.options.find("--flag"); it != args.options.end()) {
        const auto n = ParseNumber(it->second);
        if (!n || *n < 0 || *n > 255 || *n != static_cast<unsigned>(*n))
            return Fail("--flag takes 0 to 255");
        flag = static_cast<unsigned>(*n);
    }
    std::string bytes;
    if (!ReadAll(args.positional[0], bytes))
        return Fail("cannot read " + text::ToUtf8(args.positional[0]));
    if (args.utf8) {
        const text::EncodeResult cp932 = text::FromUtf8(bytes, text::EncodeMode::Strict);
        if (cp932.usedDefault) return Fail("the text holds characters that CP932 does not have");
        bytes = cp932.text;
    }
    vcl::TStringList lines;
    lines.SetText(bytes);
    if (!WriteAll(args.positional[1], WriteRecordLines(lines, static_cast<unsigned char>(flag))))
        return Fail("cannot write " + text::ToUtf8(args.positional[1]));
    return 0;
}

int Unpack(const Arguments& args) {
    if (args.positional.empty() || args.positional.size() > 2) return Usage();
    const std::string& file = args.positional[0];
    std::string bytes;
    if (!ReadAll(file, bytes)) return Fail("cannot read " + text::ToUtf8(file));
    vcl::TMemoryStream data;
    TDecodedFileInfo info;
    if (!DecodeFile(file, data, false, info)) return Fail("not a QEF0 data file, or it ends early");
    const std::string_view decoded(data.Memory(), static_cast<size_t>(info.Size));
    if (EncodeDataFile(info.FileName, info.CreationTime, info.LastWriteTime, decoded) != bytes)
        return Fail("the file holds bytes beyond its data: it cannot be unpacked exactly");
    const std::string folder =
        files::IncludeTrailingSeparator(args.positional.size() == 2 ? args.positional[1] : ".");
    const std::string written = DecodeFileTo(file, folder);
    if (written.empty()) return Fail("cannot write the enclosed file into " + text::ToUtf8(folder));
    std::printf("%s\t%s\t%s\n", text::ToUtf8(info.FileName).c_str(),
                FormatNumber(info.CreationTime).c_str(), FormatNumber(info.LastWriteTime).c_str());
    return 0;
}

int Pack(const Arguments& args) {
    if (args.positional.size() != 2) return Usage();
    const std::string& file = args.positional[0];
    std::string bytes;
    if (!ReadAll(file, bytes)) return Fail("cannot read " + text::ToUtf8(file));
    if (bytes.size() > 0x7FFFFFFF) return Fail("a data file holds at most 2 GiB");
    const files::PathParts parts = files::SplitPath(file);
    std::string name = parts.name + parts.extension;
    double created = 0, written = 0;
    GetFileTimes(file, &created, nullptr, &written);
    if (auto it = args.options.find("--name"); it != args.options.end()) name = it->second;
    for (auto [option, target] :
         {std::pair{"--created", &created}, std::pair{"--written", &written}}) {
        if (auto it = args.options.find(option); it != args.options.end()) {
            const auto value = ParseNumber(it->second);
            if (!value) return Fail(std::string(option) + " takes a date-time number");
            *target = *value;
        }
    }
    if (!WriteAll(args.positional[1], EncodeDataFile(name, created, written, bytes)))
        return Fail("cannot write " + text::ToUtf8(args.positional[1]));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::optional<Arguments> args = Parse(argc, argv);
    if (!args) return Usage();
    const std::string_view command = argv[1];
    if (command == "decode") return Decode(*args);
    if (command == "encode") return Encode(*args);
    if (command == "unpack") return Unpack(*args);
    if (command == "pack") return Pack(*args);
    return Usage();
}
