#include "contactsheet.h"

#include "shared/picturesize.h"

#include <QFont>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kGap = 4;
constexpr int kLargestThumbWidth = kPictureSize.width / 2; // thin lines stay visible
constexpr int kSheetWidth = 1200;
constexpr int kSmallestThumbWidth = 40;
constexpr int kLabelledThumbWidth = 120;
const QColor kBackground(48, 48, 48);

} // namespace

namespace {

// The written frame the i-th of `shown` thumbnails shows, of `frames`: the
// first and the last, and the rest evenly between, rounded.
int indexOfThumbnail(int i, int shown, int frames)
{
    if (shown <= 1)
        return 1;
    const long long span = 2LL * (shown - 1);
    return 1 + static_cast<int>((2LL * i * (frames - 1) + shown - 1) / span);
}

} // namespace

ContactSheet::ContactSheet(int frameCount, PixelSize frame)
    : m_frames(std::max(1, frameCount)), m_shown(std::min(m_frames, kMaxThumbnails))
{
    const int count = m_shown;
    m_columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int rows = (count + m_columns - 1) / m_columns;
    // A few frames show at half their size; many shrink to keep the sheet in bounds.
    const int width = std::clamp(kSheetWidth / m_columns, kSmallestThumbWidth, kLargestThumbWidth);
    m_thumb = QSize(width, width * frame.height / frame.width);
    m_sheet = QImage(kGap + m_columns * (m_thumb.width() + kGap),
                     kGap + rows * (m_thumb.height() + kGap), QImage::Format_RGB32);
    m_sheet.fill(kBackground);
}

bool ContactSheet::takes(int index) const
{
    if (index < 1 || index > m_frames)
        return false;
    // The thumbnail nearest below the index, and the next.
    const int near = static_cast<int>(static_cast<long long>(index - 1) * (m_shown - 1) / std::max(1, m_frames - 1));
    for (int i = near; i <= near + 1 && i < m_shown; ++i)
        if (indexOfThumbnail(i, m_shown, m_frames) == index)
            return true;
    return false;
}

void ContactSheet::add(const QImage& frame, int frameNumber)
{
    const int row = m_added / m_columns;
    const int column = m_added % m_columns;
    const QPoint at(kGap + column * (m_thumb.width() + kGap), kGap + row * (m_thumb.height() + kGap));
    if (at.y() + m_thumb.height() > m_sheet.height())
        return; // more frames than announced
    ++m_added;

    QPainter p(&m_sheet);
    p.drawImage(at, frame.scaled(m_thumb, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (m_thumb.width() >= kLabelledThumbWidth) {
        QFont font = p.font();
        font.setPixelSize(11);
        p.setFont(font);
        p.setPen(QColor(160, 160, 160));
        p.drawText(QRect(at + QPoint(4, 2), m_thumb - QSize(8, 4)), Qt::AlignLeft | Qt::AlignTop,
                   QString::number(frameNumber));
    }
}
