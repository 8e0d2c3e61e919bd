#pragma once

#include "pictureimage.h"

#include <QFrame>

// The drawing area widget: a sunken frame around a PictureImage. What is
// drawn shows at refresh() and stays on screen between refreshes.
class PictureBox : public QFrame, public DrawingArea {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setForeColor(Rgb color) override;
    void drawLine(float x1, float y1, float x2, float y2) override;
    void drawLines(const PictureLine* lines, int count) override;
    void clear() override;
    void refresh() override;

    const PictureImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    PictureImage m_picture;
};
