// The program: starts the toolkit, runs Main inside the error trap, then the event loop.
#include "app/mdl_main.h"
#include "ui/toolkit.h"

int main(int argc, char** argv) {
    return ui::RunProgram(argc, argv, [] {
        MdlMain::WatchSessionEnd();
        MdlMain::Main();
    });
}
