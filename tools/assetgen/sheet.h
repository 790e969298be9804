// A contact sheet: every picture of the pack as a labelled thumbnail on one PNG, to look the
// whole pack over at a glance.
#pragma once

#include <string>
#include <vector>

#include "manifest.h"

namespace assetgen {

bool writeContactSheet(const std::vector<Entry>& entries, const std::string& packDir,
                       const std::string& outPath, std::string* error);

}  // namespace assetgen
