/*
 * Hands the subject's current document to whatever handler the observer carries.
 */
#include "desktop/inspector/model/inspect_state.h"

void TInspectStateObserver::Update() {
    if (!OnChange) return;
    if (auto* subject = dynamic_cast<TInspectStateSubject*>(Subject)) {
        OnChange(subject->CurrentDocument);
    }
}
