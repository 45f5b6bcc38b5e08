#pragma once

#include <functional>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/sequence/Sequence.h"
#include "platform/ui/Image.h"

namespace sk {

// The loading scene's loader: loads the game scene in the background and fills the bar meanwhile.
class Loading : public Behaviour {
 public:
  Ref<Image> LoadingBar;  // horizontal fill

  // What the bar follows: the platform's background load, or a stand-in in tests.
  struct Progress {
    std::function<float()> progress;  // in [0, 1]; loading proper ends at 0.9
    std::function<bool()> isDone;
  };

  // Starts LoadSceneAsync(1).
  void Start() override;

  // Starts the background load of `sceneID` and follows it.
  static Sequence LoadSceneAsync(Ref<Loading> loader, int sceneID);
  // Each frame until the load is done, the bar shows progress / 0.9; a load already done when
  // this begins leaves the bar as it was.
  static Sequence FollowLoad(Ref<Loading> loader, Progress load);

  static void Reflect(Reflector<Loading>& r);
};

}  // namespace sk
