#pragma once

#include <cstddef>
#include <cstring>
#include <istream>
#include <streambuf>
#include <string>
#include <string_view>

// A stream over text already in memory, so that the stream readers read it
// where it lies instead of from a copy.
class TextViewBuffer : public std::streambuf {
public:
    explicit TextViewBuffer(std::string_view text)
    {
        char* first = const_cast<char*>(text.data()); // read only: nothing is put back
        setg(first, first, first + text.size());
    }

    // How far the reading has come, in bytes.
    std::size_t offset() const { return static_cast<std::size_t>(gptr() - eback()); }

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override
    {
        return seekoff(off_type(pos), std::ios_base::beg, which);
    }
};

class TextViewStream : public std::istream {
public:
    explicit TextViewStream(std::string_view text) : std::istream(nullptr), m_buffer(text)
    {
        rdbuf(&m_buffer);
    }
    std::size_t offset() const { return m_buffer.offset(); }

private:
    TextViewBuffer m_buffer;
};

// The number of the line (from 1) that holds the byte at offset: a line ends
// at CR LF, at a lone LF or at a lone CR.
std::size_t LineAt(std::string_view text, std::size_t offset);

// A word of the text between double quotes, as a refusal shows it. Appended
// piece by piece: GCC 12 takes "\"" + word + "\"" for an overlapping copy.
inline std::string QuotedWord(std::string_view word)
{
    std::string text(1, '"');
    text.append(word);
    text.push_back('"');
    return text;
}

// Where the line that starts at `from` ends: at its CR or LF, or at the end
// of the text. Two searches of the memory, not a comparison a byte.
inline std::size_t LineEndAt(std::string_view text, std::size_t from)
{
    const char* first = text.data() + from;
    const char* end = text.data() + text.size();
    const void* lf = std::memchr(first, '\n', static_cast<std::size_t>(end - first));
    const char* stop = lf ? static_cast<const char*>(lf) : end;
    const void* cr = std::memchr(first, '\r', static_cast<std::size_t>(stop - first));
    return static_cast<std::size_t>((cr ? static_cast<const char*>(cr) : stop) - text.data());
}
