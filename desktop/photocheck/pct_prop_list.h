// The picture and reference-drawing files actually present on a deliverable, folder by
// folder: upper-cased names without folder, kept sorted (letter case ignored, a name met
// twice listed once), each with the picture properties read when it was added and, in
// verify mode, its tamper result and the comparison data of the duplicate-photo check.
// Sizes are bytes and pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "desktop/photocheck/auth/tamper_check.h"
#include "platform/vcl/rtl/strings.h"

// What the picture-property reader tells of a file; empty and 0 when it does not exist.
struct TPictureProperties {
    std::string TypeName;  // "JPEG イメージファイル", "SVG ファイル", "TIFF ファイル", ...
    std::int64_t Size = 0;
    std::int32_t Width = 0, Height = 0;
    // For an SVG board the size of the photo it holds, else Width and Height.
    std::int32_t PixWidth = 0, PixHeight = 0;
};
TPictureProperties GetPictureProperties(const std::string& Path);

class TPctPropItem : public vcl::TObject {
public:
    std::string TypeName;
    std::int32_t Size = 0;
    std::int32_t Width = 0, Height = 0;
    std::int32_t PixWidth = 0, PixHeight = 0;
    TTamperState Tamper{};
    bool Comparable = false;
    std::string Digest;
    std::int64_t StoredSize = 0;
    bool IsSvg = false;
    bool CompareFlag = false;
    bool Stored = false;

    // PixWidth x PixHeight when above 0, else Width x Height.
    std::int64_t PixelCount() const;
};

class TXMLPctPropList {
public:
    TXMLPctPropList();

    // Adds every plain file of the folder (no folders, hidden or system files); in
    // verify mode then completes the comparison data of the files listed. True when
    // the folder held a file.
    bool AddFolder(const std::string& AFolder);
    // Inserts the upper-cased name; with ReadProps or verify mode its item is made anew
    // from Folder + Name. The position.
    int Add(const std::string& Name);
    void Clear() { FNames.Clear(); }
    int Count() const { return FNames.GetCount(); }
    // The position of the name (letter case ignored), -1 when absent.
    int IndexOf(const std::string& Name) const;
    const std::string& Name(int Index) const { return FNames.Strings(Index); }
    // The item at the position; null when only the name is kept.
    TPctPropItem* Items(int Index) const;
    // The item of the name; null when absent or without an item.
    TPctPropItem* Find(const std::string& Name) const;

    bool ReadProps = true;
    bool VerifyMode = false;
    std::string Folder;
    std::string Mask = "*.*";
    bool MultiMedia = false;

private:
    void StoreComparisonData();

    vcl::TStringList FNames{true};
};
