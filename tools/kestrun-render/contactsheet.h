#pragma once

#include "shared/picturesize.h"

#include <QImage>

// Thumbnails of the written frames in rows, left to right, each labelled
// with its frame number. The grid is laid out for the number of frames
// given at the start, so that a long flight never holds its frames; of a
// flight longer than kMaxThumbnails frames it shows that many, evenly
// spaced from the first frame to the last.
class ContactSheet {
public:
    static constexpr int kMaxThumbnails = 100; // ten rows of ten, each large enough to be labelled

    // frame: the size of a frame, whose shape the thumbnails keep.
    explicit ContactSheet(int frameCount, PixelSize frame = kPictureSize);

    // Whether the index-th written frame (1 to frameCount) has a thumbnail.
    bool takes(int index) const;
    // The frames it takes, in order.
    void add(const QImage& frame, int frameNumber);
    const QImage& image() const { return m_sheet; }

    int columns() const { return m_columns; }
    QSize thumbnailSize() const { return m_thumb; }

private:
    int m_frames = 1;
    int m_shown = 1;
    int m_columns = 1;
    QSize m_thumb;
    int m_added = 0;
    QImage m_sheet;
};
