// Whether a value takes the unit: it does when it begins with a number (other than zero, for a length) and ends with a
// number.
#pragma once

#include "catalog/Catalog.h"

#include <QStringView>

namespace quorvel::panel {

// Reads the number at the start of `value` by hand, the same in every locale: blanks (spaces, tabs) skipped, an
// optional sign, then ASCII digits with at most one ".". The number is non-zero when any of those digits is; no
// digits there reads as zero. An exponent ("e" or "E", a sign, digits) may follow, but it is never read: it scales
// the number without ever making a non-zero number zero or a zero one non-zero, so "1e3" and "2E-4em" take the
// unit and "0e5" does not. So "16", ".5" and "12px" take the unit, while "0", "auto", "infinite", "nan" and
// "0x10" do not.
bool startsWithNonZeroNumber(QStringView value);

// The unit box's unit goes after a value that begins with a number other than zero and whose last character
// before any trailing blanks is a digit or a point: "16" and "10 20" take it, while a value that already ends
// with a unit of its own ("12px", "30%", "1.5in", "10px auto") is written as typed, not as "12pxpx".
bool takesUnit(QStringView value);

// takesUnit for the units of `units`. Zero without a unit is a length only: "margin: 0" is a value, while
// "transition-duration: 0" and "rotate: 0" are dropped, so a time or an angle that begins with any number and
// ends with a digit or a point takes the unit, zero included ("0s", "0deg").
bool takesUnit(QStringView value, catalog::Units units);

} // namespace quorvel::panel
