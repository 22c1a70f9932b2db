// For tests and fuzz seeds only: digital construction photos and SVG photo boards made by
// outside tools (cjpeg writes the JPEG, exiftool dates it and adds XMP) and finished by a
// writer of the tamper-check metadata segment (APP5) that computes the two digests on its
// own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "desktop/photoauth/cressel/jpeg_tamper_check.h"
#include "platform/digest/base64.h"
#include "platform/digest/digest.h"
#include "platform/win/process/process.h"

namespace cressel::testing {

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs the program with the arguments (none holds a double quote) and waits; true for
// exit code 0.
inline bool RunTool(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& a : args) line += (line.empty() ? "\"" : " \"") + a + "\"";
    auto started = platform::win::process::CreateProcess(line);
    if (started.error != 0) return false;
    if (started.process.Wait(120000) != platform::win::process::Process::WaitResult::Exited)
        return false;
    return started.process.ExitCode() == 0;
}

struct PhotoOptions {
    int width = 64;
    int height = 48;
    int seed = 1;
    bool progressive = false;
    int restartRows = 0;  // restart markers every n rows of blocks
    bool xmp = false;
    std::string date = "2024:05:01 10:20:30";
    std::string subSecond = "123";  // empty: no SubSecTimeOriginal
};

// A dated JPEG without tamper-check data, as the camera's JPEG writer and exiftool leave
// it; empty when a tool failed.
inline std::string MakeDatedJpeg(const std::string& folder, const std::string& name,
                                 const PhotoOptions& o = {}) {
    std::string ppm = folder + "/" + name + ".ppm";
    std::string pixels =
        "P6\n" + std::to_string(o.width) + " " + std::to_string(o.height) + "\n255\n";
    std::uint32_t state = static_cast<std::uint32_t>(o.seed) * 2654435761u + 1;
    for (int y = 0; y < o.height; ++y)
        for (int x = 0; x < o.width; ++x) {
            state = state * 1103515245u + 12345u;
            pixels.push_back(static_cast<char>((x * 4 + o.seed * 37) & 0xFF));
            pixels.push_back(static_cast<char>((y * 5 + (state >> 24)) & 0xFF));
            pixels.push_back(static_cast<char>(((x + y) * 3) & 0xFF));
        }
    WriteBytes(ppm, pixels);
    std::string jpeg = folder + "/" + name + ".jpg";
    std::vector<std::string> cjpeg = {"cjpeg", "-quality", "90"};
    if (o.progressive) cjpeg.push_back("-progressive");
    if (o.restartRows > 0) {
        cjpeg.push_back("-restart");
        cjpeg.push_back(std::to_string(o.restartRows));
    }
    cjpeg.insert(cjpeg.end(), {"-outfile", jpeg, ppm});
    if (!RunTool(cjpeg)) return {};
    std::vector<std::string> exif = {"exiftool", "-q", "-overwrite_original",
                                     "-DateTimeOriginal=" + o.date};
    if (!o.subSecond.empty()) exif.push_back("-SubSecTimeOriginal=" + o.subSecond);
    if (o.xmp) exif.push_back("-XMP-dc:Title=board photo");
    exif.push_back(jpeg);
    bool dated = RunTool(exif);
    std::filesystem::remove(ppm);
    return dated ? jpeg : std::string();
}

// The digest of the scan data, from the first start-of-scan marker to the end of the file
// (which ends with the end-of-image marker), found by a walk of its own.
inline std::string ScanDigest(const std::string& jpeg) {
    std::size_t pos = 2;
    while (pos + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[pos]) == 0xFF &&
           static_cast<unsigned char>(jpeg[pos + 1]) != 0xDA)
        pos += 2 + (static_cast<unsigned char>(jpeg[pos + 2]) << 8 |
                    static_cast<unsigned char>(jpeg[pos + 3]));
    return platform::digest::Sha256Hex(std::string_view(jpeg).substr(pos));
}

// The digest of the shooting date: both Exif texts with their terminating zeros.
inline std::string DateDigest(const PhotoOptions& o) {
    std::string text = o.date + std::string(1, '\0');
    if (!o.subSecond.empty()) text += o.subSecond + std::string(1, '\0');
    return platform::digest::Sha256Hex(text);
}

inline std::string Be16(unsigned value) {
    return {static_cast<char>(value >> 8 & 0xFF), static_cast<char>(value & 0xFF)};
}

// One record of the metadata segment: kind, size (itself and the payload), payload.
inline std::string Record(unsigned kind, std::string_view payload) {
    return Be16(kind) + Be16(static_cast<unsigned>(payload.size()) + 2) + std::string(payload);
}

struct Item {
    std::string name;
    std::string value;
};

// The names (kind 1) and values (kind 18) records of the items.
inline std::string ItemRecords(const std::vector<Item>& items) {
    std::string names, values;
    for (const Item& i : items) {
        names += i.name + std::string(1, '\0');
        values += i.value + std::string(1, '\0');
    }
    return Record(1, names) + Record(18, values);
}

struct SegmentHead {
    std::string identifier = "DCPMI";
    unsigned version = 0x0110;
    unsigned sequence = 0;
    unsigned continuation = 0;
};

// An APP5 metadata segment with the item count and the records given.
inline std::string MetadataSegment(const SegmentHead& h, unsigned itemCount,
                                   std::string_view records) {
    std::string body = h.identifier + std::string(1, '\0') + "MM" + Be16(h.version) +
                       Be16(h.sequence) + Be16(h.continuation) + Be16(10) + Be16(itemCount) +
                       std::string("S-JIS\0\0\0", 8) + std::string(records);
    return "\xFF\xE5" + Be16(static_cast<unsigned>(body.size()) + 2) + body;
}

inline std::string InsertAfterStart(std::string_view jpeg, std::string_view segments) {
    return std::string(jpeg.substr(0, 2)) + std::string(segments) + std::string(jpeg.substr(2));
}

// A photo with both tamper-check values, as an electronic blackboard writes it.
inline std::string TamperCheckedJpeg(const std::string& jpeg, const PhotoOptions& o,
                                     const std::string& identifier = "DCPMI") {
    SegmentHead head;
    head.identifier = identifier;
    head.version = identifier == "DCPMI" ? 0x0110 : 0x0100;
    std::vector<Item> items = {
        {"撮影者", "test"}, {kImageItemName, ScanDigest(jpeg)}, {kDateItemName, DateDigest(o)}};
    return InsertAfterStart(jpeg, MetadataSegment(head, 3, ItemRecords(items)));
}

// An SVG photo board with the photos (Base64, the original's with a line break after
// every lineLength characters when that is above 0) and, when given, the hash code in its
// XMP metadata.
inline std::string Board(const std::string& original, const std::string& blackboard,
                         const std::string& hashCode, bool hashAsAttribute = false,
                         std::size_t lineLength = 0) {
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"64\" height=\"48\">\n<metadata>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description xmlns:dcpm=\"http://dcpadv.org/schema/3.0/photoMetadata\"";
    if (hashAsAttribute)
        svg += " dcpm:hashCode=\"" + hashCode + "\"/>";
    else if (!hashCode.empty())
        svg += "><dcpm:hashCode>" + hashCode + "</dcpm:hashCode></rdf:Description>";
    else
        svg += "/>";
    svg += "</rdf:RDF></x:xmpmeta>\n</metadata>\n";
    if (!original.empty())
        svg +=
            "<g id=\"dcp_org_img\"><image x=\"0\" y=\"0\" width=\"64\" height=\"48\" "
            "xlink:href=\"data:image/jpeg;base64," +
            platform::digest::EncodeBase64(original, lineLength) + "\"/></g>\n";
    svg +=
        "<g id=\"dcp_annotation\"><rect x=\"2\" y=\"2\" width=\"10\" height=\"10\" "
        "fill=\"red\"/></g>\n";
    if (!blackboard.empty())
        svg +=
            "<g id=\"dcp_chalkboard_img\"><image x=\"40\" y=\"30\" width=\"24\" height=\"18\" "
            "xlink:href=\"data:image/jpeg;base64," +
            platform::digest::EncodeBase64(blackboard) + "\"/></g>\n";
    return svg + "</svg>\n";
}

// The board's hash code computed apart from the library: SHA-256 of the four photo
// digests and the digest of the guard text.
inline std::string BoardHash(const std::string& originalJpeg, const PhotoOptions& originalOptions,
                             const std::string& blackboardJpeg,
                             const PhotoOptions& blackboardOptions, const std::string& guard) {
    return platform::digest::Sha256Hex(ScanDigest(originalJpeg) + DateDigest(originalOptions) +
                                       ScanDigest(blackboardJpeg) + DateDigest(blackboardOptions) +
                                       platform::digest::Sha256Hex(guard));
}

}  // namespace cressel::testing
