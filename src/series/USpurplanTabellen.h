// The two constant tables of the analogue lane planner, by the number of lanes L (1..8).
#pragma once

namespace spurplan {

// The order in which the lane positions are passed: odd positions upwards, then even ones
// downwards. Zickzack(L, x) is the position at index x (1..L).
inline constexpr int kZickzack[9][9] = {
    {},
    {0, 1},
    {0, 1, 2},
    {0, 1, 3, 2},
    {0, 1, 3, 4, 2},
    {0, 1, 3, 5, 4, 2},
    {0, 1, 3, 5, 6, 4, 2},
    {0, 1, 3, 5, 7, 6, 4, 2},
    {0, 1, 3, 5, 7, 8, 6, 4, 2},
};

// The start index into Zickzack of driver k when there are no more drivers than lanes,
// alternately from the low and the high end.
inline constexpr int kVersatz[9][9] = {
    {},
    {0, 1},
    {0, 1, 2},
    {0, 1, 3, 2},
    {0, 1, 4, 2, 3},
    {0, 1, 5, 2, 4, 3},
    {0, 1, 6, 2, 5, 3, 4},
    {0, 1, 7, 2, 6, 3, 5, 4},
    {0, 1, 8, 2, 7, 3, 6, 4, 5},
};

inline constexpr int Zickzack(int spuren, int index)
{
    return kZickzack[spuren][index];
}

inline constexpr int Versatz(int spuren, int fahrer)
{
    return kVersatz[spuren][fahrer];
}

} // namespace spurplan
