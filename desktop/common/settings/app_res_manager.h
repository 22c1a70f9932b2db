// The application resources of the product family's programs: title, display version,
// version date and splash pictures, from a resource tree of the program's own kept in
// the family's folder ("Menu/Res/Dat/" + program name + ".tin"). Entries that the two
// product lines brand differently sit in subsections "ZU" (line 0) and "QM" (line 1) of
// their section, such as "Images\ZU". Pictures are stored packed ("Menu/Res/Img/" + name
// with ".dat"); they are unpacked on demand into a folder of this process below the
// user's cache folder (the program's folder stays read-only) and deleted with the
// manager. Reads never raise: a missing tree or entry gives the default.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/common/settings/tree_ini.h"

class TAppResManager : public TTreeIni {
public:
    // AResourceFolder: the family's root folder; when empty the root of the current
    // construction project's data, else the program's folder.
    explicit TAppResManager(std::string AResourceFolder = {});
    // Deletes the unpacked pictures.
    ~TAppResManager() override;

    // Loads the tree of the program file (a full path, or a name relative to
    // ResourceFolder); a full path whose folder has "Menu/Res/Dat/" becomes the resource
    // folder. False, with an empty tree, when the tree file does not exist.
    bool LoadFromExePath(const std::string& File);
    // "DispVersion" of "Version" (empty when it says "HIDDEN" in any letter case), else
    // the line's "Version", else the program file's "ProductVersion".
    std::string GetDisplayVersion();
    std::string GetTitle();
    // The line's "Date" of "Version"; when empty, the program file's date "yyyy/mm/dd"
    // (empty when there is no program file).
    std::string GetVersionDate();
    // The lines of the product line's subsection when it has any, else of the section.
    vcl::TStrings* GetLineSection(const std::string& Section);
    // The section when its lines have the name, else the product line's subsection.
    std::string ResolveLineSection(const std::string& Section, const std::string& Name);
    std::string ReadLineString(const std::string& Section, const std::string& Name,
                               const std::string& Default = {});
    // Where the resources place the picture: the program's folder + "Menu/Res/Img/" + the
    // value of the key in the product line's [Images] lines; empty when no value names it.
    std::string GetImagePath(const std::string& Name);
    // The picture's file, unpacked when needed; empty when the resources name no such
    // picture. A packed file that is missing or damaged leaves a path that does not exist.
    std::string GetImageFile(const std::string& Name);
    // "ZU" or "QM".
    std::string LineSuffix() const { return ProductLine == 1 ? "QM" : "ZU"; }

    std::string ResourceFolder;  // trailing separator
    std::string ExeFile;
    int ProductLine = 0;
    bool MenuDataPresent = false;
    std::vector<std::string> TempFiles;

private:
    std::string unpackFolder_;
};

// The process-wide manager, made on first use, released at program end.
TAppResManager& GetAppResManager();

// Empties Outputs[0 .. Count-1], then fills them, in bit order and one per set bit, with
// the version-resource texts of File that KeyMask selects: bit 0 "ProductName", 1
// "ProductVersion", 2 "FileVersion", 3 "CompanyName", 4 "Comments", 5 "FileDescription",
// 6 "InternalName", 7 "LegalCopyright", 8 "LegalTrademarks", 9 "OriginalFilename", 10
// "PrivateBuild", 11 "SpecialBuild". A key the record lacks leaves its output empty. A
// file without a version record gives true with empty outputs; false when the record
// cannot be read.
bool ReadVersionStrings(const std::string& File, std::uint32_t KeyMask, std::string* Outputs,
                        int Count);
// The "ProductVersion" of the file's version record; empty when there is none.
std::string GetFileProductVersion(const std::string& File);
