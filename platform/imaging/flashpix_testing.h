// Test helper (header only; link libgsf): writes FlashPix files in the layout the reader
// takes (flashpix.h), through libgsf's compound-document writer, for the tests and the
// fuzz seeds. The resolutions are written smallest first ("Resolution 0000" the smallest),
// each half the next (sides rounded up), sampled from the largest.
#pragma once

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/imaging/codecs.h"
#include "platform/imaging/flashpix.h"

namespace platform::imaging::testing {

struct FlashPixSpec {
    int width = 0, height = 0;
    int channels = 3;
    int tileSide = 64;
    int resolutions = 1;
    int compression = kFlashPixUncompressed;  // of every tile
    bool sharedTables = false;                // JPEG tiles without tables, these in the property set
    bool nested = false;                      // the image object a storage under the root
    // The channels of pixel (x, y) of the largest resolution, from its top left.
    std::function<void(int x, int y, std::uint8_t* channels)> pixel;
};

inline void PutLe32(std::string& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
}

// The JPEG stream without its quantisation and Huffman tables, and those tables as a
// stream of their own (start, tables, end).
inline void SplitJpegTables(const std::string& jpeg, std::string& tables, std::string& rest) {
    tables = "\xFF\xD8";
    rest = "\xFF\xD8";
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF) {
        const unsigned marker = static_cast<unsigned char>(jpeg[at + 1]);
        if (marker == 0xDA) break;  // the scan: the rest as it is
        const std::size_t length =
            (static_cast<unsigned char>(jpeg[at + 2]) << 8 | static_cast<unsigned char>(jpeg[at + 3])) + 2;
        (marker == 0xDB || marker == 0xC4 ? tables : rest) += jpeg.substr(at, length);
        at += length;
    }
    rest += jpeg.substr(at);
    tables += "\xFF\xD9";
}

// One resolution's tiles: the header stream and the data stream; the tables of its JPEG
// tiles into `tables` when they are shared.
inline void MakeSubimage(const FlashPixSpec& spec, int width, int height, int step, std::string& header,
                         std::string& data, std::string& tables) {
    const int t = spec.tileSide, across = (width + t - 1) / t, down = (height + t - 1) / t;
    std::string entries;
    std::vector<std::uint8_t> c(4);
    auto channels = [&](int x, int y) {
        std::fill(c.begin(), c.end(), 0);
        spec.pixel(std::min(x * step, spec.width - 1), std::min(y * step, spec.height - 1), c.data());
    };
    for (int ty = 0; ty < down; ++ty) {
        for (int tx = 0; tx < across; ++tx) {
            const std::uint32_t offset = static_cast<std::uint32_t>(data.size());
            std::uint32_t subtype = 0;
            if (spec.compression == kFlashPixSingleColour) {
                channels(tx * t, ty * t);
                subtype = c[0] | c[1] << 8 | c[2] << 16 | static_cast<std::uint32_t>(c[3]) << 24;
            } else if (spec.compression == kFlashPixUncompressed) {
                for (int y = 0; y < t; ++y)
                    for (int x = 0; x < t; ++x) {
                        channels(std::min(tx * t + x, width - 1), std::min(ty * t + y, height - 1));
                        data.append(reinterpret_cast<const char*>(c.data()), static_cast<std::size_t>(spec.channels));
                    }
            } else {
                // The tile as a 24-bit picture (grey in all three), bottom-up.
                RasterImage tile;
                tile.header.biSize = 40;
                tile.header.biWidth = t;
                tile.header.biHeight = t;
                tile.header.biPlanes = 1;
                tile.header.biBitCount = 24;
                const std::uint32_t line = (static_cast<std::uint32_t>(t) * 3 + 3) & ~3u;
                tile.bits.assign(static_cast<std::size_t>(line) * t, 0);
                for (int y = 0; y < t; ++y)
                    for (int x = 0; x < t; ++x) {
                        channels(std::min(tx * t + x, width - 1), std::min(ty * t + y, height - 1));
                        std::uint8_t* p = &tile.bits[static_cast<std::size_t>(line) * (t - 1 - y) + 3 * x];
                        const bool grey = spec.channels <= 2;
                        p[0] = grey ? c[0] : c[2], p[1] = grey ? c[0] : c[1], p[2] = c[0];
                    }
                std::string jpeg, message;
                EncodeJpegMemory(DibView{&tile.header, nullptr, tile.bits.data()}, 90, &jpeg, &message);
                if (spec.sharedTables) {
                    std::string rest;
                    SplitJpegTables(jpeg, tables, rest);
                    jpeg = rest;
                    subtype = 1u << 24;
                }
                data += jpeg;
            }
            PutLe32(entries, offset);
            PutLe32(entries, static_cast<std::uint32_t>(data.size()) - offset);
            PutLe32(entries, static_cast<std::uint32_t>(spec.compression));
            PutLe32(entries, subtype);
        }
    }
    header.clear();
    for (std::uint32_t v : {36u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                            static_cast<std::uint32_t>(across * down), static_cast<std::uint32_t>(t),
                            static_cast<std::uint32_t>(t), static_cast<std::uint32_t>(spec.channels), 36u, 16u})
        PutLe32(header, v);
    header += entries;
}

// The image contents property set: one section with the number of resolutions and, when
// given, JPEG table 1.
inline std::string ContentsPropertySet(int resolutions, const std::string& tables) {
    std::string values;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ids;
    ids.push_back({0x01000000, 0});
    PutLe32(values, 0x13);
    PutLe32(values, static_cast<std::uint32_t>(resolutions));
    if (!tables.empty()) {
        ids.push_back({0x03000001, static_cast<std::uint32_t>(values.size())});
        PutLe32(values, 0x41);
        PutLe32(values, static_cast<std::uint32_t>(tables.size()));
        values += tables;
        while (values.size() % 4) values += '\0';
    }
    std::string section;
    const std::uint32_t head = 8 + 8 * static_cast<std::uint32_t>(ids.size());
    PutLe32(section, head + static_cast<std::uint32_t>(values.size()));
    PutLe32(section, static_cast<std::uint32_t>(ids.size()));
    for (const auto& [id, at] : ids) {
        PutLe32(section, id);
        PutLe32(section, head + at);
    }
    std::string set("\xFE\xFF\x00\x00", 4);
    PutLe32(set, 0x00020005);
    set += std::string(16, '\0');  // class
    PutLe32(set, 1);
    set += std::string(16, '\x56');  // format identifier of the section
    PutLe32(set, 48);
    return set + section + values;
}

inline bool WriteStream(GsfOutfile* parent, const char* name, const std::string& bytes) {
    GsfOutput* stream = gsf_outfile_new_child(parent, name, FALSE);
    if (!stream) return false;
    const bool written = gsf_output_write(stream, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
    gsf_output_close(stream);
    g_object_unref(stream);
    return written;
}

inline bool WriteFlashPix(const std::string& path, const FlashPixSpec& spec) {
    GError* error = nullptr;
    GsfOutput* file = GSF_OUTPUT(gsf_output_stdio_new(path.c_str(), &error));
    if (error) g_error_free(error);
    if (!file) return false;
    GsfOutfile* root = gsf_outfile_msole_new(file);
    GsfOutfile* object = root;
    if (spec.nested) object = GSF_OUTFILE(gsf_outfile_new_child(root, "Source Image Object 000001", TRUE));
    std::string tables;
    bool ok = true;
    for (int n = 0; n < spec.resolutions; ++n) {
        const int level = spec.resolutions - 1 - n, step = 1 << level;
        const int width = (spec.width + step - 1) / step, height = (spec.height + step - 1) / step;
        std::string header, data;
        MakeSubimage(spec, width, height, step, header, data, tables);
        char name[32];
        std::snprintf(name, sizeof name, "Resolution %04d", n);
        GsfOutfile* resolution = GSF_OUTFILE(gsf_outfile_new_child(object, name, TRUE));
        ok = WriteStream(resolution, "Subimage 0000 Header", header) && WriteStream(resolution, "Subimage 0000 Data", data) &&
             ok;
        gsf_output_close(GSF_OUTPUT(resolution));
        g_object_unref(resolution);
    }
    ok = WriteStream(object, "\005Image Contents", ContentsPropertySet(spec.resolutions, spec.sharedTables ? tables : "")) &&
         ok;
    if (object != root) {
        gsf_output_close(GSF_OUTPUT(object));
        g_object_unref(object);
    }
    gsf_output_close(GSF_OUTPUT(root));
    g_object_unref(root);
    gsf_output_close(file);
    g_object_unref(file);
    return ok;
}

}  // namespace platform::imaging::testing
