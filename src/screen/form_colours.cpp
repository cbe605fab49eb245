/*
 * Holds the form colours, all zero until ChooseFormColours copies in one of two fixed sets by
 * screen kind.
 */
#include "screen/form_colours.h"

#include "screen/screen_writer.h"

std::array<int, 9> FormColours{};

namespace {

constexpr std::array<int, 9> kColourForms{14, 1, 1, 14, 4, 15, 1, 15, 1};
constexpr std::array<int, 9> kMonochromeForms{15, 7, 0, 0, 7, 0, 7, 15, 0};

}  // namespace

void ChooseFormColours() { FormColours = IsColourScreen() ? kColourForms : kMonochromeForms; }
