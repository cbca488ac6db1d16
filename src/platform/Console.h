#pragma once

// Where --help and --version can print for a user who started the program from a console.
// A Windows program with a window has no console of its own: it writes to the output it
// was handed (a pipe or a file), else to the console of the program that started it. False
// when there is neither, as when it was started from the desktop; elsewhere always true.
bool ConnectToStartingConsole();
