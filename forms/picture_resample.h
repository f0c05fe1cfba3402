#pragma once
// Pictures for a denser display, made once per density rather than stretched on
// every paint. A cubic filter (Catmull-Rom) keeps the artwork's edges crisp; it
// works on premultiplied pixels, so a transparent border does not bleed dark.
// The arithmetic after the weights is integer, so every toolkit gets the same pixels.
#include "forms/picture.h"

namespace qor::forms {

// The picture at width x height; an empty source or size gives an empty picture.
TBitmapData ResamplePicture(const TBitmapData& source, int width, int height);

}  // namespace qor::forms
