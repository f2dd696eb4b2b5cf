// The short liveness sweep: every stage flown by the sweep's adversarial pilots
// (tools/liveness), each pilot on each difficulty, and each run must end as its pilot requires
// within the stage's bound: a shielded pilot with the stage's tally, a mortal one with the tally
// or the game lost. The long sweep is the quorvan4-liveness program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game.h"
#include "base/options.h"
#include "liveness.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "built_game.h"

using namespace q4;
using namespace q4::liveness;
namespace fs = std::filesystem;

namespace {

class LivenessSweep : public q4test::BuiltGameTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    BuiltGameTest::SetUp();
    headless::set_pictures_unwanted(true);
  }
  void TearDown() override {
    headless::set_pictures_unwanted(false);
    headless::set_input(0);
    HeadlessTest::TearDown();
  }
  static void expect_lives(const RunPlan& plan) {
    const RunResult r = fly(plan);
    std::printf("%s\n", describe(r).c_str());
    EXPECT_TRUE(r.ok) << describe(r) << "\n  reproduce: " << reproduce_command(plan) << "\n" << r.stuck;
    if (!r.cleared) return;
    for (const Fight& f : r.fights)
      EXPECT_TRUE(f.ended) << describe(r) << ": boss " << f.kind << " still fighting at the tally";
  }
};

// Every pilot on every difficulty, one seed each.
TEST_P(LivenessSweep, EveryPilotEndsTheStageWithinItsBound) {
  const int stage = GetParam();
  for (int p = 0; p < PILOT_KINDS; ++p)
    for (int difficulty = 0; difficulty < 3; ++difficulty)
      expect_lives(RunPlan{stage, difficulty, (Pilot)p, (uint32_t)(stage * 100 + p)});
}

INSTANTIATE_TEST_SUITE_P(Stages, LivenessSweep, ::testing::Range(1, 7),
                         [](const auto& info) { return "stage" + std::to_string(info.param); });

// Runs in which the sweep found a fight that never ends, flown again every time. A run whose
// fault is still open carries it: that run must still fail as described (and so the note
// comes off, and the run must end, once the fault is mended).
struct Found {
  RunPlan plan;
  const char* open_fault;  // nullptr once mended
};
const Found found[] = {
    // The ship's own shots and bombs alone: the core's jaw 243 falls during the core's rise.
    {{2, 0, Pilot::PHASE_BOMBER, 14}, nullptr},
    {{2, 2, Pilot::HUNTER, 1001}, nullptr},
};

TEST_F(LivenessSweep, TheRunsThatFoundFaultsEnd) {
  for (const Found& f : found) {
    if (!f.open_fault) {
      expect_lives(f.plan);
      continue;
    }
    const RunResult r = fly(f.plan);
    std::printf("%s\n  open fault: %s\n", describe(r).c_str(), f.open_fault);
    EXPECT_FALSE(r.ok) << describe(r) << ": ends now; if \"" << f.open_fault
                       << "\" is mended, take the note off the run";
  }
}

// A run is its seed: the sweep's faults are reproduced from the line it prints.
TEST_F(LivenessSweep, TheSameSeedFliesTheSameRun) {
  for (Pilot pilot : {Pilot::HUNTER, Pilot::RANDOM_BYTES}) {
    const RunPlan plan{1, 2, pilot, 7};
    const RunResult a = fly(plan), b = fly(plan);
    EXPECT_EQ(a.frames, b.frames) << pilot_name(pilot);
    EXPECT_EQ(a.state_hash, b.state_hash) << pilot_name(pilot);
    EXPECT_EQ(a.strikes, b.strikes) << pilot_name(pilot);
  }
}

}  // namespace
