#pragma once

#include "rasterpicture.h"

#include <QFrame>
#include <QImage>

// The drawing area widget: a sunken frame around the program's raster
// picture, drawn at the screen's density. What is drawn shows at refresh()
// and stays on screen between refreshes.
class PictureBox : public QFrame, public DrawingArea {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setForeColor(Rgb color) override;
    void drawLine(float x1, float y1, float x2, float y2) override;
    void drawLines(const PictureLine* lines, int count) override;
    void clear() override;
    void refresh() override;

    const RasterPicture& picture() const { return m_picture; }
    // The picture's pixels with every line drawn so far, without a copy:
    // valid until the next line is drawn.
    QImage image() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    RasterPicture m_picture;
};
