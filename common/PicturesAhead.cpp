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
        // One on its way (the page's pack) is left for the set-up, which waits for it.
        if (!director.textures().atHand(name)) return;
        // Null only when the backend cannot make even a placeholder: nothing to hold then.
        if (auto t = director.textures().get(name)) held_.push_back(t);
      },
      0, "picturesAhead");
}
