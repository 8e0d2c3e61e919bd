/*
 * Moves the reading position of a stream over text in memory, and finds the line of a byte offset.
 */
#include "world/textview.h"

std::streambuf::pos_type TextViewBuffer::seekoff(off_type off, std::ios_base::seekdir dir,
                                                 std::ios_base::openmode which)
{
    if (!(which & std::ios_base::in))
        return pos_type(off_type(-1));
    const off_type size = egptr() - eback();
    off_type target = off;
    if (dir == std::ios_base::cur)
        target += gptr() - eback();
    else if (dir == std::ios_base::end)
        target += size;
    // The end itself is a valid target; a refused seek leaves the position unchanged.
    if (target < 0 || target > size)
        return pos_type(off_type(-1));
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
}

std::size_t LineAt(std::string_view text, std::size_t offset)
{
    std::size_t line = 1;
    const std::size_t end = offset < text.size() ? offset : text.size();
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n')
            ++line;
        else if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))
            ++line;
    }
    return line;
}
