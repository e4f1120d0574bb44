#include <cstdio>

int main() {
    std::fputs("soravintheque: the calendar is not built yet\n", stderr);
    return 1;
}
