#include "desktop/photocheck/koj_knr.h"

#include "desktop/common/base/kstring.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/files/tag_reader.h"

void TKojKnr::Clear() {
    StartDate.clear();
    EndDate.clear();
}

void TKojKnr::LoadFromFile(const std::string& FileName) {
    if (!FileExistsEx(FileName)) {
        Clear();
        return;
    }
    TTagReader reader;
    reader.LoadFromFile(FileName);
    // Both the opening and the closing tag hold the name; the closing one comes last, so
    // the text kept is the element's content, and a repeated element's last one wins.
    do {
        reader.NextTag();
        if (PosFrom(1, "工期開始日", reader.Tag) > 0) StartDate = reader.GetText();
        if (PosFrom(1, "工期終了日", reader.Tag) > 0) EndDate = reader.GetText();
    } while (!reader.Tag.empty() && !reader.Mismatch);
}
