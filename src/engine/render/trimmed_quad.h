#pragma once
// A textured quad drawn only where its picture can show. Sprites, clouds, icons and text are
// drawn as rectangles much of which is fully transparent; a software rasteriser still shades and
// blends every one of those pixels. The quad is cut into bands of texel rows, each narrowed to
// the columns its rows (and the row on either side, which filtering reaches) hold any alpha in;
// bands with none are left out. What is cut away adds nothing to the picture.
#include "engine/render/draw_list.h"

namespace engine {

// Adds the quad (corners in order round it, as DrawList::AddQuad takes them) to the current item,
// trimmed as above when it lies square on the screen with its texture coordinates along its sides
// and one colour at all corners; as it is otherwise (and while its picture is still decoding).
void AddTrimmedQuad(DrawList& list, const Texture& texture, const RenderVertex& a, const RenderVertex& b,
                    const RenderVertex& c, const RenderVertex& d);

}  // namespace engine
