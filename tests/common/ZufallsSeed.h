// The seed of a test over generated cases: a fixed one by default, so every run checks the same
// cases; the environment variable names another one, or "zufall" for a new one (for a search).
// The seed is printed, and a failing case names it with its number.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string_view>

inline std::uint64_t ZufallsSeed(const char* variable, std::uint64_t standard = 1)
{
    std::uint64_t seed = standard;
    if (const char* s = std::getenv(variable))
        seed = std::string_view(s) == "zufall" ? std::uint64_t(std::random_device{}())
                                               : std::strtoull(s, nullptr, 10);
    std::cout << "[ seed     ] " << variable << '=' << seed << std::endl;
    return seed;
}

// The number of generated cases: `standard`, or what the variable says.
inline int ZufallsFaelle(const char* variable, int standard)
{
    if (const char* s = std::getenv(variable))
        return std::max(1, std::atoi(s));
    return standard;
}
