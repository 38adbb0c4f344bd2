#include "platform/app.h"
#include "player/lifecycle.h"

int main(int argc, char** argv) { return plat::runProgram(argc, argv, sonavelMain, prepareProgram); }
