// TInspectorMaker: the files of an installed inspection program that go onto a delivery
// medium for one standard edition, written as the packing list "INSP.TXT" beside the pack
// and packed by the pack library into the pack that the media launcher restores. The
// installation's layout is that of install_layout.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/launch/binding/gastrell_dll.h"
#include "desktop/launch/pack/gastrell_api.h"
#include "platform/vcl/rtl/exceptions.h"
#include "platform/vcl/rtl/strings.h"

// A failure that ends the packing before anything is packed; the message is for the user.
class EInspectorMakerError : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

inline constexpr char kInvalidStandardMessage[] = "要領(案)ID が不正です。";
inline constexpr char kNoOutputFolderMessage[] = "出力先フォルダが設定されていません。";

// The installation root of a library in R + "Vettore/BIN/": the folder two levels above
// the library's folder, with a trailing separator.
std::string GetInstallRoot(const std::string& LibraryFolder);

// A string list that refuses a text it holds already (Add answers -1).
class TFolderList : public vcl::TStringList {
public:
    int Add(std::string S) override;
};

// The drawing-standard folders of an edition below R + "CDS2/Draw/".
class TCDSExport {
public:
    // The edition's own standard, the standard it takes its layers from, that one's
    // "AddInfo" folder, and the shared standard of its series; each folder once.
    vcl::TStrings& GetFolders(const TPovBook& Edition, const std::string& Root);

    TFolderList Folders;
};

class TInspectorMaker {
public:
    // LibraryFolder: the folder of the library the maker works for.
    explicit TInspectorMaker(const std::string& LibraryFolder);

    // Loads the installation's editions and takes the one of the ID. Raises
    // EInspectorMakerError when there is none.
    void SetStandard(std::int32_t AID);
    // Writes the list, packs it and deletes the list again, whatever the result: the pack
    // library's result, 200 when it lacks the entry point, -1 when it cannot be bound.
    // Raises EInspectorMakerError for an ID below 0, an empty output folder or a missing
    // "ZuCvView.sys", before anything is packed.
    std::int32_t Make();

    // The steps of the list, each appending full paths.
    void AddProgramFiles(vcl::TStrings& List);
    void AddBookFiles(vcl::TStrings& List);
    void AddListedFiles(vcl::TStrings& List);
    void AddFolderTree(vcl::TStrings& List, const std::string& Folder);
    void AddDrawingStandardFiles(vcl::TStrings& List);
    void AddMenuResourceFiles(vcl::TStrings& List);
    void RemoveUnnecessaryFiles(vcl::TStrings& List);

    std::int32_t ID = -1;
    std::string OutputFolder;  // without trailing separator
    std::string PackName;
    std::string InstallRoot;   // R, with trailing separator
    PackProgressCallback Callback = nullptr;
    std::unique_ptr<TPovBook> Book;
    // The binding the pack library is loaded through: the library's own by default.
    UNGastrell_DLL::TGastrellBinding* Binding = &UNGastrell_DLL::ProgramBinding();

private:
    // R + the file's place in this installation; empty when it has none.
    std::string Installed(const char* WindowsName) const;
    std::string BooksFolder;
};
