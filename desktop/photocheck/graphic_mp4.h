// The video preview: the first frame of an MP4 file, taken by the outside video tool, and
// a media player over the preview's place when the picture is shown in a window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "desktop/common/graphics/preview_graphic.h"

namespace platform::vcl {
class TMediaPlayer;
}

// The video tool's arguments for the first frame of the video into the JPEG file.
std::vector<std::string> FirstFrameArguments(const std::string& Tool, const std::string& Video,
                                             const std::string& Jpeg);
// The video tool: "ffmpeg" (".exe") in the video tool folder, else the one on the search
// path; empty when there is none.
std::string FindVideoTool();

class TGraphicMP4 : public TCustomGraphic {
public:
    static const vcl::TGraphicClassInfo ClassInfo;
    vcl::TGraphicClass ClassType() const override { return &ClassInfo; }
    TGraphicMP4();
    ~TGraphicMP4() override;
    // "MP4", "MP4 ファイル", raster.
    static void RegisterFormats();

    // Another TGraphicMP4: loads its file; anything else empties the graphic.
    void Assign(vcl::TPersistent* Source) override;
    bool GetEmpty() const override { return FFileName.empty(); }
    int GetWidth() const override;
    int GetHeight() const override;
    // The same path again does nothing; another one takes its first frame.
    void LoadFromFile(const std::string& FileName) override;
    void SaveToFile(const std::string&) override {}
    void LoadFromStream(vcl::TStream*) override {}
    void SaveToStream(vcl::TStream*) override {}
    void Draw(vcl::TCanvas* ACanvas, const RECT& Rect) override;
    void SaveToClipboardFormat(WORD* Format, std::uintptr_t* Data) override;

    bool ShowsInWindow() const override { return true; }
    bool ShowsInWindowControl() const override { return true; }
    // Creates the player in Parent on first use (its full controls, no context menu, not
    // started by itself), then fits it to Rect, hands it the file when it has another and
    // shows it. A click on the picture and each change of the play state fit it again to
    // the rectangle given last.
    void ShowInWindow(QWidget* Parent, const RECT& Rect) override;
    void SetWindowBounds(const RECT& Rect) override;

    const std::string& FileName() const { return FFileName; }
    const vcl::TJPEGImage* FrameImage() const { return FFrame.get(); }
    // The player control while it exists (for the window that shows it).
    platform::vcl::TMediaPlayer* PlayerControl() const;

private:
    struct Player;
    void FitPlayer(const RECT& Rect);

    std::string FFileName;
    std::unique_ptr<vcl::TJPEGImage> FFrame;
    std::unique_ptr<Player> FPlayer;
    RECT FBounds{};
};
