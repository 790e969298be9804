// The size every picture of the asset pack has, as its manifest gives it (the size decides the
// hit and drop tests): placeholders of pictures that cannot be used take these sizes.
#pragma once

#include "engine/texture.h"

const eng::PictureSizes& manifestPictureSizes();
