/*
 * Hands the command line straight to q4::game_main and returns its status.
 */
#include "app/command_line.h"

int main(int argc, char** argv) { return q4::game_main(argc, argv); }
