// Moving the hovered choice with the Up and Down keys.
#pragma once

// The choice hovered after a key move (-1 Up, 1 Down) from `hovered` (-1
// none: choice 0 is taken first) among `count` choices, of which present(i)
// tells which exist. Up wraps below 0 to count - 1 and never lands above
// index 2 on its first step; both directions step over absent choices. At most
// five steps are tried; when none lands on a present choice, or there are no
// choices, the hover stays as it was.
template <typename Present>
int MoveChoiceHover(int hovered, int move, int count, Present present) {
    if (move == 0 || count <= 0) return hovered;
    int index = hovered < 0 ? 0 : hovered;
    for (int step = 0; step < 5; ++step) {
        if (move < 0) {
            index = index - 1 < 0 ? count - 1 : index - 1;
            if (step == 0 && index >= 3) index = 2;
        } else {
            index = index + 1 >= count ? 0 : index + 1;
        }
        if (present(index)) return index;
    }
    return hovered;
}
