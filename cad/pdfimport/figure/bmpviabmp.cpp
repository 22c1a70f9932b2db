// The bitmap's normalised loading: PNG, TIFF, JPEG and BMP images are read by their own
// reader, and every image that is not black and white goes once through a temporary BMP
// file, so that its layout (bit count, palette, rows) is what the BMP reader makes of it.
#include <cstdio>
#include <cstring>
#include <vector>

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/comfile.h"
#include "cad/pdfimport/common/imagefile.h"
#include "cad/pdfimport/common/stdfile.h"

namespace {

void Put16(std::vector<unsigned char>* out, unsigned v) {
    out->push_back(static_cast<unsigned char>(v & 0xFF));
    out->push_back(static_cast<unsigned char>(v >> 8 & 0xFF));
}

void Put32(std::vector<unsigned char>* out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

int OpenFailed(const char* path) {
    comerr_set(-20, nullptr, __LINE__);
    comerr_addstr("Filename", path != nullptr ? path : "");
    return -20;
}

// Runs the stream operation on the file opened "rb".
template <typename Op>
int WithFile(const char* path, Op op) {
    std::FILE* file = path != nullptr ? com_fopen(path, "rb") : nullptr;
    if (file == nullptr) return OpenFailed(path);
    const int r = op(file);
    std::fclose(file);
    return r;
}

}  // namespace

int Cwbmp::ReadBmpStream(std::FILE* file) { return ReadBmp(file, nullptr); }

int Cwbmp::ReadTiffFile(const char* path) { return LoadTiffFile(path, 0, nullptr); }

int Cwbmp::SaveBmpFile(const char* path) const {
    if (m_bits == nullptr || m_bitssize < GetLineBytes() * static_cast<std::size_t>(m_height)) {
        comerr_set(-33, nullptr, __LINE__);
        comerr_addstr("DataSize", "0");
        return -33;
    }
    const std::size_t imageBytes = GetLineBytes() * static_cast<std::size_t>(m_height);
    const std::uint32_t offBits = 14 + 40 + 4 * m_palettecount;
    std::vector<unsigned char> head;
    Put16(&head, 0x4D42);
    Put32(&head, static_cast<std::uint32_t>(offBits + imageBytes));
    Put32(&head, 0);
    Put32(&head, offBits);
    Put32(&head, 40);
    Put32(&head, static_cast<std::uint32_t>(m_width));
    Put32(&head, static_cast<std::uint32_t>(m_height));  // positive: rows bottom-up
    Put16(&head, 1);
    Put16(&head, static_cast<unsigned>(m_bitcount));
    Put32(&head, 0);
    Put32(&head, static_cast<std::uint32_t>(imageBytes));
    Put32(&head, 0);
    Put32(&head, 0);
    Put32(&head, m_palettecount);
    Put32(&head, 0);
    for (unsigned i = 0; i < m_palettecount; ++i) {
        head.push_back(m_palette[i].b);
        head.push_back(m_palette[i].g);
        head.push_back(m_palette[i].r);
        head.push_back(0);
    }
    std::FILE* file = path != nullptr ? com_fopen(path, "wb") : nullptr;
    if (file == nullptr) return OpenFailed(path);
    const bool written = std::fwrite(head.data(), 1, head.size(), file) == head.size() &&
                         std::fwrite(m_bits, 1, imageBytes, file) == imageBytes;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        comerr_set(-22, nullptr, __LINE__);
        comerr_addstr("Filename", path);
        return -22;
    }
    return 0;
}

namespace {

// The bitmap written to a temporary BMP file (made only for this, in the private
// temporary folder, and deleted on every way out) and read back from it.
int ThroughBmp(Cwbmp* bitmap) {
    if (bitmap->GetBitCount() == 1) return 0;
    Ccomlocaltmp temporary;
    int status = 0;
    const char* name = temporary.Create("", "bmp", ".vrd", 1, &status);
    if (name == nullptr) return status < 0 ? status : -9999;
    int r = bitmap->SaveBmpFile(name);
    if (r < 0) return r;
    bitmap->Free();
    // The file is a BMP whatever its extension says.
    r = bitmap->LoadBmpFile(name, 0, nullptr);
    const int released = temporary.Release();
    return r < 0 ? r : released;
}

}  // namespace

int Cwbmp::LoadPngViaBmpStream(std::FILE* file) {
    const int r = ReadPngStream(file, 0, nullptr);
    return r < 0 ? r : ThroughBmp(this);
}

int Cwbmp::LoadPngViaBmp(const char* path) {
    return WithFile(path, [this](std::FILE* file) { return LoadPngViaBmpStream(file); });
}

int Cwbmp::LoadTiffViaBmp(const char* path) {
    if (path == nullptr || !com_isexist(path, 0)) return OpenFailed(path);
    const int r = ReadTiffFile(path);
    return r < 0 ? r : ThroughBmp(this);
}

int Cwbmp::LoadJpegViaBmpStream(std::FILE* file) {
    const int r = ReadJpegStream(file, 0, nullptr);
    return r < 0 ? r : ThroughBmp(this);
}

int Cwbmp::LoadJpegViaBmp(const char* path) {
    return WithFile(path, [this](std::FILE* file) { return LoadJpegViaBmpStream(file); });
}

int Cwbmp::LoadBmpViaBmpStream(std::FILE* file) {
    const int r = ReadBmpStream(file);
    return r < 0 ? r : ThroughBmp(this);
}

int Cwbmp::LoadBmpViaBmp(const char* path) {
    return WithFile(path, [this](std::FILE* file) { return LoadBmpViaBmpStream(file); });
}
