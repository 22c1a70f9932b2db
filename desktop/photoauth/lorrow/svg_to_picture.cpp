/*
 * Prepares an SVG board for the outside converter and then runs it. ConvertSvgToPicture leads:
 * MakeLightCopy writes a board with a smaller original photo when the embedded one is too long,
 * WriteBoardLayers writes a copy without the unwanted groups, and the converter reads whichever
 * file came last. The first step whose result is not kLorrowOk ends the conversion. The timeout is
 * the only state kept between calls.
 */
#include "desktop/photoauth/lorrow/svg_to_picture.h"

#include <atomic>
#include <vector>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/system/win_sys.h"
#include "desktop/photoauth/lorrow/board_image.h"
#include "platform/digest/base64.h"
#include "platform/win/process/process.h"
#include "platform/xml/document.h"

namespace lorrow {
namespace {

namespace process = platform::win::process;

std::atomic<std::uint32_t> converterTimeout{120000};

// Deletes the temporary copies of one conversion, whatever its result.
struct TemporaryCopies {
    std::string light, layers;
    ~TemporaryCopies() {
        if (!light.empty()) ForceDeleteFile(light);
        if (!layers.empty()) ForceDeleteFile(layers);
    }
};

int SaveBoard(const platform::xml::Document& document, std::string_view target) {
    return document.SaveToFile(target) == platform::files::FileError::Ok ? kLorrowOk
                                                                         : kCannotSaveCopy;
}

}  // namespace

std::uint32_t ConverterTimeout() {
    return converterTimeout.load();
}
void SetConverterTimeout(std::uint32_t milliseconds) {
    converterTimeout.store(milliseconds);
}

std::string FindConverter(const char* converterFolder) {
    // A folder named without its separator runs into the program's name, as on Windows.
    std::string folder =
        converterFolder ? std::string(converterFolder) : IncludeTrailingDelimiter(GetExeDir());
    return FindToolProgram(folder, "magick", process::ImageMagickProgram());
}

std::string ShrinkJpeg(std::string_view jpeg, const platform::imaging::RasterImage& picture,
                       std::size_t limit) {
    // Bytes that fit are returned unchanged, so a photo within the limit loses no quality to a
    // second encoding.
    if (jpeg.size() <= limit) return std::string(jpeg);
    platform::imaging::DibView dib{&picture.header, picture.colours.data(), picture.bits.data()};
    std::string bytes;
    int quality = 60;
    if (platform::imaging::EncodeJpegMemory(dib, quality, &bytes, nullptr) !=
        platform::imaging::kCodecOk)
        return {};
    // Quality 60 steps to 40 and 20; at 20 the subtraction would give 0, so 1 is taken instead.
    // That value fails the test for 2 or more, which ends the loop after the last try even if the
    // bytes are still too many.
    while (bytes.size() > limit && quality >= 2) {
        quality = quality > 20 ? quality - 20 : 1;
        if (platform::imaging::EncodeJpegMemory(dib, quality, &bytes, nullptr) !=
            platform::imaging::kCodecOk)
            return {};
    }
    return bytes;
}

int ReplaceOriginalImage(std::string_view svgFile, std::string_view targetFile,
                         std::string_view base64) {
    platform::xml::Document document;
    int result = LoadBoard(svgFile, &document);
    if (result != kLorrowOk) return result;
    std::string reference = std::string(kJpegReferencePrefix) + std::string(base64);
    for (platform::xml::Node* node : document.DocumentElement()->ChildNodes()) {
        if (GroupKind(*node) != kOriginalPhoto) continue;
        platform::xml::Node* image = GroupImage(*node);
        if (image->HasAttribute("xlink:href")) image->SetAttribute("xlink:href", reference);
    }
    return SaveBoard(document, targetFile);
}

namespace {

// Marks the board's groups whose kind is not in the mask hidden and clears the mark of the
// others. With dropHidden the hidden groups are left out instead: the copy handed to the
// converter, whose own SVG renderer (ImageMagick's) draws a group marked hidden all the same.
int WriteBoardLayers(std::string_view sourceFile, std::string_view targetFile, int mask,
                     bool dropHidden) {
    platform::xml::Document document;
    int result = LoadBoard(sourceFile, &document);
    if (result != kLorrowOk) return result;
    platform::xml::Node* root = document.DocumentElement();
    std::vector<platform::xml::Node*> hidden;
    for (platform::xml::Node* node : root->ChildNodes()) {
        int kind = GroupKind(*node);
        // Kind 0 matches no mask, so without this line such nodes would be hidden too.
        if (kind == 0) continue;
        // The mark is cleared before the mask is looked at, so a group hidden by an earlier call
        // becomes visible again. With mask 5, kind 2 gives 5 & 2 = 0 and is hidden, while kind 4
        // gives 4 and stays.
        node->RemoveAttribute("visibility");
        if ((mask & kind) != 0) continue;
        if (dropHidden)
            hidden.push_back(node);
        else
            node->SetAttribute("visibility", "hidden");
    }
    // Removal waits for the end of the walk, so the child list does not change under the loop
    // above.
    for (platform::xml::Node* node : hidden) root->RemoveChild(node);
    return SaveBoard(document, targetFile);
}

}  // namespace

int HideBoardLayers(std::string_view sourceFile, std::string_view targetFile, int mask) {
    return WriteBoardLayers(sourceFile, targetFile, mask, false);
}

int MakeLightCopy(std::string_view svgFile, std::string* lightCopy) {
    lightCopy->clear();
    std::string base64;
    int result = ExtractBoardImageBase64(svgFile, kOriginalPhoto, &base64);
    if (result != kLorrowOk) return result;
    // 5242880 Base64 characters without line breaks carry 5242880 / 4 * 3 = 3932160 bytes, which
    // is kLightJpegLimit. Line breaks left in the text count here, so a photo slightly under the
    // byte limit can still get a light copy, its bytes unchanged by ShrinkJpeg.
    if (base64.size() <= kLightCopyThreshold) return kLorrowOk;
    std::string jpeg = platform::digest::DecodeBase64Skipping(base64);
    platform::imaging::RasterImage picture;
    if (platform::imaging::DecodeJpegMemory(reinterpret_cast<const std::uint8_t*>(jpeg.data()),
                                            jpeg.size(), &picture) != platform::imaging::kCodecOk)
        return kOtherFailure;
    std::string light = ShrinkJpeg(jpeg, picture, kLightJpegLimit);
    if (light.empty()) return kOtherFailure;
    std::string path = CreateTempFileName("SConvLight", ".svg");
    if (path.empty()) return kCannotSaveCopy;
    result = ReplaceOriginalImage(svgFile, path, platform::digest::EncodeBase64(light, 76, "\r\n"));
    // The caller learns the path only on success, so a failed copy has to be deleted here.
    if (result != kLorrowOk) {
        ForceDeleteFile(path);
        return result;
    }
    *lightCopy = path;
    return kLorrowOk;
}

int ConvertSvgToPicture(const char* converterFolder, std::string_view svgFile,
                        std::string_view outputFile, int mask, bool keepAsIs) {
    // Destroyed on every return, which is after the converter has run, so the copies last as long
    // as it needs them.
    TemporaryCopies copies;
    int result = MakeLightCopy(svgFile, &copies.light);
    if (result != kLorrowOk) return result;
    // The layer copy starts from the light copy when there is one, so the converted file has both
    // the smaller photo and the chosen groups.
    std::string source = copies.light.empty() ? std::string(svgFile) : copies.light;
    if (!keepAsIs) {
        copies.layers = CreateTempFileName("SConv", ".svg");
        if (copies.layers.empty()) return kCannotSaveCopy;
        result = WriteBoardLayers(source, copies.layers, mask, true);
        if (result != kLorrowOk) return result;
        source = copies.layers;
    }
    std::string converter = FindConverter(converterFolder);
    if (converter.empty()) return kNoConverter;
    // The converter's exit code is not looked at: the caller judges by the output file.
    if (!RunProgramHidden({converter, source, std::string(outputFile)}, ConverterTimeout())) return kConverterFailed;
    return kLorrowOk;
}

}  // namespace lorrow
