#pragma once
// Numbers of the pictures (PNG resources of pictures.rc) that more than one part of the program
// draws; a picture only one file draws keeps its number there.

// The sign over a dragged icon where it cannot go: the bar's category drags, the strip's shortcut
// drags.
inline constexpr int kPngForbidden = 210;
