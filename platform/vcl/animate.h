// TAnimate: the animation control. It plays AVI clips of uncompressed or RLE8 frames
// (avi_clip.h) from a file; the system's common clips are named by CommonAVI, which
// this platform does not carry, so a control with a common clip shows nothing until a
// file replaces it.
#pragma once

#include <QTimer>
#include <QWidget>
#include <string>

#include "platform/vcl/avi_clip.h"

namespace platform::vcl {

enum class TCommonAVI {
    aviNone,
    aviFindFolder,
    aviFindFile,
    aviFindComputer,
    aviCopyFiles,
    aviCopyFile,
    aviRecycleFile,
    aviEmptyRecycle,
    aviDeleteFile
};

class TAnimate : public QWidget {
public:
    explicit TAnimate(QWidget* Parent);

    std::string FileName() const { return fileName_; }
    // Opens the clip (an empty name closes it); a file that is no playable clip leaves
    // the control empty. Stops playing.
    void SetFileName(const std::string& Value);
    TCommonAVI CommonAVI() const { return common_; }
    // Names a common clip; the file name is cleared.
    void SetCommonAVI(TCommonAVI Value);

    int FrameCount() const { return static_cast<int>(clip_.frames.size()); }
    int FrameWidth() const { return clip_.width; }
    int FrameHeight() const { return clip_.height; }
    // 1-based; 0 while no clip is open.
    int CurrentFrame() const { return clip_.frames.empty() ? 0 : frame_ + 1; }
    bool Active() const { return timer_.isActive(); }
    // Plays every frame endlessly, or stops.
    void SetActive(bool Value);
    // Plays the frames From to To (1-based), Count times (0: endlessly).
    void Play(int From, int To, int Count);
    void Stop();
    void Seek(int Frame);
    // The control takes the clip's size when a clip opens.
    bool AutoSize = true;
    // Pixels of the first frame's top left colour are not drawn.
    bool Transparent = true;
    bool Center = true;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void Advance();

    std::string fileName_;
    TCommonAVI common_ = TCommonAVI::aviNone;
    AviClip clip_;
    QTimer timer_;
    int frame_ = 0;
    int from_ = 0;
    int to_ = 0;
    int remaining_ = 0;  // plays left; 0 endless
};

}  // namespace platform::vcl
