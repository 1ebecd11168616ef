// Whether a value takes the unit: it does when it begins with a number other than zero.
#pragma once

#include <QStringView>

namespace quorvel::panel {

// Reads the number at the start of `value` by hand, the same in every locale: blanks (spaces, tabs) skipped, an
// optional sign, ASCII digits with at most one ".", then "e" or "E" with an optional sign only where digits
// follow. The number is non-zero when any digit before the exponent is; no digits there reads as zero, so
// "16", ".5" and "12px" take the unit, while "0", "auto", "infinite", "nan" and "0x10" do not.
bool startsWithNonZeroNumber(QStringView value);

} // namespace quorvel::panel
