// Reading the program's text files: whole lines of any length from a C
// stream or from the same bytes held in memory, and the numbers of a line
// taken one whitespace-separated word at a time in the C locale.
//
// Files come from outside (other machines, older versions, damage), so
// nothing read here is trusted: a line ending in CR LF reads as one ending
// in LF, a word converts only when the whole of it is a number of the asked
// type within its range, and non-finite values ("nan", "inf") never
// convert.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class CLineReader {
public:
    // Not owned: the caller opens and closes the stream.
    explicit CLineReader(std::FILE* file) : m_File(file) {}
    // The lines of text held in memory (a whole file read at once), read
    // exactly as the same bytes read from a stream. Not owned: the text
    // outlives the reader.
    explicit CLineReader(std::string_view text) : m_Text(text), m_InMemory(true) {}
    ~CLineReader();
    CLineReader(const CLineReader&) = delete;
    CLineReader& operator=(const CLineReader&) = delete;

    // Far longer than any line the program writes: a longer one is damage
    // (or a file of another kind), and it is never held whole.
    static constexpr size_t MaxLineLength = size_t(1) << 20;

    // The next line without its line end (LF, CR LF); false at the end of
    // the stream, and for a line longer than MaxLineLength (TooLong() then
    // tells, and the reader reads no further). A last line without a line
    // end is still a line.
    bool ReadLine(std::string& line);
    // The same, as a view that holds until the next read: of the text
    // itself when it is in memory, of a copy the reader keeps otherwise.
    bool ReadLine(std::string_view& line);
    // Passes over lines up to the first that begins with key and reads
    // that one: the same as ReadLine until a line begins with key, without
    // taking each line passed over on its own where the text is in memory.
    bool ReadLineStartingWith(std::string_view key, std::string_view& line);
    // Number of lines read so far (the line just read has this number; a
    // line too long has the next one).
    long LineNumber() const;
    bool TooLong() const { return m_TooLong; }
    // After a line too long: the reader stands at the line after it (the
    // long line is passed over whole, never held), and reading goes on.
    // False when the last read did not end at a line too long.
    bool PassOverLongLine();
    // Whether the last line read ended with a line end; a file cut short
    // ends inside its last line.
    bool LastLineEnded() const { return m_LastLineEnded; }

private:
    bool ReadLineInMemory(std::string_view& line);

    std::FILE* m_File = nullptr;
    std::string_view m_Text; // in memory: the text, and how far it is read
    size_t m_Pos = 0;
    bool m_InMemory = false;
    long m_LineNumber = 0; // from a stream
    // In memory the lines are counted when asked: those before m_CountedTo.
    mutable size_t m_CountedTo = 0;
    mutable long m_CountedLines = 0;
    bool m_TooLong = false;
    bool m_LastLineEnded = true;
    char* m_Buffer = nullptr; // one piece of a line, grown as needed
    std::string m_Line;       // the line of a view from a stream
    size_t m_Capacity = 0;
};

class CWordScanner {
public:
    explicit CWordScanner(std::string_view text) : m_Text(text) {}

    // Each takes the next word; false (and the value untouched) when there
    // is none or it is not such a number. A failed word is consumed all the
    // same, so a scan never stalls.
    bool NextInt(int& value);
    bool NextInt64(int64_t& value);
    bool NextDouble(double& value);
    // True when only blanks are left.
    bool AtEnd();

private:
    std::string_view NextWord();
    std::string_view m_Text;
    size_t m_Pos = 0;
};

namespace TextScan {
// Whole-word conversions, as CWordScanner does them.
bool ToInt64(std::string_view word, int64_t& value);
bool ToInt(std::string_view word, int& value);
bool ToDouble(std::string_view word, double& value);
} // namespace TextScan
