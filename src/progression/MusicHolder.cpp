#include "progression/MusicHolder.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scenes/KeepFirstInstance.h"

namespace sk {

void MusicHolder::Awake() {
  // A scene that holds the music holder may be loaded again; the first holder stays, and a
  // second one would leave two owners of one tune.
  duplicate_ = !KeepFirstInstance(instance, *this);
}

void MusicHolder::Start() {
  if (duplicate_) return;
  BGM = gameObject().GetComponent<AudioSource>();
  if (!BGM) Log::Error("BGMUSIC: '" + gameObject().name() + "' has no AudioSource; the game plays without music");
  world().DontDestroyOnLoad(gameObject());
}

AudioSource* MusicHolder::Player() { return BGM ? BGM.Get() : gameObject().GetComponent<AudioSource>(); }

}  // namespace sk
