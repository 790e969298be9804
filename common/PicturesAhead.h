// The pictures of the screen to come, read while this one waits to leave: once a screen knows
// where it goes next (the play or menu button is pressed, and the game waits out the button's
// press before the change), it reads the next screen's pictures, one a frame, and holds them
// until it goes. The next screen's set-up, in the frame of the change, then finds them read, and
// that frame is the shorter. What the next screen shows is the same either way; a picture not
// read in time, or one the backend would decode or wait for when named (the page), is read by
// the set-up, as before.
#pragma once

#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/texture.h"

class PicturesAhead {
 public:
  // Reads `pictures` on `owner`'s timers (a node of the screen that holds this), one a frame
  // from the next step, while no fade is under way. A second call replaces the first's list.
  void start(eng::Node* owner, std::vector<std::string> pictures);
  // The pictures read so far.
  size_t held() const { return held_.size(); }

 private:
  std::vector<std::string> pictures_;
  size_t next_ = 0;  // the next of pictures_ to read
  std::vector<eng::RefPtr<eng::Texture>> held_;
};
