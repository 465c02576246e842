// A number of the playground's state as JSON text, to a ten-thousandth: of a
// pixel, or of a colour's full strength, finer than any painter can show. The
// state is written in every frame the page paints, and printf took most of its
// time; this writes the digits straight into the reply. Trailing zeros go ("0.5",
// "-90"); a value of a trillion or more is written in full with nine digits, and
// one that is not finite as null, since JSON has no word for it.
#pragma once

#include <string>

namespace web {

void AppendJsonNumber(std::string& out, double value);

} // namespace web
