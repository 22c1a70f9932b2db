/*
 * Serves three constant pictures through one exported function, without allocating anything.
 */
#include "platform/family/Images/inspect_state_images.h"

#include "inspect_state_pictures.inc"

namespace {

// The sizes come from sizeof, so the pictures must be visible here as arrays, not as pointers.
const InspectStateImage kImages[] = {
    {kStatePicture0, sizeof kStatePicture0},
    {kStatePicture1, sizeof kStatePicture1},
    {kStatePicture2, sizeof kStatePicture2},
};

const InspectStateImageList kList = {3, 16, 16, kImages};

}  // namespace

extern "C" __attribute__((visibility("default"))) const InspectStateImageList* GetInspectStateImages() {
    return &kList;
}
