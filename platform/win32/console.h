#pragma once
// A program of the window subsystem started from a console (cmd.exe, PowerShell) gets no
// standard streams: its --help, its --version and its messages would go nowhere.
namespace brizolan {

// The standard output and error the program was not given are taken from the console of
// the process that started it, where that has one; streams it was given (a file, a pipe)
// stay. Called first, before anything is written.
void UseParentConsole();

}  // namespace brizolan
