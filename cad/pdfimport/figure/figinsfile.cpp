/*
 * Holds a picture in a box on the page: reading it, drawing it, copying it and turning it, with a
 * variant for glyph pictures. Reading goes from ReadBlock through ReadKeyword, which stores the
 * settings or hands embedded data to ReadInternal; the picture is made only after the keywords are
 * done. It then comes from the embedded data through MakeImageFromInternal, or from a named file
 * through LoadImage. Both ways fill the same picture member, which drawing, turning and grey
 * conversion work on. The image type steers nearly every step, so it must be set before embedded
 * data is read or a picture is made.
 */
#include "cad/pdfimport/figure/figinsfile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/comfile.h"
#include "cad/pdfimport/common/compress.h"
#include "cad/pdfimport/figure/figtransp.h"
#include "cad/pdfimport/common/length.h"
#include "cad/pdfimport/common/propfile.h"
#include "cad/pdfimport/common/textutil.h"
#include "cad/pdfimport/figure/figserial.h"
#include "cad/pdfimport/fonts/wtiff.h"
#include "cad/pdfimport/pdf/wlog.h"

namespace {

// Frees the old text and stores an owned copy of the new one; a null value just empties the slot.
// When the copy fails the old text is gone too, so the slot ends up null and -201 is returned.
int ReplaceText(char** slot, const char* value) {
    // The copy is made before the old text goes: the value may be that text itself.
    char* copy = value != nullptr ? com_strdup(value) : nullptr;
    com_strfree(*slot);
    *slot = copy;
    if (value != nullptr && copy == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    return 0;
}

// Group 4 coded pixels of the bitmap's size, decoded row by row into its storage: both
// keep their rows bottom-up, padded to 32 bits. Rows the data ends before stay white.
// 0, or -9 when nothing decodes.
int DecodeGroup4(const unsigned char* data, std::size_t length, Cwbmp* bitmap) {
    // The length is cast to a signed 32-bit size below, so anything above 0x7FFFFFFF is refused
    // before it could turn negative.
    if (data == nullptr || length > 0x7FFFFFFF) return -9;
    Cwtiffinput in;
    in.kind = 4;
    in.columns = bitmap->GetWidth();
    in.rows = bitmap->GetHeight();
    in.size = static_cast<std::int32_t>(length);
    in.data = data;
    Cwtiffoutput out;
    const int r = wtiff_tiff2bmp(&in, &out);
    if (r < 0 || out.data == nullptr) {
        std::free(out.data);
        return -9;
    }
    const std::size_t stride = bmp_linebytes(bitmap->GetBitCount(), bitmap->GetWidth());
    // The decoder's row length may differ from the bitmap's. Copying the shorter of the two, for
    // no more rows than both have, stays inside both buffers.
    const std::size_t copied = std::min(stride, static_cast<std::size_t>(out.stride));
    const int rows = std::min(out.height, bitmap->GetHeight());
    for (int row = 0; row < rows; ++row)
        std::memcpy(bitmap->GetBits() + static_cast<std::size_t>(row) * stride,
                    out.data + static_cast<std::size_t>(row) * static_cast<std::size_t>(out.stride), copied);
    std::free(out.data);
    return 0;
}

// The caller passes its own line, so the error record points to the check that failed and not to
// this helper. The code is returned as well, which lets callers report and leave in one statement.
int ReadFault(Cfigiodfile* reader, int line) {
    comerr_set(-21, nullptr, line);
    comerr_addstr("Filename", reader != nullptr ? reader->GetName() : "");
    return -21;
}

}  // namespace

Cfiginsfile::Cfiginsfile() {
    kind = kFigInsFile;
    pen.visible = 0;
}

Cfiginsfile::~Cfiginsfile() {
    picture.Clear();
    ReplaceText(&fileName, nullptr);
    ReplaceText(&resolvedPath, nullptr);
    FreeInternal();
}

int Cfiginsfile::SetFileName(const char* value) { return ReplaceText(&fileName, value); }

int Cfiginsfile::SetFileSpec(const char* text) {
    const char* name = text;
    // For "10:photo.jpg", atoi stops at the colon and gives 10, and the name becomes "photo.jpg".
    // A leading digit without a colon, as in "2nd.bmp", leaves the type alone and the whole text
    // is the name. "C:\a.bmp" starts with a letter, so its drive colon is not taken for a type
    // separator.
    if (text != nullptr && *text >= '0' && *text <= '9') {
        if (const char* colon = std::strchr(text, ':')) {
            FreeImage();
            imageType = std::atoi(text);
            name = colon + 1;
        }
    }
    return SetFileName(name);
}

// A name without extension gives 0, an extension outside the table 88. TypeToHolderKind turns both
// into 0, so LoadImage then passes no particular kind to the picture.
int Cfiginsfile::TypeFromExtension(const char* name) {
    const char* extension = com_getextension(name, 0);
    if (extension == nullptr) return 0;
    static const struct {
        const char* extension;
        int type;
    } kTypes[] = {{"srf", 1}, {"sr", 1},    {"sif", 2},  {"si", 2},   {"sic", 2},  {"bmp", 4},
                  {"dib", 4}, {"emf", 7},   {"jpg", 10}, {"jpeg", 10}, {"gif", 11}, {"tif", 12},
                  {"tiff", 12}, {"g4", 12}, {"png", 13}};
    for (const auto& entry : kTypes)
        if (com_stricmp(extension, entry.extension) == 0) return entry.type;
    return 88;
}

int Cfiginsfile::TypeToHolderKind(int type) {
    switch (type) {
    case 1: case 2: case 3: case 4: case 7: case 10: case 11: case 12: case 13: case 14: return type;
    default: return 0;
    }
}

int Cfiginsfile::HolderKindToType(int holderKind) {
    switch (holderKind) {
    case 1: case 2: case 3: case 4: case 7: case 10: case 11: case 12: case 13: return holderKind;
    default: return 0;
    }
}

int Cfiginsfile::LoadImage(const char* name, int type, const char* baseFolder, int reduce, int blackAndWhite) {
    // A null name and a zero type keep what the shape already has. ReadBlock relies on this once
    // the keywords have filled both, and so does CopyTo.
    if (name != nullptr) SetFileName(name);
    if (type != 0) {
        FreeImage();
        imageType = type;
    }
    // Without a name there is nothing to load, and the former picture is dropped so that it does
    // not outlive its name.
    if (com_isempty(fileName)) {
        FreeImage();
        return 0;
    }
    // One pass each over environment references and "<vrd>", which disappears.
    Cstrtbl table;
    table.AddString("vrd");
    table.AddString("");
    Cwstring expanded;
    com_expandrefs(fileName, &table, &expanded);
    // Only type 88 looks at the extension, and at that of the expanded name: "logo.png" gives 13.
    // With another type the stored type wins, so type 10 with the name "a.bmp" is still loaded as
    // kind 10.
    const int holderKind =
        imageType == 88 ? TypeToHolderKind(TypeFromExtension(expanded.GetStr())) : GetHolderKind();
    if (picture.Load(expanded.GetStr(), holderKind, reduce, blackAndWhite) >= 0 && picture.IsLoaded()) {
        ReplaceText(&resolvedPath, expanded.GetStr());
        return 1;
    }
    // Second try, in the base folder with only the file part of the name. One trailing separator
    // is removed before a backslash is added, so "C:\job" and "C:\job\" lead to the same path.
    if (com_isempty(baseFolder)) return 0;
    std::string path = baseFolder;
    if (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    path += '\\';
    path += com_getfilepart(expanded.GetStr());
    // The same kind as at the stored path: for type 88 the type's own kind is none.
    const int loaded = picture.Load(path.c_str(), holderKind, reduce, blackAndWhite) >= 0 && picture.IsLoaded();
    // The path is recorded even when this second load failed, so a resolved path does not prove
    // that a picture is there; the return value and picture.IsLoaded() tell that.
    ReplaceText(&resolvedPath, path.c_str());
    return loaded ? 1 : 0;
}

void Cfiginsfile::FreeInternal() {
    delete internalImage;
    internalImage = nullptr;
}

// The raster types 1, 2 and 4 are stored as bare pixels and rebuilt as a bitmap; the others are
// stored as file contents and loaded through a temporary file. Type 88 returns 0 without making
// anything, so 0 alone does not mean that a picture exists.
int Cfiginsfile::MakeImageFromInternal(int blackAndWhite) {
    picture.SetKind(GetHolderKind());
    switch (imageType) {
    case 1: case 2: case 4: return InternalToBitmap(blackAndWhite);
    case 7: case 10: case 11: case 12: case 13: return InternalToFile(blackAndWhite);
    case 88: return 0;
    default:
        comerr_set(-33, nullptr, __LINE__);
        comerr_addint("ImageType", imageType);
        return -33;
    }
}

int Cfiginsfile::InternalToBitmap(int blackAndWhite) {
    // Leaving here comes before FreeImage, so a shape without embedded data keeps the picture it
    // has.
    if (internalImage == nullptr) return 0;
    const Cfiginternalimage& image = *internalImage;
    Ccomlocalmem pixelBlock, paletteBlock;
    std::size_t pixelLength = 0;
    const unsigned char* pixels = image.pixels.GetData(&pixelBlock, &pixelLength);
    // Null data is an error only if some was expected. Empty data passes on to the checks below,
    // where plain pixels fail the length test and Group 4 data ends without a picture.
    if (pixels == nullptr && image.pixels.GetUncompressedLength() > 0) return -1;
    FreeImage();
    // The sizes come from the figure text: the bytes must fill the bitmap exactly.
    const int bits = image.bitCount;
    const bool validBits = bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
    // The product is formed in 64 bits because two valid 32-bit sides can overflow: 100000 by
    // 100000 is 10000000000. These checks must stay ahead of the size calculation and the
    // allocation.
    const long long area = static_cast<long long>(image.width) * image.height;
    if (!validBits || image.width <= 0 || image.height <= 0 || area > kMaxDrawPixels ||
        image.paletteEntries < 0 || image.paletteEntries > 256) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addint("BitCount", bits);
        return -23;
    }
    const bool ccitt = image.value6 != 0;
    // Rows are padded to 32 bits: 10 pixels at 24 bits take 30 bytes, padded to 32, so 5 rows need
    // 160. Group 4 data is exempt from the comparison because its coded length says nothing about
    // the bitmap's size.
    const std::size_t expected = bmp_linebytes(bits, image.width) * static_cast<std::size_t>(image.height);
    if (!ccitt && pixelLength != expected) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addint("DataSize", static_cast<long>(pixelLength));
        comerr_addint("Expected", static_cast<long>(expected));
        return -23;
    }
    auto* bitmap = new (std::nothrow) Cwbmp;
    if (bitmap == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    // Bit count and size must be set before AllocBits, which needs both to know how much to
    // reserve. Each step runs only if the one before it succeeded, so the first error is the one
    // returned.
    int result = bitmap->SetBitCount(bits);
    if (result == 0) result = bitmap->SetSize(image.width, image.height);
    if (result == 0) result = bitmap->AllocBits();
    if (result < 0) {
        delete bitmap;
        return result;
    }
    if (ccitt) {
        if (DecodeGroup4(pixels, pixelLength, bitmap) < 0) {
            // Data that does not decode leaves the shape without picture.
            delete bitmap;
            return 0;
        }
    } else {
        std::memcpy(bitmap->GetBits(), pixels, expected);
    }
    if (image.paletteEntries > 0) {
        std::size_t paletteLength = 0;
        const unsigned char* palette = image.palette.GetData(&paletteBlock, &paletteLength);
        if (palette == nullptr) {
            delete bitmap;
            return -1;
        }
        // Three bytes per entry: 16 entries need exactly 48. The exact match keeps the loop below,
        // which reads up to index 3 * i + 2, inside the palette data.
        if (paletteLength != static_cast<std::size_t>(image.paletteEntries) * 3) {
            delete bitmap;
            comerr_set(-23, nullptr, __LINE__);
            comerr_addint("PaletteSize", static_cast<long>(paletteLength));
            return -23;
        }
        // A palette of fewer entries than the bit count allows leaves the rest black.
        if (image.paletteEntries > bmp_palettecount(bits) || (result = bitmap->AllocPalette()) < 0 ||
            bitmap->GetPalette() == nullptr) {
            delete bitmap;
            comerr_set(-23, nullptr, __LINE__);
            comerr_addint("PaletteCount", image.paletteEntries);
            return result < 0 ? result : -23;
        }
        Cwbmprgb* entries = bitmap->GetPalette();
        for (int i = 0; i < image.paletteEntries; ++i)
            entries[i] = Cwbmprgb{palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
    }
    // The reduction to black and white is left to picture.Load, which takes a file; hence the
    // detour through a temporary JPEG. A 1-bit image has only two colours already and skips it.
    // The bitmap is only the source for that file, so it is deleted whether or not saving worked.
    if (blackAndWhite && bits != 1) {
        Ccomlocaltmp temporary;
        int status = 0;
        const char* path = temporary.Create("", "VRD", "", 0, &status);
        result = path != nullptr ? bitmap->SaveJpegFile(path, 100, 0, nullptr) : status;
        delete bitmap;
        if (result < 0) {
            if (Cwlog* log = GetTraceLog(); log->IsEnabled()) {
                log->Print("%s(%d):", "figs", __LINE__);
                log->Print("tmp JPG write error(%s)\n", path != nullptr ? path : "");
            }
            return result;
        }
        picture.Load(path, 10, 0, 1);
        return 0;
    }
    // Every earlier exit deletes the bitmap. Here it is handed to the picture and must not be
    // deleted any more.
    picture.SetBitmap(bitmap, GetHolderKind());
    return 0;
}

// The embedded bytes are a complete file of the image type. They are written out unchanged and
// read back through LoadImage, so embedded and linked pictures share one loading path.
int Cfiginsfile::InternalToFile(int blackAndWhite) {
    if (internalImage == nullptr) return 0;
    Ccomlocalmem block;
    std::size_t length = 0;
    const unsigned char* data = internalImage->pixels.GetData(&block, &length);
    if (data == nullptr && internalImage->pixels.GetUncompressedLength() > 0) {
        comerr_set(-9999, nullptr, __LINE__);
        return -9999;
    }
    Ccomlocaltmp temporary;
    int status = 0;
    const char* path = temporary.Create("", "IMG", "", 0, &status);
    if (path == nullptr) return status < 0 ? status : -22;
    std::FILE* file = com_fopen(path, "wb");
    const bool written = file != nullptr && std::fwrite(data, 1, length, file) == length;
    if (file != nullptr) std::fclose(file);
    if (!written) {
        comerr_set(-22, nullptr, __LINE__);
        comerr_addstr("Filename", path);
        return -22;
    }
    // Type 0 keeps the shape's image type, and the null folder rules out a second try elsewhere.
    // LoadImage stores the temporary path as the shape's file name, so the name is cleared right
    // after; otherwise the shape would refer to a file that was only a means of loading.
    LoadImage(path, 0, nullptr, 0, blackAndWhite);
    SetFileName(nullptr);
    return 0;
}

int fig_readstoreddata(Cfigiodfile* reader, Cfiginszdata* data, int compressed, int dataLength, int storedLength) {
    // Both lengths come from the figure text and are checked before they are cast to unsigned
    // sizes, where -1 would become huge. Compressed data may store 40 bytes for 100; uncompressed
    // data must have equal lengths.
    if (dataLength < 0 || storedLength < 0 || storedLength > kFigMaxBlock || dataLength > kFigMaxBlock ||
        (!compressed && dataLength != storedLength))
        return ReadFault(reader, __LINE__);
    Ccomlocalmem block;
    int status = 0;
    // The extra byte keeps the request above zero when the stored length is 0.
    auto* bytes = static_cast<unsigned char*>(block.Alloc(static_cast<std::size_t>(storedLength) + 1, &status));
    if (bytes == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    if (reader->ReadRaw(storedLength, bytes) < 0) return -21;
    return data->SetStored(bytes, static_cast<std::size_t>(storedLength), dataLength, compressed);
}

namespace {

// The next item must have this key.
int Expect(Cfigiodfile* reader, const char* key) {
    // Each call consumes one item, so the calls must follow the order of the text exactly. The key
    // is compared only if an item was read.
    if (reader->NextItem() < 0 || std::strcmp(reader->key, key) != 0) return ReadFault(reader, __LINE__);
    return 0;
}

}  // namespace

namespace {

// The bitmap form of embedded image data (file kinds 1, 2 and 4) into the image.
int fig_readimagebmp(Cfigiodfile* reader, Cfiginternalimage* image) {
    int result = Expect(reader, "b");
    if (result < 0) return result;
    char code[8] = {};
    int dataLength = 0, storedLength = 0;
    // For "8 640 480 0 256 bz 307200 51200" the image is 640 by 480 at 8 bits with 256 palette
    // entries; "b" means plain pixels, "z" compressed, with 51200 stored bytes unpacking to
    // 307200. A first letter "t" marks Group 4 data. The second letter may be missing or "n", both
    // meaning uncompressed. The width 7 in the format leaves room for the terminator in code.
    if (std::sscanf(reader->value, "%d %d %d %d %d %7s %d %d", &image->bitCount, &image->width, &image->height,
                    &image->value4, &image->paletteEntries, code, &dataLength, &storedLength) != 8 ||
        (code[0] != 't' && code[0] != 'b') || (code[1] != '\0' && code[1] != 'z' && code[1] != 'n'))
        return ReadFault(reader, __LINE__);
    image->value6 = code[0] == 't' ? 1 : 0;
    // The raw bytes follow directly after the "bd" item, so they must be read before the next
    // Expect, which would otherwise take pixel data for text.
    if ((result = Expect(reader, "bd")) < 0 ||
        (result = fig_readstoreddata(reader, &image->pixels, code[1] == 'z', dataLength, storedLength)) < 0 ||
        (result = Expect(reader, "}")) < 0)
        return result;
    // An image without palette has no "p" item; asking for one would consume the item that closes
    // the outer block.
    if (image->paletteEntries == 0) return 0;
    char letter[8] = {};
    if ((result = Expect(reader, "p")) < 0) return result;
    // The entry count is limited to 256 before it is multiplied by 3, so the expected palette
    // length is at most 768 bytes.
    if (std::sscanf(reader->value, "%7s %d", letter, &storedLength) != 2 ||
        (std::strcmp(letter, "z") != 0 && std::strcmp(letter, "n") != 0) || image->paletteEntries < 0 ||
        image->paletteEntries > 256)
        return ReadFault(reader, __LINE__);
    if ((result = Expect(reader, "pd")) < 0 ||
        (result = fig_readstoreddata(reader, &image->palette, letter[0] == 'z', image->paletteEntries * 3,
                                     storedLength)) < 0 ||
        (result = Expect(reader, "}")) < 0)
        return result;
    return 0;
}

// The file form of embedded image data (file kinds 7 and 10 to 13) into the image.
int fig_readimagefile(Cfigiodfile* reader, Cfiginternalimage* image) {
    int result = Expect(reader, "f");
    if (result < 0) return result;
    char code[8] = {};
    int dataLength = 0, storedLength = 0;
    // For "z 5000 4200", 4200 stored bytes unpack to 5000. Any code other than "z" counts as
    // uncompressed, and fig_readstoreddata then insists that both lengths are equal.
    if (std::sscanf(reader->value, "%7s %d %d", code, &dataLength, &storedLength) != 3)
        return ReadFault(reader, __LINE__);
    if ((result = Expect(reader, "fd")) < 0 ||
        (result = fig_readstoreddata(reader, &image->pixels, std::strcmp(code, "z") == 0, dataLength, storedLength)) <
            0 ||
        (result = Expect(reader, "}")) < 0)
        return result;
    return 0;
}

}  // namespace

int Cfiginsfile::ReadInternal(Cfigiodfile* reader, Cfigropt*) {
    FreeInternal();
    auto* image = new (std::nothrow) Cfiginternalimage;
    if (image == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    int result = 0;
    // The layout of the block follows from the image type alone, so an "fk" item has to come
    // before "ind" in the text; without one the default type 4 applies.
    if (imageType == 1 || imageType == 2 || imageType == 4) result = fig_readimagebmp(reader, image);
    else if (imageType == 7 || (imageType >= 10 && imageType <= 13)) result = fig_readimagefile(reader, image);
    else result = ReadFault(reader, __LINE__);
    // The image joins the shape only when it was read in full; a half-read one is deleted here.
    // From the assignment on the shape owns it, so a missing closing brace returns an error
    // without deleting it.
    if (result < 0) {
        delete image;
        return result;
    }
    internalImage = image;
    // The "}" of the block.
    if ((result = Expect(reader, "}")) < 0) return result;
    return 0;
}

int Cfiginsfile::ReadKeyword(Cfigiodfile* reader, Cfigropt* options) {
    const char* key_ = reader->key;
    // Only a value without any leading number is an error; "12abc" is accepted as 12.
    auto integer = [&](std::int32_t* out) {
        char* end = nullptr;
        const long v = std::strtol(reader->value, &end, 10);
        if (end == reader->value) return ReadFault(reader, __LINE__);
        *out = static_cast<std::int32_t>(v);
        return 0;
    };
    if (std::strcmp(key_, "fk") == 0) return integer(&imageType);
    if (std::strcmp(key_, "usewh") == 0) return integer(&fitMode);
    if (std::strcmp(key_, "fn") == 0) return SetFileName(options->ToRunningCode(reader->value));
    if (std::strcmp(key_, "in") == 0) return integer(&internal);
    if (std::strcmp(key_, "ind") == 0) return ReadInternal(reader, options);
    return Cfigbox::ReadKeyword(reader, options);
}

int Cfiginsfile::ReadBlock(Cfigiodfile* reader, Cfigropt* options) {
    if (reader == nullptr || options == nullptr) return -11;
    // The qualified call bypasses virtual dispatch, so only the common attributes are copied and
    // no box or picture parts. It must come before the keywords, which would otherwise be
    // overwritten by the stack's values.
    options->stack.Cfigcom::CopyTo(this, nullptr);
    int result = fig_readkeywords(this, reader, options);
    if (result < 0 || options->noImages) return result;
    // Embedded data takes precedence over a file name. The result of LoadImage is not passed on: a
    // picture file that cannot be found leaves the shape without picture, but reading the figure
    // continues.
    if (internalImage != nullptr) return MakeImageFromInternal(options->blackAndWhite);
    LoadImage(nullptr, 0, options->baseFolder.GetStr(), 0, options->blackAndWhite);
    return 0;
}

int Cfiginsfile::ListFiles(std::FILE* output, void* names) {
    const auto* properties = static_cast<const Ccompropmem*>(names);
    if (output == nullptr || properties == nullptr || com_isempty(name)) return 0;
    const char* image = properties->FindValue("image", nullptr);
    if (image == nullptr) return 0;
    std::fprintf(output, "%s %s\n", name, image);
    return 1;
}

int Cfiginsfile::DrawBody(HDC hdc, const Cdrawopt* options) {
    const int printing = options != nullptr ? options->printing : 0;
    if (printing && (maskMode == 2 || maskMode == 3 || maskMode == 4)) return 0;
    // A picture with a soft mask is composited through a transparency shape that holds it
    // for the while, when printed and, in mask mode 5, on the screen too; met while another
    // soft mask is being drawn, it is drawn plainly.
    if (hdc != nullptr && options != nullptr && picture.GetExtraBitmap() != nullptr && options->softMaskBusy == 0 &&
        (printing != 0 || maskMode == 5)) {
        Cfigtransparent through;
        // The shape is in the temporary list only for the length of the call and is taken out
        // before that object is destroyed. A result of 1 means the picture was not composited,
        // which also stands for a node that could not be added, and plain drawing below goes on.
        // Any other result ends the drawing here.
        Ccindata* node = through.clipMembers.AddTail(kind, this);
        const int r = node != nullptr ? through.DrawSoftMaskedPicture(hdc, options) : 1;
        if (node != nullptr) through.clipMembers.RemoveNode(node);
        if (r != 1) return r;
    }
    Cfigdrawsetup setup(*this, options);
    Cwddraw& draw = setup.draw;
    Cwdimageopt imageOptions;
    imageOptions.rop = rop;
    if (options != nullptr) {
        imageOptions.resampleToDevice = options->imageOption;
        imageOptions.keepMirroring = options->imageFlag;
    }
    // Pictures drawn in mask modes other than 5 on the screen are not resampled, and a monochrome
    // one combined by SRCPAINT is stretched with COLORONCOLOR, which drops pixels instead of
    // averaging them. The SRCAND setting below stands outside this test and so applies to printing
    // too.
    if (!printing && maskMode != 0 && maskMode != 5) {
        imageOptions.resampleToDevice = 0;
        if (rop == SRCPAINT) imageOptions.monoStretchMode = COLORONCOLOR;
    }
    if (rop == SRCAND) imageOptions.monoStretchMode = HALFTONE;
    imageOptions.noMirrorShift = options != nullptr && options->IsPrinterPurpose() ? 1 : 0;
    const bool clipped = options != nullptr && options->highQualityPrintImages && options->IsPrinterPurpose() &&
                         options->dimension != nullptr && options->dimension->scaleX > 1;
    const Cwbrect box(rect.x, rect.y, rect.width, rect.height);
    // The frame of step 5 is drawn below; the image drawing draws none of its own.
    Cwdattr imageAttributes;
    MakeAttributes(&imageAttributes, options);
    imageAttributes.penVisible = 0;
    const int result = picture.IsLoaded()
                           ? (clipped ? draw.DrawImageClipped(imageAttributes, hdc, &picture, box, fitMode, &imageOptions)
                                      : draw.DrawImage(imageAttributes, hdc, &picture, box, fitMode, &imageOptions))
                           : 0;
    // Missing options count as drawing every kind, so the frame part below runs for them. What it
    // draws does not affect the return value, which is that of the picture.
    const int purpose = options != nullptr ? options->purpose : kDrawEveryKind;
    if (purpose == kDrawEveryKind || purpose < kDrawScreen || purpose > kDrawPrinterPage) {
        Cwdattr frame;
        MakeAttributes(&frame, options);
        frame.fillKind = -1;
        if (!pen.visible) {
            frame.penVisible = 1;
            frame.penColour[0] = frame.penColour[1] = frame.penColour[2] = 0;
            draw.DrawBox(frame, hdc, box);
        } else if (!picture.IsLoaded()) {
            draw.DrawBox(frame, hdc, box);
        }
    }
    return result;
}

int Cfiginsfile::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    // The box part is copied first, whatever the target is. A target that is not a picture shape
    // gets only that, and copying onto itself stops before FreeImage would destroy the source.
    int result = Cfigbox::CopyTo(target, options);
    auto* t = dynamic_cast<Cfiginsfile*>(target);
    if (result < 0 || t == nullptr || t == this) return result;
    t->FreeImage();
    t->imageType = imageType;
    t->fitMode = fitMode;
    if ((result = t->SetFileName(fileName)) < 0) return result;
    // The picture is loaded again by name, not copied, so type and name must be set beforehand. A
    // failed load is no error: a shape with embedded data has its picture rebuilt from the cloned
    // data below.
    t->LoadImage(nullptr, 0, nullptr, 0, 0);
    t->internal = internal;
    t->rop = rop;
    t->maskMode = maskMode;
    t->FreeInternal();
    if (internalImage != nullptr) {
        t->internalImage = internalImage->Clone();
        if (t->internalImage == nullptr) return -201;
        // Only rebuilt if the source has a picture. A source read with pictures switched off
        // passes on its embedded data without the work of unpacking it.
        if (picture.IsLoaded()) t->MakeImageFromInternal(0);
    }
    return 0;
}

Cfigcom* Cfiginsfile::Clone() const { return fig_clone(*this); }

void Cfiginsfile::TurnBitmap(Cwbmp* bitmap, double angle) {
    if (bitmap == nullptr) return;
    // fmod keeps the sign, which is why each turn is tested in two forms: 450 becomes 90, while
    // -90 stays and is treated as 270. Other angles, such as 45, leave the pixels as they are.
    const double a = std::fmod(angle, 360.0);
    if (a == 90 || a == -270) bitmap->Rotate90(nullptr);
    else if (a == 180 || a == -180) bitmap->Rotate180(nullptr);
    else if (a == 270 || a == -90) bitmap->Rotate270(nullptr);
}

void Cfiginsfile::Rotate(double angle, double centreX, double centreY) {
    Cfigbox::Rotate(angle, centreX, centreY);
    // A metafile, type 7, is left out: only raster pixels are turned here.
    if (picture.IsLoaded() && imageType != 7) TurnBitmap(picture.GetBitmap(), angle);
}

void Cfiginsfile::ToGrey16() {
    Cfigcom::ToGrey16();
    if (picture.IsLoaded() && imageType != 7 && picture.GetBitmap() != nullptr)
        picture.GetBitmap()->ConvertTo4Bit(0, 1);
}

void Cfiginsfile::ToGrey256() {
    Cfigcom::ToGrey256();
    if (picture.IsLoaded() && imageType != 7 && picture.GetBitmap() != nullptr)
        picture.GetBitmap()->ConvertTo8Bit(0, 1);
}

// ---- Type 3 glyph pictures ----

Ct3figinsfile::~Ct3figinsfile() { picture.DetachMask(); }


void Ct3figinsfile::Scale(double originX, double originY, double factorX, double factorY, int) {
    // The position keeps its scaled distance from the origin: x 30 with origin 10 and factor -2
    // becomes 10 + 20 * -2 = -30, and width 5 becomes -10. The sign is kept because it records the
    // mirroring.
    rect.x = originX + (rect.x - originX) * factorX;
    rect.y = originY + (rect.y - originY) * factorY;
    rect.width *= factorX;
    rect.height *= factorY;
}

void Ct3figinsfile::Rotate(double angle, double centreX, double centreY) {
    const double a = NormalizeDegrees(angle);
    // The signs must be noted before the box is turned, since they cannot be recovered afterwards.
    const bool negativeWidth = rect.width < 0, negativeHeight = rect.height < 0;
    Cfigbox::Rotate(a, centreX, centreY);
    // A mirrored side comes back positive; a quarter turn swaps which side it was.
    const auto flipWidth = [&] {
        // Describes the same span from its other end: x 10 with width 20 becomes x 30 with width
        // -20.
        rect.x += rect.width;
        rect.width = -rect.width;
    };
    const auto flipHeight = [&] {
        rect.y += rect.height;
        rect.height = -rect.height;
    };
    // With width -20 and height 10, a turn by 90 makes the height negative, while a turn by 180
    // leaves the width negative. Other angles restore nothing.
    const bool quarter = a == 90 || a == 270;
    if (a == 180 || quarter) {
        if (quarter ? negativeHeight : negativeWidth) flipWidth();
        if (quarter ? negativeWidth : negativeHeight) flipHeight();
    }
    if (picture.IsLoaded() && imageType != 7) {
        // Both bitmaps get the same turn, so the extra bitmap still matches the picture.
        TurnBitmap(picture.GetBitmap(), a);
        TurnBitmap(picture.GetExtraBitmap(), a);
    }
}

Cfigcom* Ct3figinsfile::Clone() const {
    auto* copy = new (std::nothrow) Ct3figinsfile;
    if (copy == nullptr) {
        fig_recordmemory(__LINE__);
        return nullptr;
    }
    if (copy->CopyPicture(*this) < 0) {
        delete copy;
        return nullptr;
    }
    return copy;
}

int Ct3figinsfile::CopyPicture(const Ct3figinsfile& other) {
    if (&other == this) return 0;
    // CopyTo may load a picture from the file name. FreeImage then drops it, so the pixels that
    // count are those copied from the other shape's memory, including any turn already applied to
    // them.
    const int result = other.CopyTo(this, nullptr);
    if (result < 0) return result;
    FreeImage();
    picture.SetKind(other.picture.GetKind());
    if (const Cwbmp* bitmap = other.picture.GetBitmap()) {
        auto* copy = new (std::nothrow) Cwbmp;
        // Deleting covers both failures, as deleting a null pointer does nothing.
        if (copy == nullptr || copy->Copy(*bitmap) < 0) {
            delete copy;
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
        picture.SetBitmap(copy, other.picture.GetKind());
    }
    if (const Cwbmp* extra = other.picture.GetExtraBitmap()) {
        auto* copy = new (std::nothrow) Cwbmp;
        if (copy == nullptr || copy->Copy(*extra) < 0) {
            delete copy;
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
        picture.SetExtraBitmap(copy);
    }
    // The mask is shared by pointer, so it has to be detached before the picture is cleared, as
    // FreeImage and the destructor do. Sharing it last means that a failed bitmap copy leaves this
    // shape without a reference to it.
    picture.ShareMask(other.picture.GetMask());
    return 0;
}
