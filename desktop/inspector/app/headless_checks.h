// For tests: opening a deliverable with the edition of the book file (as the setup
// wizard would have chosen it) and given check flags without a main window, the
// messages answered by whatever message handler the caller installed. The deliverable
// is read into a model of the run's own, freed at its end; the process's opened
// deliverable is not touched. The result lists
// that came into being are written, in the order data check, layer names, photo tamper
// check, through their own CSV row writers into one CP932 file, each list's rows after
// a row holding the list's name ("data", "layer", "photo").
#pragma once

#include <cstdint>
#include <string>

class TDeliveryChecks;

// The combined message of the opening (empty when none was shown).
std::string RunChecksHeadless(const std::string& BookFile, const std::string& DeliverablePath,
                              std::uint16_t Flags,
                              const std::string& CsvFile);

// The result lists of the checks that came into being, written to the file as above.
void SaveResultLists(const TDeliveryChecks& Checks, const std::string& CsvFile);
