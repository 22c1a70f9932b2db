// The photo tamper check of the inspection program: the photo checker library writes its
// tamper log and its duplicate-photo log into the work folder (each only when missing),
// and every row of both goes to one callback.
#pragma once

#include <functional>
#include <string>

#include "desktop/inspector/checks/check_types.h"

class TPhotoVerifyCheckManager {
public:
    // (PHOTO folder, display name, level, message).
    using TRowEvent = std::function<void(TPovFolder* PhotoFolder, const std::string& DisplayName,
                                         int Level, const std::string& Message)>;

    void Check(const TCheckedDeliverable& Deliverable);

    TRowEvent OnRow;
};
