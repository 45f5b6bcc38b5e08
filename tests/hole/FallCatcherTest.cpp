// What fell below the ground: a crowd member (or one of its parts) is swallowed as at the trigger,
// a bonus piece only feeds the hole, and in the boss stage a member's part is put back instead.
#include <gtest/gtest.h>

#include "HoleFixture.h"
#include "hole/FallCatcher.h"
#include "hole/SwallowDepth.h"

namespace sk {
namespace {

using testing::HoleFixture;

enum class Thing { MemberItself, PartOfAMember, BonusPiece };

struct FallCase {
  const char* name;
  Thing thing;
  bool bossStage;
  bool alreadyGoing;  // counted earlier in the frame, by another part or the trigger
  bool destroyed;     // the member, or the piece
  bool remembered;    // kept for the boss stage's release
  bool paid;          // experience to the hole, progress to the bar
};

class FallCatcherTest : public ::testing::TestWithParam<FallCase> {};

TEST_P(FallCatcherTest, WhatFellIsCountedByItsKind) {
  const FallCase& c = GetParam();
  HoleFixture f;
  constexpr float kExp = 2.0f;
  constexpr int kDmg = 3;
  f.ui->_upgradePower = 1.5f;
  f.ui->skinBuffPower = 0.5f;
  GameObject& memberTemplate = f.MemberTemplate("Runner", kExp, kDmg);
  f.Steps(1);

  GameObject* thing = nullptr;
  Ref<GameObject> counted;  // what goes down: the member or the piece
  if (c.thing == Thing::BonusPiece) {
    thing = &f.world.CreateGameObject("IceCube");
    thing->AddComponent<MemberStats>().exp = kExp;
    thing->AddComponent<PieceFallCatcher>();
    counted = *thing;
  } else {
    GameObject& member = f.Spawn(memberTemplate, {4.0f, 0.0f, 4.0f});
    member.GetComponent<Rigidbody>()->SetIsKinematic(true);
    thing = &member;
    if (c.thing == Thing::PartOfAMember) {
      thing = &f.world.CreateGameObject("Bone", &member.transform());
      thing->SetTag("NPC");
    }
    thing->AddComponent<MemberFallCatcher>();
    counted = member;
  }
  if (c.bossStage) f.match.EnterBossStage();
  f.Steps(1);
  if (c.alreadyGoing) f.world.Destroy(*counted);
  thing->transform().SetPosition({4.0f, kSwallowDepth - 0.5f, 4.0f});
  f.Steps(1);

  EXPECT_EQ(!counted, c.destroyed);
  EXPECT_EQ(f.game->_eatenNPC.size(), c.remembered ? 1u : 0u);
  EXPECT_FLOAT_EQ(f.stats->currentExp, c.paid ? kExp * 2.0f : 0.0f) << "exp × (power + the skin's buff)";
  const bool member = c.thing != Thing::BonusPiece;
  EXPECT_FLOAT_EQ(f.ui->eatenProcessBar, c.paid && member ? kDmg : 0.0f);
  EXPECT_EQ(f.match.Plays(SoundEffect::Swallow), c.destroyed && !c.alreadyGoing ? 1 : 0) << "the swallow sound";
  if (c.bossStage && member) {
    EXPECT_EQ(thing->transform().position(), (Vector3{1.0f, 1.0f, 1.0f})) << "put back";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FallCatcherTest,
    ::testing::Values(FallCase{"MemberItself", Thing::MemberItself, false, false, true, true, true},
                      FallCase{"PartOfAMember", Thing::PartOfAMember, false, false, true, true, true},
                      FallCase{"MemberAlreadyGoing", Thing::PartOfAMember, false, true, true, false, false},
                      FallCase{"MemberInTheBossStage", Thing::PartOfAMember, true, false, false, false, false},
                      FallCase{"BonusPiece", Thing::BonusPiece, false, false, true, false, true},
                      FallCase{"BonusPieceAlreadyGoing", Thing::BonusPiece, false, true, true, false, false},
                      FallCase{"BonusPieceInTheBossStage", Thing::BonusPiece, true, false, true, false, true}),
    [](const ::testing::TestParamInfo<FallCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace sk
