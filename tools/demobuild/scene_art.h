// Painters of the story's pictures: landscapes, rooms, characters, props.
#pragma once

#include <string>

#include "canvas.h"

namespace demo {

void PaintMoor(Canvas& c, const std::string& variant);
void PaintRoom(Canvas& c, bool lit);
void PaintMap(Canvas& c);
// The canvas needs the same size as for PaintMap, since both place the regions at fixed pixels.
void PaintMapMask(Canvas& c);
void PaintLetter(Canvas& c, bool closeUp);
void PaintLantern(Canvas& c);
void PaintCandle(Canvas& c, int frame);
void PaintCharacter(Canvas& c, const std::string& who, const std::string& pose);
void PaintIconPicture(Canvas& c, const std::string& shape);
// The canvas must be at least frames * cellW wide, as the cells lie in one row.
void PaintLeafSheet(Canvas& c, const std::string& kind, int cellW, int cellH, int frames, int variant);

}  // namespace demo
