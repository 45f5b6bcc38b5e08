#pragma once

namespace sk {

// Where the match stands, read from GameManager's phase flags (BOSS, changedScene, _eatenNPC,
// BossSceneClear). GameManager moves the match on; BossSceneClear is set by whichever side of the
// fight decides it. Components read the flags only through these.
enum class MatchPhase {
  crowd,      // swallowing the crowd or the bonus map; also without a GameManager
  bossSetUp,  // the boss stage has begun: the crowd is cleared and the arena built
  arena,      // the arena is ready: the swallowed crowd is released and fights the boss
};

MatchPhase CurrentMatchPhase();
inline bool InBossStage() { return CurrentMatchPhase() != MatchPhase::crowd; }
// In the boss stage with swallowed members still to come out of the hole.
bool ReleaseUnderway();
// The boss stage with every swallowed member out (or none swallowed).
bool AllReleased();
// The boss fight is over, won or lost; the results follow.
bool BossFightDecided();

}  // namespace sk
