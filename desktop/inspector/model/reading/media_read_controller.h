// TMediaReadController: the merge of all media of a deliverable into one folder.
//
// The first medium's index is checked; then each medium (the inserted one, or a folder
// the user names) is copied into the destination under the shared copy window, each further one
// only when its index equals the first's (the media number apart), when it was not
// merged yet and when the destination has room for it. At the end the merged index says
// medium 1 of 1 and the photo index gives every photo media number 1, so the merged
// folder reads as one medium. Every refusal is told to the user and the next medium is
// asked for; the user's confirmed cancel deletes the destination.
//
// Folders end with a separator. The index of a folder is "index_ec.xml" when it has one,
// else "index_c.xml" (letter case as on the medium). The index of the medium merged last
// is kept in a file of the merge's own in the private temporary folder, to compare the
// next one with; it goes when the merge ends. The messages and prompts go through the
// message sink; the copy window and the folder dialog through the merge's progress, which
// the program's copy window implements (without one the merge shows no window and the
// prompt's folder choice brings the prompt back).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "desktop/common/base/integer_list.h"
#include "desktop/inspector/model/reading/media_merger.h"

// The two-level copy window of the merge (per file and per medium) and its folder
// dialog, as the program's shared copy window offers them. Each step lets the user
// interface run.
class TMergeProgress {
public:
    virtual ~TMergeProgress() = default;

    // Opens the window with Files steps on the per-file bar.
    virtual void BeginCopy(const std::string& Caption, int Files) = 0;
    // The per-file bar steps by Delta and shows the file's name.
    virtual void StepCopy(const std::string& FileName, int Delta) = 0;
    // A new maximum of the per-file bar, its position 0.
    virtual void SetCopyMax(int Files) = 0;
    // The per-medium bar for Media media, at position 1.
    virtual void BeginDisks(int Media) = 0;
    // The per-medium bar steps by Delta and shows the medium's name.
    virtual void ShowDiskProgress(const std::string& Name, int Delta) = 0;
    virtual void ShowCopy() = 0;
    virtual void HideCopy() = 0;
    virtual void EndCopy() = 0;
    // The folder dialog opened at Folder, whose OK takes only a folder that Accept
    // takes; true with Folder set to the chosen one, false when cancelled.
    virtual bool SelectMediumFolder(std::string& Folder,
                                    const std::function<bool(const std::string& Folder)>& Accept) = 0;
};

class TMediaReadController {
public:
    TMediaReadController();
    ~TMediaReadController();
    TMediaReadController(const TMediaReadController&) = delete;
    TMediaReadController& operator=(const TMediaReadController&) = delete;

    // Merges the media into the destination, beginning with the first medium's folder.
    // True when every medium was merged; MergedMediaNumbers is empty again afterwards.
    bool Merge(const std::string& FirstMedium, const std::string& Destination);

    // "index_c.xml" or "index_ec.xml" exists in the folder.
    bool HasIndexFile(const std::string& Folder) const;
    // The index file name of SourcePath.
    std::string GetIndexFileName() const;
    // Of SourcePath's index: 0 when it cannot be loaded; else the number in the first
    // child element of the document element, -1 when missing or no number.
    int GetMediaNumber() const;
    int GetMediaCount() const;
    // That first child element has both "メディア総枚数" and "メディア番号".
    bool HasMediaFields() const;
    // Where the index of the medium merged last is kept while a merge runs.
    std::string GetSavedIndexPath() const;

    std::string SourcePath;
    std::string MergePath;
    std::string PreviousPath;
    std::unique_ptr<TMediaMerger> Merger;
    TIntegerList MergedMediaNumbers;
    // The copy window and folder dialog of the merge; may be null.
    TMergeProgress* Progress = nullptr;

protected:
    // Asks for the lowest medium not merged yet until one is accepted; false when the
    // user gave up.
    bool AskNextMedium();
    bool PromptForMedium(const std::string& Message);
    // The medium in SourcePath belongs to the deliverable, is new and fits.
    bool CheckMedium();
    bool ResetMediaFields();
    bool ResetPhotoMediaNumbers();

private:
    // The request for a medium: a confirmation with OK, Cancel, and Retry captioned
    // "フォルダ選択"; the modal result.
    int ShowMediumPrompt(const std::string& Message);
    // The folder dialog opened at Folder, confirming only a folder with an index file;
    // false when cancelled or without a progress.
    bool SelectMediumFolder(std::string& Folder);
    // The free bytes of the drive of the path and its name in the messages.
    bool HasRoomFor(const std::string& Path, bool First);
    bool CopyMedium();
    void AbortMerge();
    void EndCopyWindow();

    std::string savedIndex_;
};
