#include "app/game.h"

int main() { return q4::run_game(); }
