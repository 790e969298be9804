/*
 * Builds the included table on the first call and keeps it.
 */
#include "desktop/picture_sizes.h"

const eng::PictureSizes& manifestPictureSizes() {
  static const eng::PictureSizes sizes = {
#include "picture_sizes.inc"
  };
  return sizes;
}
