// For tests only: the folder tree of an opened deliverable as text, one line per node,
// indented by depth, with paths relative to the media root folder so that the text does
// not depend on where the test's media lie. Used to compare a whole read with a golden
// file. CP932 in, CP932 out.
#pragma once

#include <string>

#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/draw_kinds.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/relations.h"
#include "desktop/inspector/model/system_icons.h"

namespace tree_dump {

// The path below the media root; paths elsewhere as they are.
inline std::string Relative(std::string Path, const std::string& MediaRoot) {
    for (char& c : Path) {
        if (c == '\\') c = '/';
    }
    if (!MediaRoot.empty() && Path.rfind(MediaRoot, 0) == 0) return "<media>/" + Path.substr(MediaRoot.size());
    return Path;
}

inline std::string FileLine(const TDeliveredFile& File, const std::string& MediaRoot) {
    std::string line = "m=" + std::to_string(File.MediaNumber);
    if (File.MediaNumber > 0) line += " icon=" + GetSystemIconKind(File.IconIndex);
    if (!File.GetFileName().empty()) line += " " + Relative(File.GetFileName(), MediaRoot);
    return line;
}

inline void DumpNode(const TCustomEntity& Entity, int Depth, const std::string& MediaRoot,
                     std::string& Out) {
    const std::string indent(static_cast<std::size_t>(Depth) * 2, ' ');
    std::string line = indent + Entity.ClassName() + " [" +
                       std::to_string(Entity.GetKind()) + "] " + Entity.GetName();
    if (const auto* folder = dynamic_cast<const TPovFolder*>(&Entity)) {
        if (!dynamic_cast<const TConstructionFolder*>(folder)) {
            line += folder->Present ? " present" : " absent";
            if (folder->XMLRead) line += " xml";
        }
    }
    if (const auto* drawing = dynamic_cast<const TDrawing*>(&Entity)) {
        const auto* field =
            dynamic_cast<const TDrawFileNameField*>(drawing->GetInfo()->FindNode("図面ファイル名"));
        if (field != nullptr && field->DrawKind != nullptr) {
            line += " kind=" + field->DrawKind->Owner->WorkType + "/" + field->DrawKind->Code +
                    (field->DrawKind->IsAdditional ? "+" : "") + " life=" + field->LifeCycle;
        }
    } else if (const auto* collected = dynamic_cast<const TCollectedDocument*>(&Entity)) {
        if (collected->GetFile() != nullptr) line += " " + FileLine(*collected->GetFile(), MediaRoot);
    }
    if (const auto* drawingFile = dynamic_cast<const TPovDrawingFile*>(&Entity)) {
        if (drawingFile->IsOrgFile) line += " org";
        if (!drawingFile->SubPath.empty()) line += " sub=" + Relative(drawingFile->SubPath, "");
    }
    if (const auto* file = dynamic_cast<const TPovFile*>(&Entity)) {
        line += " " + FileLine(*file->File, MediaRoot);
    }
    if (const auto* meeting = dynamic_cast<const TMeetDocument*>(&Entity)) {
        const TRelationShip& ship = *meeting->RelationShip;
        auto names = [](const TRelationList& list) {
            std::string text;
            for (int i = 0; i < list.GetCount(); ++i) {
                const TPovDocument* document = list.GetDocument(i);
                text += (i > 0 ? "," : "") +
                        (document == nullptr || document->IsInvalid() ? std::string("?") : document->GetKey());
            }
            return text;
        };
        if (ship.HasRelations()) {
            line += " upper=" + names(*ship.SourceRelations) + " lower=" + names(*ship.DestinationRelations) +
                    " drawings=" + names(*ship.DrawingRelations) + " photos=" + names(*ship.PhotographRelations);
        }
    }
    Out += line + "\n";
    if (const auto* node = dynamic_cast<const TCustomEntityNode*>(&Entity)) {
        for (const auto& child : node->Children.Items) DumpNode(*child, Depth + 1, MediaRoot, Out);
    }
}

// MediaRoot with "/" separators and a trailing "/".
inline std::string Dump(const TConstructionFolder& Top, const std::string& MediaRoot) {
    std::string out;
    DumpNode(Top, 0, MediaRoot, out);
    return out;
}

}  // namespace tree_dump
