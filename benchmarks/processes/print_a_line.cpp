// The peer of the host's start: a C++ program that only prints a line.

#include <iostream>

int main() { std::cout << "hello" << std::endl; }
