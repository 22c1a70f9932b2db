// Decimal rounding of values for dimension texts: through the decimal digits of the value,
// so that 2.675 rounded to hundredths is 2.68 as a person expects, although the nearest
// double lies just below it.
#pragma once

extern "C" {

// Rounds *value at the decimal place 10^power (power -2: hundredths, 0: units, 1: tens),
// half away from zero after the error distance has been added to it (when the error
// distance lies below the place; a negative value so moves towards zero). 1, or 0 (value
// unchanged) when the digit carry meets a character that is not a digit.
int qoCalRoundPow10(double* value, int power) noexcept;

}  // extern "C"

// Adds one to the last of count decimal digits, carrying to the left ('9' becomes '0').
// 1 done, also when the carry runs out of digits; 0 at a character that is not a digit.
int qoCalDigitCarry(int count, char* digits) noexcept;
// The value with 15 significant digits (below 1 in magnitude: cut after the 14th decimal), in
// fixed-point form without trailing zeros or a trailing '.', and no '-' before a lone zero.
// At most size - 1 characters and a terminator; 0 for no buffer or a size below 1, else 1.
int qoCalDoubleText(double value, char* out, int size) noexcept;
// Cuts *value after the given number of decimals of its text; a text without '.' leaves it
// unchanged. 0 for decimals below 1 or no value, else 1.
int qoCalTruncDecimals(double* value, int decimals) noexcept;
