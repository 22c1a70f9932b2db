// The selection markers of the grids' row headers: a triangle, a rounded square or a
// cross, each in a marked and an unmarked look, drawn twice (a shadow, then the shape
// one pixel up and left).
#pragma once

class QPainter;
class QRect;

enum TMarkKind { mkNone, mkUnTriangle, mkTriangle, mkUnRoundRect, mkRoundRect, mkUnCrossLine, mkCrossLine };

// Draws the marker centred on (Cx, Cy); kinds beyond the list draw nothing.
void DrawMarker(int Cx, int Cy, int Kind, QPainter& Canvas);
// Draws it at one of nine points of the rectangle: Place mod 3 picks left, middle or
// right, Place div 3 top, middle or bottom (the low seven bits count).
void DrawMarkerInRect(const QRect& Rect, int Place, int Kind, QPainter& Canvas);
