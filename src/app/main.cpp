#include <iostream>

int main()
{
    std::cout << "Kelvarion\n";
    return 0;
}
