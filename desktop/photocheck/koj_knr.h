// DCKojKnr: the construction period of the work whose photos are examined, as written in
// the construction-management file of the photo folder.
#pragma once

#include <string>

class TKojKnr {
public:
    void Clear();
    // Reads the period from the file; a missing file empties both dates. A file without
    // the elements leaves the dates as they were.
    void LoadFromFile(const std::string& FileName);

    // The elements' contents as written, with entities decoded; no date conversion.
    std::string StartDate;
    std::string EndDate;
};
