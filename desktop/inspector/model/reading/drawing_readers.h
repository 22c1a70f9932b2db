// The readers of the drawing folders (kinds 2 and 6): the common element "共通情報"
// declares target and additional work types and additional sub-folders; every other
// element is one drawing, placed in the folder or in its storage sub-folder, with the
// work type and the drawing kind taken from its file name. The files are then searched
// on each medium. Editions with original drawing files attach the files of their
// original-drawing folder to the drawings (mode 1) or merge documents that carry a
// drawing's file name into it (mode 2).
//
// The drawing-file-name helpers below serve the checks as well. Texts are CP932;
// positions are 1-based and count bytes, as the names are.
#pragma once

#include <string>
#include <string_view>

#include "desktop/inspector/model/reading/folder_readers.h"

class TDrawing;
class TDrawingSubFolder;

class TDrawingDataReader : public TXMLDataReader {
public:
    // "共通情報" too.
    bool IsCommonElement(const std::string& Name) const override;
    bool ReadDocuments(const platform::xml::Node* Element, TPovFolder& Folder) override;
    // Every drawing file not found on an earlier medium is looked for at the folder path
    // + its storage sub-folder + its file name.
    void AttachFiles(TPovFolder& Folder, const std::string& Path) override;

    // A TDrawingSubFolder of the drawing folder sharing its folder property, not present.
    static TDrawingSubFolder* NewDrawingSubFolder(TPovFolder& Folder, const std::string& Name,
                                                  const std::string& Title, bool Added);
    // The drawing goes into the sub-folder of that name (exact), made when missing,
    // which becomes present.
    static void PutDrawingInSubFolder(TPovFolder& Folder, const std::string& Name,
                                      std::unique_ptr<TDrawing> Drawing);

private:
    void ReadCommonInformation(const platform::xml::Node* Element, TPovFolder& Folder);
    void ReadDrawing(const platform::xml::Node* Element, TPovFolder& Folder);
};

class TDrawingWithORGFileDataReader : public TDrawingDataReader {
public:
    // Then, in mode 2, merges the documents that carry a drawing's file name into it.
    void AttachFiles(TPovFolder& Folder, const std::string& Path) override;
    // Mode 1: attaches the files of Path + DrawORGDir to the drawings they belong to;
    // files without a drawing become drawings of their own.
    static void ReadOriginalFiles(TPovFolder& Folder, const std::string& Path);
};

// The part before the first "-" with the name's extension; the name when it has no "-".
std::string StripHyphenSuffix(std::string_view FileName);
// The 1-based position of the third "-"; 0 when there are fewer.
int PosOfThirdHyphen(std::string_view Text);
// The 1-based position of Pattern in Text at or after Start (one byte later when Start
// is a trail byte); 0 when not found.
int PosFrom(int Start, std::string_view Pattern, std::string_view Text);
// 12 characters, for CAD standard type 4 after StripHyphenSuffix.
bool IsStandardDrawingFileName(std::string_view FileName, const TPovBook& Book);
// 2 characters from position 3 (6 for CAD standard type 4).
std::string DrawingKindOfFileName(std::string_view FileName, const TPovBook& Book);
// The character at position 1 (4 for CAD standard type 4).
std::string LifeCycleOfFileName(std::string_view FileName, const TPovBook& Book);
// The first three characters when they form a non-negative integer; else empty.
std::string LeadingNumber(std::string_view Text);
