// For tests only: small ELF images that carry a version note, so that the reader and the
// library check can be tried on files our build never makes (other machines, other
// records, damaged headers).
//
// Layout of an image: the 64-byte ELF header, one program header (PT_NOTE) at 64, the
// note at kNoteOffset: its header (name size, descriptor size, type), "VT\0\0", then the
// descriptor padded to 4 bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/win/resources/version.h"

namespace platform::win::resources::testing {

inline constexpr size_t kProgramHeaderOffset = 64;
inline constexpr size_t kNoteOffset = 120;

template <class T>
void Put(std::string& bytes, size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// The descriptor of a version note, as cmake/library_note.cpp.in lays it out.
inline std::string VersionNoteDescriptor(const VersionRecord& record) {
    std::string desc(reinterpret_cast<const char*>(&record.fixed), sizeof record.fixed);
    for (const auto& [key, value] : record.values) {
        desc += key;
        desc += '\0';
        desc += value;
        desc += '\0';
    }
    desc += '\0';
    desc.resize((desc.size() + 3) / 4 * 4, '\0');
    return desc;
}

// A 64-bit little-endian image of the machine (x86-64: 62) with one note.
inline std::string ElfImage(std::string_view descriptor, std::uint16_t machine = 62) {
    std::string image(kNoteOffset, '\0');
    image[0] = 0x7F;
    image[1] = 'E';
    image[2] = 'L';
    image[3] = 'F';
    image[4] = 2;                      // ELFCLASS64
    image[5] = 1;                      // little-endian
    image[6] = 1;                      // EV_CURRENT
    Put<std::uint16_t>(image, 16, 3);  // ET_DYN
    Put<std::uint16_t>(image, 18, machine);
    Put<std::uint64_t>(image, 32, kProgramHeaderOffset);
    Put<std::uint16_t>(image, 52, 64);  // header size
    Put<std::uint16_t>(image, 54, 56);  // program header size
    Put<std::uint16_t>(image, 56, 1);   // program headers
    std::string note(12, '\0');
    Put<std::uint32_t>(note, 0, 3);
    Put<std::uint32_t>(note, 4, static_cast<std::uint32_t>(descriptor.size()));
    Put<std::uint32_t>(note, 8, 1);
    note.append("VT\0\0", 4);
    note.append(descriptor);
    note.resize((note.size() + 3) / 4 * 4, '\0');
    Put<std::uint32_t>(image, kProgramHeaderOffset, 4);  // PT_NOTE
    Put<std::uint64_t>(image, kProgramHeaderOffset + 8, kNoteOffset);
    Put<std::uint64_t>(image, kProgramHeaderOffset + 32, note.size());
    Put<std::uint64_t>(image, kProgramHeaderOffset + 48, 4);
    return image + note;
}

}  // namespace platform::win::resources::testing
