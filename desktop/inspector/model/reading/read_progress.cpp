/*
 * Joins step, name and count with single spaces, leaving out an empty name and its space.
 */
#include "desktop/inspector/model/reading/read_progress.h"

std::string ProgressText(const std::string& Step, const std::string& What, int Done, int Total) {
    std::string text = Step;
    if (!What.empty()) text += " " + What;
    if (Total > 0) text += " (" + std::to_string(Done) + "/" + std::to_string(Total) + ")";
    return text;
}
