// The announcement of inspection-state changes: the opened deliverable owns one
// TInspectStateSubject; each view that shows states owns a TInspectStateObserver whose
// OnChange names the view's handler. When a document's state or comments change, the
// subject's CurrentDocument becomes that document and every observer's handler is called
// with it, before the change returns.
#pragma once

#include "desktop/inspector/model/observers.h"

class TPovDocument;

// Notify is TSubject's: Update of every attached observer in list order, empty entries
// skipped.
class TInspectStateSubject : public TCustomPovSubject {
public:
    // The document whose state changed last; not owned.
    TPovDocument* CurrentDocument = nullptr;
};

class TInspectStateObserver : public TCustomPovObserver {
public:
    // OnChange with the CurrentDocument of the subject, when OnChange is set and the
    // observer is attached to an inspection-state subject.
    void Update() override;

    vcl::TEvent<TPovDocument*> OnChange;
};
