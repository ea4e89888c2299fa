// Entry point of the Pendrix application.
#include "app/Startup.h"

int main(int argc, char** argv) {
    return RunPendrix(argc, argv);
}
