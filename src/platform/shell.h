// Ending the program from anywhere (Esc, a closed window, the exit item).
#pragma once
#include <functional>

namespace q4 {

// Shuts the platform down and ends the program with the status. Tests replace the final exit
// with a handler of their own (which must not return normally, e.g. it throws).
[[noreturn]] void exit_program(int status);
void set_exit_handler(std::function<void(int)> handler);

}  // namespace q4
