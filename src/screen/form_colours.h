// The colours the data-entry forms use, chosen once from the kind of screen.
#pragma once
#include <array>

// Indices 5..8 and 3..4 are the three FormSetColours pairs the forms pass.
extern std::array<int, 9> FormColours;

// Picks the colour or the monochrome set; once the screen is known.
void ChooseFormColours();
