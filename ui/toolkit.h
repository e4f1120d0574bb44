// Starting the toolkit and running the program: the application object, the Japanese font
// substitutions, the default message box and beep, the event pump of the library, and the
// event loop. Nothing is built before StartToolkit runs.
#pragma once

#include <functional>

namespace ui {

// Creates the application object and installs the toolkit's services. Call once; argc and argv
// must outlive the program.
void StartToolkit(int& argc, char** argv);
bool ToolkitStarted();

// Starts the toolkit, runs startUp inside the error trap, then runs the event loop while any
// form is loaded, and ends the toolkit. Returns the exit code.
int RunProgram(int& argc, char** argv, const std::function<void()>& startUp);

// The end of the toolkit, before the process ends: what the toolkit still has to deliver
// (a form's peer whose deletion was deferred, say) is delivered now, while the windowing
// system is there. Left pending, Qt would deliver it from the process's exit routines, after
// its windowing system is gone. RunProgram calls it; a program that starts the toolkit itself
// calls it last.
void EndToolkit();

// The display going away ends the process: Qt's X and Wayland platforms, on finding their
// connection broken, say so in a warning and exit. lastWords runs at that warning, on the main
// thread and once, with every window still there but message boxes written to the standard error
// instead of shown; then the process ends with status 1, as Qt would end it, without tearing
// anything down. Call it once the toolkit has started; a later call replaces lastWords.
void WhenDisplayLost(std::function<void()> lastWords);

} // namespace ui
