// The ferrox program. The board around the processor is not wired up yet, so for now the program
// says so and ends.
#include <cstdio>

int main() {
    std::puts("ferrox: the processor core is built; the board and its monitor come next.");
    return 0;
}
