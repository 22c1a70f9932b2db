// The collected-data rules of single ordering bodies: folders that must carry a
// collected PDF file, CREDAS data, wood-use survey data, or final drawings in SFC form.
// A rule answers a finding code or -1, or passes (true) and fails (false).
#pragma once

#include <string>

class TCustomDeliveredFile;
class TCustomEntity;
class TPovBook;

// The two characters after the first "_" of the name (the first two without one).
std::string CharactersAfterUnderscore(const std::string& FileName);
// The first document of a folder: its first document entry, else the first found in its
// node entries, depth first; a folder of kind 10 is never searched.
const TCustomEntity* FirstDocumentOf(const TCustomEntity& Folder);

int CollectedDocumentRule(const TCustomEntity& Document, const TPovBook& Book);
int CollectedFileRule(const TCustomDeliveredFile& File, const TPovBook& Book);
bool CollectedFolderRule(const TCustomEntity& Folder, const TPovBook& Book);
bool CollectedSubFolderRule(const TCustomEntity& SubFolder, const TPovBook& Book);
bool CredasDataRule(const TCustomEntity& SubFolder, const TPovBook& Book);
bool WoodUseDataRule(const TCustomEntity& SubFolder, const TPovBook& Book);
bool WoodUseNameRule(const TCustomEntity& SubFolder, const TPovBook& Book);
