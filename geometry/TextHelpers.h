// Small stateless helpers on texts and numbers: fixed-decimal formatting for
// dialogs and printouts, rounding, zero-padded record numbers, the file type
// of an attachment, and the cleaning of texts read from dump files or typed
// into dialogs. Every number text is written in the C locale.
#pragma once

#include <string>

// The value in fixed-point notation from its 15 significant decimal digits:
// "3.50000000000000", "-0.0500000000000000". Magnitudes below 1e-12 give
// "0.000000000000", magnitudes from 1e19 upward (and non-finite values)
// give "TooBig!". The text is at most 29 characters long.
std::string FormatDouble(double value);

// FormatDouble cut (never rounded) to at most decimals digits after the
// point; with 0 decimals the point stays ("12.").
std::string DoubleToString(double value, int decimals);

// Rounds value in place to 0..6 decimals (any other count counts as 6),
// halves away from zero, and returns the scaled integer (2.25, 1 -> 23;
// the value becomes 23 / 10, exactly the double 2.3).
// Scaled values beyond the 32-bit range are clamped to it.
int RoundDouble(double& value, int decimals);

// The decimal digits of |value| with leading zeros to exactly width
// characters, or "E" when they need more.
std::string IntToPaddedString(int value, int width);

// The characters of text from index first to index last, both included and
// never beyond the end; empty when last < first, when first lies beyond the
// end or when an index is negative. A null text shows a message.
std::string GetString(const std::string& text, int first, int last);
std::string GetString(const char* text, int first, int last);

// Replaces buffer by its first token of the mode's class and returns the new
// length: mode 0 a number (digits, "*", "-", "."), mode 1 a word without
// digits (punctuation, blanks, letters), mode 2 punctuation, blanks, letters
// and digits. Any other mode, and a text of more than 1024 characters (after
// a message), leave the text unchanged.
int CleanString(int mode, std::string& buffer);

// The leading run of letters, digits, blanks and "_" of text, trailing
// blanks removed; at most the first 1023 characters are looked at.
std::string CleanName(const std::string& text);

// Removes every byte below the blank and every byte from 128 up (non-ASCII
// letters included), keeps at most 1023 characters and returns the length.
int RemoveControlChars(std::string& text);

// File type of an attachment from the three-letter extension of path.
// Image types answer 1 (type TIF 1, AWD 2, BMP 3, PCX 4, DCX 5, JPG 6,
// XIF 7, GIF 8, WIF 9); documents answer 0 (TXT 10, DOC 11, PDF 12);
// anything else, or a file that cannot be opened for reading, answers 0 with
// type 0. A line break at the end of a readable path is removed from it.
int GetFileType(std::string& path, int& type);
