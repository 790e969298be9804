#include "common/PicturesAhead.h"

#include "engine/director.h"

void PicturesAhead::start(eng::Node* owner, std::vector<std::string> pictures) {
  pictures_ = std::move(pictures);
  next_ = 0;
  owner->schedule(
      [this, owner](float) {
        eng::Director& director = *eng::Director::instance();
        // The fade's frames carry two scenes already.
        if (director.inTransition()) return;
        if (next_ >= pictures_.size()) {
          owner->unschedule("picturesAhead");
          return;
        }
        const std::string& name = pictures_[next_++];
        // One that costs more named early than in the set-up (the page decodes it at once) is
        // left for the set-up.
        if (!director.textures().cheapAhead(name)) return;
        // Null only when the backend cannot make even a placeholder: nothing to hold then.
        if (auto t = director.textures().get(name)) held_.push_back(t);
      },
      0, "picturesAhead");
}
