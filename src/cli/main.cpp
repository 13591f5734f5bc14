#include "cli/invocation.h"

int main(int argc, char** argv, char** envp) { return vorel_main(argc, argv, envp); }
