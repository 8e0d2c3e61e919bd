#pragma once

#include "io/result.h"

#include <cstddef>
#include <iosfwd>
#include <string>

struct Field {
    // OutOfRange: written as a number, but beyond a double's range (1e400).
    enum class Kind { Empty, Number, Text, OutOfRange };
    Kind kind = Kind::Empty;
    double value = 0.0; // the number; 0 for an empty field, text and a number out of range

    bool isNumeric() const { return kind == Kind::Empty || kind == Kind::Number; }
};

// Reads a text file as a sequence of fields, without regard to lines. A field
// ends at a comma or at a line end (CR LF, or a lone LF or CR), and that
// separator is consumed with it; blanks before a field are skipped, blanks
// after it are ignored. An empty field is numeric with the value 0.
class FieldReader {
public:
    static constexpr std::size_t kMaxFieldLength = 4096;

    explicit FieldReader(std::istream& in);

    // True when no byte is left; refused when the stream fails.
    Result<bool> atEnd();

    // Refused when nothing is left, the stream fails, or the field is longer
    // than any sane number (which also ends endless input).
    Result<Field> read();

private:
    std::istream& m_in;
    std::string m_text; // reused so that a read allocates nothing in steady state
};

// Classifies one field's text: an optional sign, digits with at most one
// decimal point, an optional exponent. A number outside the double range is
// out of range, not a number.
Field ClassifyField(const std::string& text);
