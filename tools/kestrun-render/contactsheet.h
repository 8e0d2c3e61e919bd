#pragma once

#include <QImage>

// Thumbnails of the written frames in rows, left to right, each labelled
// with its frame number. The grid is laid out for the number of frames
// given at the start, so that a long flight never holds its frames.
class ContactSheet {
public:
    explicit ContactSheet(int frameCount);

    void add(const QImage& frame, int frameNumber);
    const QImage& image() const { return m_sheet; }

    int columns() const { return m_columns; }
    QSize thumbnailSize() const { return m_thumb; }

private:
    int m_columns = 1;
    QSize m_thumb;
    int m_added = 0;
    QImage m_sheet;
};
