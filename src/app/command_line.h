// The game's command line: how it starts and where it saves.
#pragma once
#include <string>
#include <vector>

namespace q4 {

struct LaunchOptions {
  enum Screen { ASK, WINDOWED, FULL_SCREEN };
  Screen screen = ASK;   // ASK: the full-screen question at start
  int scale = 1;         // window size as a multiple of 640 x 480
  std::string save_dir;  // empty: the default save folder
  std::string language;  // empty: the saved choice, else the system's (--lang for one run)
};

struct CommandLine {
  enum Action { RUN, HELP, VERSION, BAD };
  Action action = RUN;
  LaunchOptions options;
  std::string error;  // BAD: what was wrong, for the message before the usage
};

CommandLine parse_command_line(const std::vector<std::string>& args);  // args without argv[0]
const char* game_usage();
const char* game_version();

// The program: options, then the game. 0 for --help and --version, 2 for a bad command line.
int game_main(int argc, char** argv);

}  // namespace q4
