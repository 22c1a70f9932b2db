// What the information panels show when there is nothing to show, and the message that
// a file is not on the inserted media, which every view that opens files uses.
#pragma once

#include <string>

class TCustomDeliveredFile;
class TPovInfo;

// 0 register and choose a document, 1 choose a document, 2 choose a file, 3 no
// information; "" for any other kind.
std::string InfoPlaceholderText(int Kind);

// Empties the root and names it with the placeholder text, so a grid shows the one
// grey category row.
class TInfoChanger {
public:
    void SetMessage(TPovInfo& Root, int Kind) const;
};

// No file, a file on no inserted medium, or a file of a medium that is not inserted.
std::string FileMissingText(const TCustomDeliveredFile* File);
// The text in an information box with an OK button.
void ShowFileMissing(const TCustomDeliveredFile* File);
