#pragma once
// A project picture's keys read as the show reads them, and the composition the slide stage
// makes of them, so that the preview pane draws what the show will draw.
#include "package/Manifest.h"
#include "stage/Composition.h"
#include "studio/Project.h"

namespace morvale::studio {

// The picture's keys through the show's own manifest reading (its defaults, its number rules).
ManifestPicture ReadPictureSettings(const ProjectPicture& picture);

// What the stage composes for the picture over the show's background colour, as the scene loop
// sets it up (fitting and caption); the picture itself is the caller's to set.
CompositionSettings CompositionFor(const ManifestPicture& picture, TColor background);

}  // namespace morvale::studio
