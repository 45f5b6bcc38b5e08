#include "stage/Loading.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/content/Reflector.h"
#include "platform/core/World.h"
#include "platform/scenes/SceneManager.h"
#include "platform/sequence/SequenceWait.h"
#include "platform/sequence/Sequences.h"

namespace sk {

void Loading::Start() { StartSequence(*this, LoadSceneAsync(this, 1)); }

Sequence Loading::LoadSceneAsync(Ref<Loading> loader, int sceneID) {
  Loading* self = loader.Get();
  if (!self) co_return;
  std::shared_ptr<const AsyncSceneLoad> load = self->world().Service<SceneManager>().LoadSceneAsync(sceneID);
  // Built before the co_await: g++ 12 destroys captures made inside one twice.
  Progress progress{[load] { return load->progress(); }, [load] { return load->isDone(); }};
  co_await FollowLoad(loader, std::move(progress));
}

Sequence Loading::FollowLoad(Ref<Loading> loader, Progress load) {
  while (!load.isDone()) {
    Loading* self = loader.Get();
    if (!self) co_return;
    // The engine reports 0.9 once the scene is read; the switch to it is the last tenth.
    if (Image* bar = self->LoadingBar.Get()) bar->SetFillAmount(std::clamp(load.progress() / 0.9f, 0.0f, 1.0f));
    co_await NextFrame();
  }
}

void Loading::Reflect(Reflector<Loading>& r) { r.Field("LoadingBar", &Loading::LoadingBar); }

}  // namespace sk
