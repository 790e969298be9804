// <tinyxml2.h> for the browser build: the engine's own XML reader under tinyxml2's names.
// Only builds without the tinyxml2 library put this folder on their include path.
#pragma once

#include "engine/web/xml.h"

namespace tinyxml2 = eng::xml;
