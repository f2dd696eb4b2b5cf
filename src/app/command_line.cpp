/*
 * Turns the argument list into a CommandLine, which holds an action and the launch options, or an
 * error text. game_main then prints help, the version or the error, or passes the options to
 * run_game. Options take a value either as --name=value or as --name value. Parsing stops at the
 * first help, version or error, so arguments after it are never looked at.
 */
#include "app/command_line.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "app/game.h"

#ifndef Q4_VERSION
#define Q4_VERSION "1.04"
#endif

namespace q4 {

namespace {
// The --scale error message spells out 8, so it must change along with this value.
constexpr int kMaxScale = 8;  // 5120 x 3840 is already beyond any display

// Only plain digits pass, so a sign or spaces fail, and nine digits at most keeps atoi inside int
// range. For example, "08" gives 8, while "9" fails the 1 to 8 range and leaves out untouched.
bool whole_number(const std::string& text, int low, int high, int& out) {
  if (text.empty() || text.size() > 9) return false;
  for (char ch : text)
    if (ch < '0' || ch > '9') return false;
  int v = std::atoi(text.c_str());
  if (v < low || v > high) return false;
  out = v;
  return true;
}

// Two or three lower-case letters, with a region after '_' as a catalogue may have (pt_BR).
bool language_code(const std::string& text) {
  // Counts the leading lower-case letters. For "pt_BR", i is 2, then '_' and a size of 5 (i + 3)
  // match, and "BR" is upper case, so it passes; "e", "engl" and "en-US" fail.
  size_t i = 0;
  while (i < text.size() && text[i] >= 'a' && text[i] <= 'z') ++i;
  if (i < 2 || i > 3) return false;
  if (i == text.size()) return true;
  if (text[i] != '_' || text.size() != i + 3) return false;
  return std::isupper((unsigned char)text[i + 1]) && std::isupper((unsigned char)text[i + 2]);
}
}  // namespace

const char* game_usage() {
  return "usage: quorvan4 [OPTION]...\n"
         "A vertically scrolling shoot-'em-up.\n"
         "\n"
         "  --windowed      start in a window (no question asked)\n"
         "  --fullscreen    start full screen (no question asked)\n"
         "  --scale N       window size N x 640x480, N from 1 to 8 (default 1)\n"
         "  --save-dir DIR  keep settings, replays, rankings and screenshots in DIR\n"
         "                  (default: $XDG_DATA_HOME/quorvan4, or the save folder beside\n"
         "                  the program in the portable game folder)\n"
         "  --lang LANG     play in LANG for this run: ja (Japanese) or en (English);\n"
         "                  without it the language chosen in the config menu, or at\n"
         "                  first the system's (LC_ALL, LC_MESSAGES, LANG)\n"
         "  --help          show this help and exit\n"
         "  --version       show the version and exit\n"
         "\n"
         "Without --windowed or --fullscreen the game asks at start.\n";
}

const char* game_version() { return "quorvan4 " Q4_VERSION; }

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine cl;
  // Marks the result BAD and returns a copy of it, so each error case can read return bad(...).
  auto bad = [&](std::string why) {
    cl.action = CommandLine::BAD;
    cl.error = std::move(why);
    return cl;
  };
  // The same screen flag may be repeated; only mixing --windowed with --fullscreen is refused.
  bool screen_given = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    std::string value;
    bool inline_value = false;
    // --name=value is the same as --name value.
    if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      size_t eq = a.find('=');
      if (eq != std::string::npos) {
        value = a.substr(eq + 1);
        a = a.substr(0, eq);
        inline_value = true;
      }
    }
    const bool takes_value = a == "--scale" || a == "--save-dir" || a == "--lang";
    // This check runs before dispatch, so "--help=x" is refused rather than showing help.
    if (inline_value && !takes_value) return bad("option " + a + " takes no value");
    if (takes_value && !inline_value) {
      if (i + 1 >= args.size()) return bad("option " + a + " needs a value");
      // The next argument is taken even if it starts with '-': "--save-dir --help" sets the folder
      // to "--help".
      value = args[++i];
    }
    if (a == "--help" || a == "-h") {
      cl.action = CommandLine::HELP;
      return cl;
    } else if (a == "--version") {
      cl.action = CommandLine::VERSION;
      return cl;
    } else if (a == "--windowed" || a == "--fullscreen") {
      auto want = a == "--windowed" ? LaunchOptions::WINDOWED : LaunchOptions::FULL_SCREEN;
      if (screen_given && cl.options.screen != want)
        return bad("--windowed and --fullscreen exclude each other");
      cl.options.screen = want;
      screen_given = true;
    } else if (a == "--scale") {
      // A repeated option overwrites the earlier one, so "--scale 2 --scale 3" gives 3.
      if (!whole_number(value, 1, kMaxScale, cl.options.scale))
        return bad("--scale wants a whole number from 1 to 8, not '" + value + "'");
    } else if (a == "--save-dir") {
      if (value.empty()) return bad("--save-dir wants a folder");
      cl.options.save_dir = value;
    } else if (a == "--lang") {
      if (!language_code(value)) return bad("--lang wants a language such as ja or en, not '" + value + "'");
      cl.options.language = value;
    } else if (!a.empty() && a[0] == '-') {
      return bad("unknown option " + a);
    } else {
      return bad("unexpected argument '" + a + "'");
    }
  }
  return cl;
}

int game_main(int argc, char** argv) {
  // Skips the program name when there is one; with argc 0 the range is empty.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  CommandLine cl = parse_command_line(args);
  switch (cl.action) {
    case CommandLine::HELP:
      std::fputs(game_usage(), stdout);
      return 0;
    case CommandLine::VERSION:
      std::printf("%s\n", game_version());
      return 0;
    case CommandLine::BAD:
      std::fprintf(stderr, "quorvan4: %s\n%s", cl.error.c_str(), game_usage());
      return 2;
    case CommandLine::RUN:
      break;
  }
  // The game's own result becomes the exit status.
  return run_game(cl.options);
}

}  // namespace q4
