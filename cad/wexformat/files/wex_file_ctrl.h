// TWexFileCtrl: the one component through which every drawing file is opened and saved.
// It tells a file's kind from its extension and signature, dispatches to the reader or
// writer of the kind, keeps the file parameters of the last file read, and offers the
// text styles of the settings file and the externally defined hatches.
//
// Every reader and writer opens its file through the control's shared stream and closes
// it on every exit; one control exists per process and is not re-entrant.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "cad/wexformat/files/tallis_exports.h"
#include "cad/wexformat/files/wex_file_params.h"
#include "cad/wexformat/model/wex_hatch.h"
#include "platform/vcl/rtl/streams.h"

namespace tallis {

class TWexCanvas;

// The kinds GetFileKind answers.
enum TWexFileKind : std::uint8_t {
    fkWexCurrent = 0,  // ".wex", ".$ex": "we_cadMep(c)data"
    fkWexOld = 1,      // ".wex", ".$ex": "we_cad(c)dataWEX"
    fkJwc = 2,
    fkWezFigure = 3,   // ".wez": "we_cadMep(c)Sfig"
    fkWezZukei = 4,    // ".wez": "we_cad(c)Zukei"
    fkJwk = 5,
    fkDxf = 6,
    fkSfc = 7,
    fkP21 = 8,
    fkJww = 9,
    fkUnknown = 10,
};

using TIntEvent = std::function<void(void* Sender, int Value)>;
using TTextEvent = std::function<void(void* Sender, const std::string& Msg)>;

class TWexFileCtrl {
public:
    TWexFileCtrl();
    ~TWexFileCtrl();
    TWexFileCtrl(const TWexFileCtrl&) = delete;
    TWexFileCtrl& operator=(const TWexFileCtrl&) = delete;

    // Browse reading: vendor readers drop the figures of hidden groups and layers and put
    // the others into group 0, layer 0.
    bool isForBrows = false;
    // Published; nothing raises them (progress goes through the progress helpers).
    TIntEvent OnWexReadError;
    TIntEvent OnWexSaveError;
    TIntEvent OnGaugeMaxValKnow;
    TIntEvent OnGaugeProgress;
    TTextEvent OnStatusBarMessage;

    TFileParamStruct FileParams;

    // With CheckSignature a ".wex", ".$ex" or ".wez" file is opened through the shared
    // stream and its first 16 bytes compared; a file that cannot be opened raises the
    // stream's error. Other kinds never open the file.
    std::uint8_t GetFileKind(const std::string& Path, bool CheckSignature);

    // Reads Path into the empty Canvas and the file parameters; the reader's result.
    std::int32_t OpenDrawingFile(const std::string& Path, TWexCanvas& Canvas, std::int32_t LinkMode);
    // Writes the canvas in the kind of Path's extension, asking for export options first
    // for SFC and P21; 1, or the DXF writer's result. A writer that fails raises its
    // error (the target then keeps its old bytes).
    std::uint8_t SaveDrawingFile(const std::string& Path, TWexCanvas& Canvas, std::int32_t LinkMode);
    // SFC or P21 with the given options and no dialog; other kinds write nothing. True
    // when a file was written; a failed write raises.
    bool SaveSxfWithOptions(const std::string& Path, TWexCanvas& Canvas, std::int32_t LinkMode,
                            const TExportOptions& Options);

    // TextStyles from "Tallis.ini" in the host folder.
    void LoadTextStyles();
    // One section of "Externally_Defined_Hatch.ini" in the host folder. SymbolName
    // "!NotExists" when the file or the section is missing.
    void ReadExternalHatch(const std::string& SectionName, THatchStruct& Pattern, std::string& SymbolName);

    // The shared stream, open only while a reader, a writer or GetFileKind works.
    platform::vcl::TStream* Stream() const { return stream_.get(); }
    void OpenStream(const std::string& Path, std::uint16_t Mode);
    void CloseStream();

    // The export-options dialog of SaveDrawingFile: false when the user cancels. None
    // asks the dialog of the file control's dialogs.
    using TExportOptionsAsk = std::function<bool(TWexCanvas&, TExportOptions&)>;
    TExportOptionsAsk AskExportOptions;
    // The answer to a missing survey database of a vendor file read with LinkMode 0:
    // 2 give up, 4 locate it (Located then holds the chosen file, empty when cancelled),
    // 6 the file of that name in the drawing's folder, anything else links the path
    // unchanged. None asks the linked-file dialog.
    using TMissingDatabaseAsk = std::function<int(const std::string& MissingPath, bool SameNameInFolder,
                                                  std::string& Located)>;
    TMissingDatabaseAsk AskMissingDatabase;

private:
    std::unique_ptr<platform::vcl::TFileStream> stream_;
};

// Closes the control's shared stream when it goes, on every exit.
class TSharedStreamScope {
public:
    TSharedStreamScope(TWexFileCtrl& Ctrl, const std::string& Path, std::uint16_t Mode) : ctrl_(Ctrl) {
        Ctrl.OpenStream(Path, Mode);
    }
    ~TSharedStreamScope() { ctrl_.CloseStream(); }
    TSharedStreamScope(const TSharedStreamScope&) = delete;
    TSharedStreamScope& operator=(const TSharedStreamScope&) = delete;

private:
    TWexFileCtrl& ctrl_;
};

// Writes a drawing file's bytes under a temporary name beside it (the file name with
// TempSuffix) through the shared stream and renames it over the file: a failed save
// leaves no half-written file and the old one as it was. Raises EFCreateError when the
// rename fails.
void WriteThroughTemporary(TWexFileCtrl& Ctrl, const std::string& FileName, const std::string& TempSuffix,
                           const void* Data, std::int64_t Size);

// "Tallis.ini" of the host folder and its sections "文字マイ設定" followed by a number.
inline constexpr char kTextStyleSection[] = "文字マイ設定";

}  // namespace tallis
