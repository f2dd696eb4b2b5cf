/*
 * Tests command-line parsing in two ways. The first test runs parse_command_line directly over a
 * table of argument lists. The second starts the built game, the replay checker and the ranking
 * server through a shell and checks exit status, standard output and standard error separately.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "test_support.h"

using namespace q4;

namespace {
using Args = std::vector<std::string>;
using Screen = LaunchOptions::Screen;
constexpr auto RUN = CommandLine::RUN, HELP = CommandLine::HELP, VERSION = CommandLine::VERSION,
               BAD = CommandLine::BAD;
}  // namespace

// The table shows what decides the result. An option repeated with the same value is fine, but two
// screen options clash. Scale must be a whole number from 1 to 8. --help after known options wins
// even before a later unknown one, while an unknown option met before --help makes the line BAD.
TEST(CommandLineTest, OptionsAndTheirMistakes) {
  struct Case {
    Args args;
    CommandLine::Action action;
    Screen screen;
    int scale;
    const char* save_dir;
  } cases[] = {
      {{}, RUN, LaunchOptions::ASK, 1, ""},
      {{"--windowed"}, RUN, LaunchOptions::WINDOWED, 1, ""},
      {{"--fullscreen"}, RUN, LaunchOptions::FULL_SCREEN, 1, ""},
      {{"--windowed", "--windowed"}, RUN, LaunchOptions::WINDOWED, 1, ""},
      {{"--windowed", "--fullscreen"}, BAD, LaunchOptions::ASK, 1, ""},
      {{"--scale", "2"}, RUN, LaunchOptions::ASK, 2, ""},
      {{"--scale=3", "--windowed"}, RUN, LaunchOptions::WINDOWED, 3, ""},
      {{"--scale", "8"}, RUN, LaunchOptions::ASK, 8, ""},
      {{"--scale", "0"}, BAD, LaunchOptions::ASK, 1, ""},
      {{"--scale", "9"}, BAD, LaunchOptions::ASK, 1, ""},
      {{"--scale", "1.5"}, BAD, LaunchOptions::ASK, 1, ""},
      {{"--scale", "-2"}, BAD, LaunchOptions::ASK, 1, ""},
      {{"--scale", "2x"}, BAD, LaunchOptions::ASK, 1, ""},
      {{"--scale", ""}, BAD, LaunchOptions::ASK, 1, ""},
      {{"--scale"}, BAD, LaunchOptions::ASK, 1, ""},
      {{"--scale", "99999999999999"}, BAD, LaunchOptions::ASK, 1, ""},
      {{"--save-dir", "saves"}, RUN, LaunchOptions::ASK, 1, "saves"},
      {{"--save-dir=/tmp/q4 saves"}, RUN, LaunchOptions::ASK, 1, "/tmp/q4 saves"},
      // A value that looks like an option is still the value.
      {{"--save-dir", "--windowed"}, RUN, LaunchOptions::ASK, 1, "--windowed"},
      {{"--save-dir"}, BAD, LaunchOptions::ASK, 1, ""},
      {{"--save-dir="}, BAD, LaunchOptions::ASK, 1, ""},
      {{"--help"}, HELP, LaunchOptions::ASK, 1, ""},
      {{"-h"}, HELP, LaunchOptions::ASK, 1, ""},
      {{"--windowed", "--help", "--bogus"}, HELP, LaunchOptions::WINDOWED, 1, ""},
      {{"--version"}, VERSION, LaunchOptions::ASK, 1, ""},
      {{"--bogus"}, BAD, LaunchOptions::ASK, 1, ""},
      {{"--bogus", "--help"}, BAD, LaunchOptions::ASK, 1, ""},
      {{"-w"}, BAD, LaunchOptions::ASK, 1, ""},
      {{"--windowed=yes"}, BAD, LaunchOptions::ASK, 1, ""},
      {{"--"}, BAD, LaunchOptions::ASK, 1, ""},
      {{"game.dat"}, BAD, LaunchOptions::ASK, 1, ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += "[" + a + "] ";
    CommandLine cl = parse_command_line(c.args);
    EXPECT_EQ(cl.action, c.action) << shown;
    // An error message is present exactly when the action is BAD, in both directions.
    EXPECT_EQ(cl.action == BAD, !cl.error.empty()) << shown;
    // For BAD lines the screen, scale and save-dir columns are not compared, so their values there
    // are never checked.
    if (cl.action == BAD) continue;
    EXPECT_EQ(cl.options.screen, c.screen) << shown;
    EXPECT_EQ(cl.options.scale, c.scale) << shown;
    EXPECT_EQ(cl.options.save_dir, c.save_dir) << shown;
  }
}

// The real programs: what goes where, and the exit status, without starting anything.
TEST(CommandLineTest, ProgramsPrintAndExitAlike) {
  const std::string game = std::string(Q4_GAME_DIR) + "/quorvan4";
  const std::string checker = std::string(Q4_GAME_DIR) + "/quorvan4-replay";
  // The server path comes from the build as a whole path, unlike the two programs joined to the
  // game folder.
  const std::string server = Q4_RANKING_SERVER;
  struct Case {
    std::string program;
    const char* args;
    int status;
    const char* out;  // in standard output ("" = nothing there)
    const char* err;  // in standard error ("" = nothing there)
  } cases[] = {
      {game, "--help", 0, "--save-dir DIR", ""},
      {game, "--version", 0, "quorvan4 1.04\n", ""},
      {game, "--frobnicate", 2, "", "unknown option --frobnicate"},
      {game, "--scale 0", 2, "", "usage: quorvan4"},
      {game, "--windowed --fullscreen", 2, "", "exclude each other"},
      {checker, "--help", 0, "usage: quorvan4-replay", ""},
      {checker, "--version", 0, "quorvan4-replay 1.04\n", ""},
      {checker, "--frobnicate x.dat", 2, "", "usage: quorvan4-replay"},
      {server, "--help", 0, "usage: quorvan4-ranking-server", ""},
      {server, "--version", 0, "quorvan4-ranking-server 1.04\n", ""},
      {server, "--frobnicate", 2, "", "usage: quorvan4-ranking-server"},
  };
  for (const Case& c : cases) {
    const std::string what = c.program + " " + c.args;
    int status = -1;
    // Runs from /tmp with standard error thrown away, so only standard output is captured; status
    // receives the exit status.
    std::string out = q4test::run_command("cd /tmp && " + what + " 2>/dev/null", &status);
    EXPECT_EQ(status, c.status) << what;
    // An empty expectation means the stream must be wholly empty, otherwise the text need only
    // appear somewhere in it.
    if (*c.out) EXPECT_NE(out.find(c.out), std::string::npos) << what << ": " << out;
    else EXPECT_EQ(out, "") << what;
    // The redirections apply left to right. Standard error first goes where standard output
    // points, then standard output is sent to /dev/null, so only the error text is captured.
    std::string err = q4test::run_command("cd /tmp && " + what + " 2>&1 >/dev/null", &status);
    if (*c.err) EXPECT_NE(err.find(c.err), std::string::npos) << what << ": " << err;
    else EXPECT_EQ(err, "") << what;
  }
}
