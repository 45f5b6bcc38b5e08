#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

namespace sk {
class World;
}

namespace sk::app {

// Follows whole matches and prints one line for each: stage, kind, crowd swallowed, time left,
// boss hit points left, percent, money and gems paid, attempt, and the upgrade levels and boosts
// the match began with. Call AfterFrame after every frame.
class MatchLog {
 public:
  explicit MatchLog(std::ostream& out) : out_(out) {}

  void AfterFrame(World& world);
  int matchesDone() const { return done_; }
  // What the results screens showed, for a run's summary.
  bool sawBossWon() const { return bossWon_; }
  bool sawBossLost() const { return bossLost_; }
  bool sawFreeze() const { return freeze_; }
  bool sawMoney() const { return money_; }
  // Matches after which the stored stage moved on, and the furthest stage played.
  int stagesCleared() const { return stagesCleared_; }
  int furthestStage() const { return furthestStage_; }

 private:
  struct Result {
    int stage = 0;
    std::string kind;
    std::size_t swallowed = 0;
    float timeLeft = 0.0f;
    std::optional<float> bossHP;
    std::string percent;
  };
  // What the hole had when the joystick was first touched: bought before the match, kept for it.
  struct Kit {
    int time = 1, size = 1, power = 1;
    bool extraSeconds = false, magnet = false, speed = false;
  };
  void TakeBalance(World& world);  // the stored money and gems the pay is counted from
  void StartMatch(World& world);
  void Finish(World& world);

  std::ostream& out_;
  int loads_ = -1;  // scene loads seen; a new one starts a match
  int done_ = 0;
  int stagesCleared_ = 0;
  int furthestStage_ = 0;
  int moneyAtStart_ = 0;
  int gemsAtStart_ = 0;
  std::size_t eatenSeen_ = 0;
  std::size_t swallowed_ = 0;
  std::optional<Kit> kit_;
  std::optional<Result> result_;  // taken when the results screen first shows
  bool bossWon_ = false, bossLost_ = false, freeze_ = false, money_ = false;
};

}  // namespace sk::app
