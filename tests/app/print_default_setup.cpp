// Prints the setup file that a first start writes, for the window test to
// compare with what the program saved.
#include <iostream>

#include "station/setup_file.h"

int main() {
    std::cout << verevav::defaultSetupText();
    return 0;
}
