// DMEntFileMgr: TEntFileMgr writes the built-in standard list ("EnTyp") and the standard
// information ("EntInfo") out of the library's resources into its work folder and holds
// them open as settings trees while the library is loaded; and the standard-list text:
// the user's stored standards, cut to the user format, merged with the built-in list.
#pragma once

#include <memory>
#include <string>

#include "desktop/common/settings/tree_ini.h"

class TExtRegistry;

class TEntFileMgr {
public:
    TEntFileMgr() = default;
    ~TEntFileMgr();
    TEntFileMgr(const TEntFileMgr&) = delete;
    TEntFileMgr& operator=(const TEntFileMgr&) = delete;

    // EntPath := the temporary folder + "_CORLATTP/Dunmere/", made with its parents;
    // each of "EnTyp.tin" and "EntInfo.tin" deleted and written afresh from its
    // resource; both opened as trees. Raises when a file cannot be written or read.
    void Prepare();
    // Deletes both files; the folder stays.
    void Remove();

    std::string EntPath;
    std::unique_ptr<TTreeIni> EnTypTree;
    std::unique_ptr<TTreeIni> EntInfoTree;
};

// The settings values of the user's standards, as pairs of a length value and a text
// value, newest first; only the first pair is ever written.
extern const char* const kEntTypeLengthValues[14];
extern const char* const kEntTypeStringsValues[14];

// The whole standard list as text: the first stored pair of the settings store (section
// as set, "FenView\frmViewer" in the library) whose length reads 1 or more gives the
// user text, at most that many bytes of its text value; cut to the user format and
// merged with the built-in list text. A value that cannot be read counts as absent.
std::string GetEntTypeListText(TExtRegistry& Store, const std::string& BuiltInText);
// The user-format standards (group 4, every area and field) of a list text.
std::string UserEntTypeText(const std::string& Text);
// The built-in list merged into the user list, as text.
std::string MergeEntTypeText(const std::string& UserText, const std::string& BuiltInText);
