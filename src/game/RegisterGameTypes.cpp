/*
 * Binds the game's component types to the names content uses for them, then hands over two scene
 * checks. Nothing is kept here: the whole effect is in the registry the caller passes in, which
 * needs these entries before content using the names is loaded. Type and name often differ, so a
 * scene that asks for "RandomRunning" gets a CrowdMember.
 */
#include "game/RegisterGameTypes.h"

#include "cosmetics/EventDispatcher.h"
#include "cosmetics/FortuneWheel.h"
#include "cosmetics/Shop.h"
#include "cosmetics/ShopSceneCheck.h"
#include "cosmetics/SkinApplier.h"
#include "cosmetics/SkinBuffLabel.h"
#include "cosmetics/SkinCard.h"
#include "crowd/BossMoveSet.h"
#include "crowd/BossStats.h"
#include "crowd/CrowdMember.h"
#include "crowd/MemberStats.h"
#include "crowd/ReviveCountdown.h"
#include "crowd/RevivePopUp.h"
#include "effects/AnimatorToggle.h"
#include "effects/BossNoticeMarker.h"
#include "effects/CoinFlight.h"
#include "effects/DelayedReveal.h"
#include "effects/FloatingLabel.h"
#include "effects/MultiplierPointer.h"
#include "effects/ParticleManager.h"
#include "effects/PropertyHolder.h"
#include "effects/RotateEffect.h"
#include "effects/SquashButton.h"
#include "effects/WorldMarker.h"
#include "hole/AlliesLeftLabel.h"
#include "hole/CameraFollow.h"
#include "hole/FallCatcher.h"
#include "hole/GoldPiece.h"
#include "hole/GroundCutter.h"
#include "hole/HoleControls.h"
#include "hole/HoleStats.h"
#include "hole/SwallowTrigger.h"
#include "platform/content/RegisterType.h"
#include "platform/content/TypeRegistry.h"
#include "progression/IntroSlide.h"
#include "progression/MusicHolder.h"
#include "progression/NewCharacterNotice.h"
#include "progression/SoundManager.h"
#include "progression/UiManager.h"
#include "services/AdNetwork.h"
#include "services/Analytics.h"
#include "services/ConnectivityCheck.h"
#include "services/NativeAdPanel.h"
#include "stage/GameManager.h"
#include "stage/GameSceneRoles.h"
#include "stage/LevelManager.h"
#include "stage/Loading.h"
#include "stage/TemplateRegistry.h"

// The string is the contract with content. A C++ class can be renamed without touching a scene,
// whereas changing a string cuts off content that still carries the old one.
void RegisterGameTypes(sk::TypeRegistry& registry) {
  registry.Register<sk::GameManager>("GameManager");
  registry.Register<sk::LevelManager>("LevelManager");
  registry.Register<sk::TemplateRegistry>("PrefabsCollector");
  registry.Register<sk::CrowdMember>("RandomRunning");
  registry.Register<sk::MemberStats>("Stats");
  registry.Register<sk::BossStats>("EnemyStats");
  // "UIManger" is the key exactly as spelled, and the error text in HoleControls uses the same
  // form.
  registry.Register<sk::UiManager>("UIManger");
  registry.Register<sk::SoundManager>("SoundManager");
  registry.Register<sk::MusicHolder>("BGMUSIC");
  // GroundCutter logs its errors as "HoleModifier" and its content check asks for a "KillCounter",
  // so those messages have to follow if either string changes.
  registry.Register<sk::GroundCutter>("HoleModifier");
  registry.Register<sk::HoleStats>("HoleStats");
  registry.Register<sk::SkinApplier>("ChangeSkins");
  registry.Register<sk::SwallowTrigger>("KillCounter");
  registry.Register<sk::AlliesLeftLabel>("eatenCD");
  registry.Register<sk::HoleControls>("HoleControls");
  registry.Register<sk::CameraFollow>("CameraFollow");
  registry.Register<sk::ParticleManager>("ParticleManager");
  // Content that says "GoldData" gets a GoldPiece, not the class called GoldData.
  registry.Register<sk::GoldPiece>("GoldData");
  // FallCatcher itself has no entry: its constructor is protected and must be told what it
  // catches. The two subclasses supply that, so the name in content decides whether a fall counts
  // as a crowd member or a bonus piece.
  registry.Register<sk::MemberFallCatcher>("YOUDEAD");
  registry.Register<sk::PieceFallCatcher>("toiletDEAD");
  registry.Register<sk::SquashButton>("AnimBtn");
  registry.Register<sk::CoinFlight>("OnEnableAnim");
  registry.Register<sk::MultiplierPointer>("PointerOnEnable");
  registry.Register<sk::RotateEffect>("RotateEffect");
  registry.Register<sk::DelayedReveal>("ScaleOnEnable");
  registry.Register<sk::FloatingLabel>("SizeUp");
  registry.Register<sk::WorldMarker>("ConvertWorldPosToCanvasPos");
  registry.Register<sk::BossNoticeMarker>("AnimNotiBoss");
  registry.Register<sk::AnimatorToggle>("AnimatorToggle");
  registry.Register<sk::PropertyHolder>("PropertyHolder");
  registry.Register<sk::BossMoveSet>("BossMoveSet");
  registry.Register<sk::ReviveCountdown>("ReviveCD");
  registry.Register<sk::RevivePopUp>("RevivePopUp");
  registry.Register<sk::Loading>("Loading");
  registry.Register<sk::EventDispatcher>("EventDispatcher");
  registry.Register<sk::FortuneWheel>("FortuneWheelManager");
  registry.Register<sk::Shop>("Shop");
  registry.Register<sk::SkinCard>("ChooseSkins");
  registry.Register<sk::SkinBuffLabel>("SkinBuffs");
  registry.Register<sk::AdNetwork>("AdmobManager");
  registry.Register<sk::NativeAdPanel>("NativeAdsAdmob");
  registry.Register<sk::Analytics>("AnalyticManager");
  registry.Register<sk::ConnectivityCheck>("CheckWifi");
  registry.Register<sk::IntroSlide>("StartUIAnim");
  registry.Register<sk::NewCharacterNotice>("SpawnNewCharNoti");
  // Just the addresses are handed over; neither check runs at this point.
  registry.AddSceneCheck(&sk::CheckSceneRoles);
  registry.AddSceneCheck(&sk::CheckSkinShop);
}
