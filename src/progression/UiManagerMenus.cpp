/*
 * Answers the menu buttons: shop, shop tabs, lucky wheel, settings panel and the two mute buttons.
 * Pop-ups keep no flag of their own here: Toggle flips the object and its answer picks the sound
 * and what else to show. The settings panel and the mutes do keep flags on UiManager, flipped
 * first, with the scene then brought into line. The panel moves in a sequence over several frames,
 * while a mute is written to the store within the same press.
 */
#include <algorithm>
#include <cmath>

#include "hole/CameraFollow.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Reflector.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/sequence/Sequences.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "progression/MusicHolder.h"
#include "progression/SoundManager.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"
#include "services/Sdk.h"
#include "stage/GameManager.h"

namespace sk {
namespace {

constexpr float kSettingsAnimSeconds = 0.3f;
constexpr float kPanelFolded = 120.0f;
constexpr float kPanelUnfolded = 340.0f;
constexpr int kGemsForAVideo = 3;

// Flips a pop-up and says whether it is now shown; a missing one stays closed.
bool Toggle(const Ref<GameObject>& object, const char* what) {
  // The object's own flag is flipped and returned, so under an inactive parent this can answer
  // true with nothing to see.
  GameObject* o = object.Get();
  if (!o) {
    Log::Error(std::string("UIManger: no ") + what + " in the scene; the button does nothing");
    return false;
  }
  o->SetActive(!o->activeSelf());
  return o->activeSelf();
}

// The panel's height with its current anchors: what the anchors stretch counts towards it.
void SetPanelHeight(Image& panel, float height) {
  RectTransform* rect = panel.gameObject().GetComponent<RectTransform>();
  if (!rect) return;
  float stretched = 0.0f;
  if (const Transform* parent = panel.transform().parent())
    if (const RectTransform* outer = parent->gameObject().GetComponent<RectTransform>())
      stretched = outer->LocalRect().height * (rect->anchorMax.y - rect->anchorMin.y);
  // With a parent 1000 high and anchors 0.2 apart, 200 is stretched, so a height of 340 needs a
  // sizeDelta of 140. With both anchors at one height nothing is stretched and sizeDelta is the
  // height itself.
  rect->sizeDelta.y = height - stretched;
}

// A mute button's flag and its off marker's state go to the store in one change; a failure logs,
// and the toggle still holds for this match.
void StoreMuteToggle(SettingsStore& store, const StoredKey<int>& flag, bool muted, const StoredKey<int>& marker,
                     const Ref<GameObject>& off) {
  SettingsStore::Batch toggle = store.BeginBatch();
  flag.Set(store, muted ? 1 : 0);
  // Read from the marker object, not from `muted`, so the caller has to show or hide the marker
  // before calling.
  marker.Set(store, IsShown(off) ? 1 : 0);
  toggle.Commit();
}

}  // namespace

void UiManager::OpenShop() {
  const bool open = Toggle(SHOP, "SHOP");
  SoundManager::Play(open ? SoundEffect::Button : SoundEffect::Close);
  // These are shown exactly when the shop is not. If the shop object is missing, Toggle answers
  // false and they are shown, with the shop camera off.
  if (GameManager* game = GameManager::instance.Get()) {
    SetShown(game->_bossSceneOnly, !open);
    SetShown(game->_hideUI, !open);
    SetShown(game->TurnOffWhenKillBoss, !open);
  }
  if (CameraFollow* follow = CameraFollow::instance.Get())
    if (VirtualCamera* view = follow->ShoppingCam.Get()) view->SetEnabled(open);
  Log::Info("展示插屏");
  Vx::Sdk::showInter();
}

void UiManager::ChangeTabShop() {
  SoundManager::Play(SoundEffect::Button);
  // The second tab takes the opposite of the first, so one press swaps them and the two cannot
  // drift apart.
  const bool pro = Toggle(proShop, "proShop");
  SetShown(hackerShop, !pro);
}

void UiManager::BuyGem() {
  SoundManager::Play(SoundEffect::Button);
  // UpdateGems stores the new total itself, so the callback needs no write of its own.
  RequestVideoReward([](UiManager& ui) { ui.UpdateGems(kGemsForAVideo); });
}

void UiManager::OpenLuckyWheel() {
  const bool open = Toggle(LuckyPopUp, "LuckyPopUp");
  SoundManager::Play(open ? SoundEffect::Button : SoundEffect::Close);
}

void UiManager::SettingBtn() {
  settingsOpen = !settingsOpen;
  // While unfolded, the screen's back (Esc, a gamepad's B) folds the panel again.
  if (Image* gear = _setting.Get())
    if (Button* button = gear->gameObject().GetComponent<Button>()) button->cancel = settingsOpen;
  StartSequence(*this, AnimSettingBtn(this, settingsOpen));
}

Sequence UiManager::AnimSettingBtn(Ref<UiManager> self, bool checkClick) {
  if (!self.Get()) co_return;
  SoundManager::Play(checkClick ? SoundEffect::Button : SoundEffect::Close);
  const float turn = checkClick ? -360.0f : 360.0f;
  const float from = checkClick ? kPanelFolded : kPanelUnfolded;
  const float to = checkClick ? kPanelUnfolded : kPanelFolded;
  float t = 0.0f;
  while (t <= kSettingsAnimSeconds) {
    // Looked up again after each wait, since the UiManager may be gone by the next frame.
    UiManager* ui = self.Get();
    if (!ui) co_return;
    t += ui->worldTime().deltaTime;
    // The last step usually overshoots 0.3 s; the clamp turns it into exactly 1, so the panel ends
    // at its full target height. Half-way through unfolding, t = 0.15 gives k = 0.5: height 230
    // and the gear at -180 degrees.
    const float k = std::clamp(t / kSettingsAnimSeconds, 0.0f, 1.0f);
    if (Image* gear = ui->_setting.Get())
      gear->transform().SetLocalEulerAngles({0.0f, 0.0f, std::fmod(turn * k, 360.0f)});
    if (Image* panel = ui->_settings.Get()) SetPanelHeight(*panel, from + (to - from) * k);
    // Folding hides both buttons from the first pass, before the panel has shrunk past them;
    // unfolding shows them only after the loop, when there is room.
    if (!checkClick) {
      SetShown(ui->_volume, false);
      SetShown(ui->_music, false);
    }
    co_await NextFrame();
  }
  if (!checkClick) co_return;
  if (UiManager* ui = self.Get()) {
    SetShown(ui->_volume, true);
    SetShown(ui->_music, true);
  }
}

void UiManager::SoundBtn() {
  effectsMuted = !effectsMuted;
  // Sound takes the muted flag as it is: true goes together with the off marker being shown.
  if (SoundManager* sounds = SoundManager::instance.Get()) sounds->Sound = effectsMuted;
  SetShown(_volumeoff, effectsMuted);
  StoreMuteToggle(SettingsOf(*this), StoredKeys::EffectsMuted, effectsMuted, StoredKeys::VolumeOffIsActive, _volumeoff);
}

void UiManager::MusicBtn() {
  musicMuted = !musicMuted;
  MusicHolder* holder = MusicHolder::instance.Get();
  if (AudioSource* music = holder ? holder->Player() : nullptr)
    music->SetMute(musicMuted);
  else
    Log::Error("UIManger: no music player; the music button only stores the setting");
  SetShown(_musicoff, musicMuted);
  StoreMuteToggle(SettingsOf(*this), StoredKeys::MusicOff, musicMuted, StoredKeys::MusicOffIsActive, _musicoff);
}

void UiManager::ReflectMenus(Reflector<UiManager>& r) {
  // The names are plain text that the compiler does not compare with the methods, so renaming a
  // method leaves its string as it was.
  r.Method("OpenShop", &UiManager::OpenShop)
      .Method("ChangeTabShop", &UiManager::ChangeTabShop)
      .Method("BuyGem", &UiManager::BuyGem)
      .Method("OpenLuckyWheel", &UiManager::OpenLuckyWheel)
      .Method("SettingBtn", &UiManager::SettingBtn)
      .Method("SoundBtn", &UiManager::SoundBtn)
      .Method("MusicBtn", &UiManager::MusicBtn);
}

}  // namespace sk
