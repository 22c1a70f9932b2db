// TRelationMaker: after every medium, resolves the pending relations of the meeting
// records (upper and lower meeting by serial number, drawings by file name, photos by
// serial number) against the documents read so far. A name not found yet gets the
// shared placeholder and stays pending, so that a later medium fills the placeholder in
// place; a meeting's pending drawing or photo names are cleared once all are resolved.
//
// TConstructionFolder::ReadFolders (declared with the construction folder) reads one
// medium with the readers and then runs a relation maker.
#pragma once

#include <string>

#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/model_lists.h"
#include "desktop/inspector/model/pov_folders.h"

class TRelationMaker : public TReferenceList<TMeetDocument> {
public:
    void Init(TPovFolder* Meetings, TPovFolder* Drawings, TPovFolder* Photos,
              TPovFolder* FinalDrawings);
    // Every direct child of the folder that is a meeting, in order.
    void AddMeetings(const TPovFolder& Folder);
    void MakeRelations();
    // In the drawing folder, else in the final drawing folder; null when neither has it.
    TPovDocument* FindDrawing(const std::string& FileName) const;

    void RelateMeetings(TMeetDocument& Meeting);
    void RelateDrawings(TMeetDocument& Meeting);
    void RelatePhotos(TMeetDocument& Meeting);

    TPovFolder* DrawingFolder = nullptr;
    TPovFolder* FinalDrawingFolder = nullptr;
    TPovFolder* MeetingFolder = nullptr;
    TPovFolder* PhotoFolder = nullptr;
};
