// For tests: a ".vfd" image written field by field from the stored layout, so that the
// readers meet the bytes a font file holds.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class VfdImage {
public:
    // An index of `entries` slots, all without glyph.
    explicit VfdImage(int entries = 1500) : index_(std::size_t(entries) * 6) {
        for (int k = 0; k < entries; ++k) SetEntry(k, -1, -1);
    }

    void SetEntry(int entry, std::int16_t width, std::int32_t offset) {
        std::uint8_t* p = index_.data() + std::size_t(entry) * 6;
        std::memcpy(p, &width, 2);
        std::memcpy(p + 2, &offset, 4);
    }
    // Appends a record of the words to section A (or B) and points the entry at it.
    void AddGlyph(int entry, std::int16_t width, const std::vector<std::uint16_t>& words, bool inB = false) {
        std::vector<std::uint8_t>& s = inB ? b_ : a_;
        const std::int32_t offset = static_cast<std::int32_t>(s.size() / 2) | (inB ? INT32_MIN : 0);
        const std::int16_t n = static_cast<std::int16_t>(words.size());
        Put16(s, static_cast<std::uint16_t>(n));
        s.insert(s.end(), 8, 0);
        for (std::uint16_t w : words) Put16(s, w);
        SetEntry(entry, width, offset);
    }
    // Pads a section (to place a record at a chosen byte).
    void PadSection(std::size_t bytes, bool inB) { (inB ? b_ : a_).resize(bytes, 0); }

    // The file with the header (or without, for a legacy image).
    std::string Bytes(bool header = true, std::uint32_t version = 196639) const {
        std::vector<std::uint8_t> out;
        if (header) {
            out.insert(out.end(), {'Q', 'O', 'T', '7'});
            Put32(out, version);
            Put32(out, static_cast<std::uint32_t>(index_.size()));
            Put32(out, static_cast<std::uint32_t>(a_.size()));
            Put32(out, static_cast<std::uint32_t>(b_.size()));
            out.insert(out.end(), 32, 0);
        }
        out.insert(out.end(), index_.begin(), index_.end());
        out.insert(out.end(), a_.begin(), a_.end());
        out.insert(out.end(), b_.begin(), b_.end());
        return std::string(out.begin(), out.end());
    }

    static std::uint16_t Value(int v) { return static_cast<std::uint16_t>(static_cast<std::int16_t>(v)); }

private:
    static void Put16(std::vector<std::uint8_t>& s, std::uint16_t w) {
        s.push_back(static_cast<std::uint8_t>(w & 0xFF));
        s.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    static void Put32(std::vector<std::uint8_t>& s, std::uint32_t v) {
        for (int k = 0; k < 4; ++k) s.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    }
    std::vector<std::uint8_t> index_;
    std::vector<std::uint8_t> a_;
    std::vector<std::uint8_t> b_;
};
