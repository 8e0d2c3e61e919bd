/*
 * Reads fields separated by commas or line ends from a stream and sorts them into empty, text,
 * number and number out of range. read() asks atEnd() first, skips leading blanks, collects
 * characters up to a separator and passes the trimmed text to ClassifyField. There a syntax check
 * comes before the conversion. m_text is cleared and refilled by each read that gets past the end
 * test.
 */
#include "io/fieldreader.h"

#include "io/decimaltext.h"

#include <charconv>
#include <istream>
#include <string_view>
#include <system_error>

namespace {

bool isBlank(int c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "5.", ".5" and "+1e-3" pass; ".", "1e" and "1.2.3" fail. So do "inf" and "nan", which therefore
// count as text although ParseDecimal would take them.
bool hasNumberSyntax(const std::string& s)
{
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::size_t digits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (isDigit(s[i])) {
            ++digits;
        } else if (s[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i])) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    return i == s.size();
}

} // namespace

Field ClassifyField(const std::string& text)
{
    if (text.empty())
        return {Field::Kind::Empty, 0.0};
    if (!hasNumberSyntax(text))
        return {Field::Kind::Text, 0.0};

    // from_chars takes no leading '+'.
    std::string_view number(text);
    if (number.front() == '+')
        number.remove_prefix(1);
    const Result<double> value = ParseDecimal(number);
    if (!value)
        return {value.refusal().kind() == Refused::DecimalOutOfRange ? Field::Kind::OutOfRange : Field::Kind::Text, 0.0};
    return {Field::Kind::Number, *value};
}

FieldReader::FieldReader(std::istream& in)
    : m_in(in)
{
    m_text.reserve(kMaxFieldLength);
}

Result<bool> FieldReader::atEnd()
{
    const bool end = m_in.peek() == std::char_traits<char>::eof();
    if (m_in.bad())
        return Refusal(Refused::FileCannotBeRead);
    return end;
}

Result<Field> FieldReader::read()
{
    const Result<bool> end = atEnd();
    if (!end)
        return end.refusal();
    if (*end)
        return Refusal(Refused::InputPastTheEnd);

    m_text.clear();
    std::size_t consumed = 0;
    // Skipped blanks count towards the limit too, so a long run of them cannot go on unbounded.
    const auto tooLong = [&] { return ++consumed > kMaxFieldLength; };

    int c = m_in.get();
    while (isBlank(c)) {
        if (tooLong())
            return Refusal(Refused::FieldTooLong);
        c = m_in.get();
    }
    while (c != std::char_traits<char>::eof() && c != ',' && c != '\r' && c != '\n') {
        if (tooLong())
            return Refusal(Refused::FieldTooLong);
        m_text.push_back(static_cast<char>(c));
        c = m_in.get();
    }
    if (m_in.bad())
        return Refusal(Refused::FileCannotBeRead);
    // Takes CRLF as one separator; otherwise the '\n' would read as an extra empty field.
    if (c == '\r' && m_in.peek() == '\n')
        m_in.get();
    // A field ended by the end of input leaves eofbit and failbit set. Clearing them keeps that
    // field a success, and the next atEnd() peeks afresh.
    m_in.clear(m_in.rdstate() & ~std::ios::failbit & ~std::ios::eofbit);

    while (!m_text.empty() && isBlank(static_cast<unsigned char>(m_text.back())))
        m_text.pop_back();
    return ClassifyField(m_text);
}
