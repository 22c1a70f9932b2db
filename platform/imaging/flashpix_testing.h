// Test helper (header only; link libgsf): writes FlashPix files as the format stores them
// (flashpix.h), through libgsf's compound-document writer, for the tests and the fuzz
// seeds. The root is a FlashPix image view; the image object is the root or, nested, its
// storage "Data Object Store 000001". The resolutions are written smallest first
// ("Resolution 0000" the smallest), each half the next (sides rounded up), sampled from
// the largest; each has its sides and colour in the image contents. JPEG tiles are written
// for one channel (grey) and three (RGB, turned into YCbCr inside the JPEG) only: with
// other channels WriteFlashPix writes nothing and answers false.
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
    bool photoYcc = false;  // three or four channels named PhotoYCC rather than RGB
    int tileSide = 64;
    int resolutions = 1;
    int compression = kFlashPixUncompressed;  // of every tile
    bool sharedTables = false;                // JPEG tiles without tables, these table 1 of the property set
    bool nested = false;                      // the image object a storage under the root
    // The channels of pixel (x, y) of the largest resolution, from its top left.
    std::function<void(int x, int y, std::uint8_t* channels)> pixel;
};

inline void PutLe32(std::string& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
}

// The header of a resolution's streams: byte order, format, system, class and reserved.
inline std::string StreamHeader() {
    std::string h("\xFE\xFF\x00\x00", 4);
    PutLe32(h, 0x00020005);
    return h + std::string(20, '\0');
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

// One resolution's tiles: the header stream and the tiles of the data stream (whose
// offsets count from the end of its stream header); the tables of its JPEG tiles into
// `tables` when they are shared.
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
                // The tile as a grey or a 24-bit picture, bottom-up.
                const bool grey = spec.channels == 1;
                RasterImage tile;
                tile.header.biSize = 40;
                tile.header.biWidth = t;
                tile.header.biHeight = t;
                tile.header.biPlanes = 1;
                tile.header.biBitCount = grey ? 8 : 24;
                if (grey) tile.colours = GreyRamp();
                const std::uint32_t line = DibLineBytes(t, tile.header.biBitCount);
                tile.bits.assign(static_cast<std::size_t>(line) * t, 0);
                for (int y = 0; y < t; ++y)
                    for (int x = 0; x < t; ++x) {
                        channels(std::min(tx * t + x, width - 1), std::min(ty * t + y, height - 1));
                        std::uint8_t* p = &tile.bits[static_cast<std::size_t>(line) * (t - 1 - y) + (grey ? x : 3 * x)];
                        if (grey) {
                            p[0] = c[0];
                        } else {
                            p[0] = c[2], p[1] = c[1], p[2] = c[0];
                        }
                    }
                std::string jpeg, message;
                EncodeJpegMemory(DibView{&tile.header, tile.colours.data(), tile.bits.data()}, 90, &jpeg, &message);
                // Interleaved; the colour turned into YCbCr at 4:2:0.
                subtype = grey ? 0x1100u : 0x00012200u;
                if (spec.sharedTables) {
                    std::string rest;
                    SplitJpegTables(jpeg, tables, rest);
                    jpeg = rest;
                    subtype |= 1u << 24;
                }
                data += jpeg;
            }
            PutLe32(entries, offset);
            PutLe32(entries, static_cast<std::uint32_t>(data.size()) - offset);
            PutLe32(entries, static_cast<std::uint32_t>(spec.compression));
            PutLe32(entries, subtype);
        }
    }
    header = StreamHeader();
    for (std::uint32_t v : {36u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                            static_cast<std::uint32_t>(across * down), static_cast<std::uint32_t>(t),
                            static_cast<std::uint32_t>(t), static_cast<std::uint32_t>(spec.channels), 36u, 16u})
        PutLe32(header, v);
    header += entries;
}

// The descriptors of the channels in a subimage colour: the colour space in bits 16-30
// (1 grey, 2 PhotoYCC, 3 RGB), bit 15 with opacity, the channel in bits 0-14 (0x7FFE the
// opacity).
inline std::vector<std::uint32_t> ChannelColours(const FlashPixSpec& spec) {
    const std::uint32_t space = spec.channels <= 2 ? 1 : spec.photoYcc ? 2 : 3;
    const int colours = spec.channels <= 2 ? 1 : 3;
    const bool opacity = spec.channels == 2 || spec.channels == 4;
    std::vector<std::uint32_t> out;
    for (int k = 0; k < colours; ++k) out.push_back(space << 16 | (opacity ? 0x8000u : 0u) | static_cast<std::uint32_t>(k));
    if (opacity) out.push_back(space << 16 | 0x7FFE);
    return out;
}

// The image contents property set: one section with the number of resolutions, the sides,
// each resolution's sides and colour and, when given, JPEG table 1.
inline std::string ContentsPropertySet(const FlashPixSpec& spec, const std::vector<std::pair<int, int>>& sides,
                                       const std::string& tables) {
    std::string values;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ids;
    auto number = [&](std::uint32_t id, std::uint32_t value) {
        ids.push_back({id, static_cast<std::uint32_t>(values.size())});
        PutLe32(values, 0x13);
        PutLe32(values, value);
    };
    auto blob = [&](std::uint32_t id, const std::string& bytes) {
        ids.push_back({id, static_cast<std::uint32_t>(values.size())});
        PutLe32(values, 0x41);
        PutLe32(values, static_cast<std::uint32_t>(bytes.size()));
        values += bytes;
        while (values.size() % 4) values += '\0';
    };
    number(0x01000000, static_cast<std::uint32_t>(sides.size()));
    number(0x01000002, static_cast<std::uint32_t>(spec.width));
    number(0x01000003, static_cast<std::uint32_t>(spec.height));
    const std::vector<std::uint32_t> descriptors = ChannelColours(spec);
    for (std::size_t n = 0; n < sides.size(); ++n) {
        const std::uint32_t nn = static_cast<std::uint32_t>(n) << 16;
        number(0x02000000 | nn, static_cast<std::uint32_t>(sides[n].first));
        number(0x02000001 | nn, static_cast<std::uint32_t>(sides[n].second));
        std::string colour;
        PutLe32(colour, 1);
        PutLe32(colour, static_cast<std::uint32_t>(descriptors.size()));
        for (std::uint32_t d : descriptors) PutLe32(colour, d);
        blob(0x02000002 | nn, colour);
    }
    if (!tables.empty()) {
        blob(0x03010001, tables);
        number(0x03000002, 1);
    }
    std::string section;
    const std::uint32_t head = 8 + 8 * static_cast<std::uint32_t>(ids.size());
    PutLe32(section, head + static_cast<std::uint32_t>(values.size()));
    PutLe32(section, static_cast<std::uint32_t>(ids.size()));
    for (const auto& [id, at] : ids) {
        PutLe32(section, id);
        PutLe32(section, head + at);
    }
    // Format identifier 56616400-C154-11CE-8553-00AA00A1F95B, as stored.
    static const char kImageContents[] = "\x00\x64\x61\x56\x54\xC1\xCE\x11\x85\x53\x00\xAA\x00\xA1\xF9\x5B";
    std::string set("\xFE\xFF\x00\x00", 4);
    PutLe32(set, 0x00020005);
    set += std::string(16, '\0');  // class
    PutLe32(set, 1);
    set += std::string(kImageContents, 16);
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
    if (spec.compression == kFlashPixJpeg && spec.channels != 1 && (spec.channels != 3 || spec.photoYcc)) return false;
    GError* error = nullptr;
    GsfOutput* file = GSF_OUTPUT(gsf_output_stdio_new(path.c_str(), &error));
    if (error) g_error_free(error);
    if (!file) return false;
    GsfOutfile* root = gsf_outfile_msole_new(file);
    // The class of a FlashPix image view, 56616700-C154-11CE-8553-00AA00A1F95B.
    static const guint8 kImageView[16] = {0x00, 0x67, 0x61, 0x56, 0x54, 0xC1, 0xCE, 0x11,
                                          0x85, 0x53, 0x00, 0xAA, 0x00, 0xA1, 0xF9, 0x5B};
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(root), kImageView);
    GsfOutfile* object = root;
    if (spec.nested) object = GSF_OUTFILE(gsf_outfile_new_child(root, "Data Object Store 000001", TRUE));
    std::string tables;
    std::vector<std::pair<int, int>> sides;
    bool ok = true;
    for (int n = 0; n < spec.resolutions; ++n) {
        const int level = spec.resolutions - 1 - n, step = 1 << level;
        const int width = (spec.width + step - 1) / step, height = (spec.height + step - 1) / step;
        sides.push_back({width, height});
        std::string header, data;
        MakeSubimage(spec, width, height, step, header, data, tables);
        char name[32];
        std::snprintf(name, sizeof name, "Resolution %04d", n);
        GsfOutfile* resolution = GSF_OUTFILE(gsf_outfile_new_child(object, name, TRUE));
        ok = WriteStream(resolution, "Subimage 0000 Header", header) && WriteStream(resolution, "Subimage 0000 Data", StreamHeader() + data) &&
             ok;
        gsf_output_close(GSF_OUTPUT(resolution));
        g_object_unref(resolution);
    }
    ok = WriteStream(object, "\005Image Contents", ContentsPropertySet(spec, sides, spec.sharedTables ? tables : "")) &&
         ok;
    if (object != root) {
        gsf_output_close(GSF_OUTPUT(object));
        g_object_unref(object);
    }
    // Closing the document closes its file.
    gsf_output_close(GSF_OUTPUT(root));
    g_object_unref(root);
    g_object_unref(file);
    return ok;
}

}  // namespace platform::imaging::testing
