// Zyndrax: the program entry. The game takes no arguments and reads its data
// from the data folder of the working directory.
#include "program.h"

int main() {
    return runGame();
}
