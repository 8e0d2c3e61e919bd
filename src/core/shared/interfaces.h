#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The small interfaces through which the core talks to the window system.
// The Qt layer implements them; tests implement them with recorders.

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kYellow{255, 255, 0};

// One line in the picture's own pixel coordinates.
struct PictureLine {
    float x1, y1, x2, y2;
};

// Receives lines in the picture's own pixel coordinates (origin top left).
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void setForeColor(Rgb color) = 0;
    // Coordinates may lie far outside the picture; the sink clips them.
    virtual void drawLine(float x1, float y1, float x2, float y2) = 0;
    // Lines in order and in the current colour, the lines of one segment per
    // call: one call instead of a call per line is what keeps a frame cheap.
    virtual void drawLines(const PictureLine* lines, int count)
    {
        for (int i = 0; i < count; ++i)
            drawLine(lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2);
    }
};

// The drawing area: a persistent image that is shown on refresh.
class DrawingArea : public LineSink {
public:
    virtual void clear() = 0;   // to the background colour, black
    virtual void refresh() = 0; // show the image now
};

class TimerSwitch {
public:
    virtual ~TimerSwitch() = default;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool on) = 0;
};

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen path (UTF-8), or nothing when the user cancelled.
    virtual std::optional<std::string> chooseFile() = 0;
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // A modal message with an OK button, titled with the application title.
    virtual void showMessage(std::string_view text) = 0;
};

class ModeMenu {
public:
    virtual ~ModeMenu() = default;
    virtual void CheckModeMenu(std::int16_t index) = 0;
};
