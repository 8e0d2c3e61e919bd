/*
 * Turns the text of a flight into checked commands and works out the traveller's state at a given
 * own time. ReadFlightPathFile loads the bytes and hands them to ReadFlightPath, which cuts lines
 * into words and lets commandOf check them; the first refusal ends the reading. PathFlight's
 * constructor flies the commands in order and stores the moment at each start. at() copies the
 * stored moment it needs and flies only the remainder, through the same fly() as the constructor.
 */
#include "flight/flightpath.h"

#include "io/decimaltext.h"
#include "io/paths.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string lower(std::string_view word)
{
    std::string out(word);
    // Where char is signed, bytes above 127 are negative, and tolower is undefined for those;
    // hence the cast to unsigned char.
    for (char& ch : out)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// The words are views into the caller's text and last only as long as it does. Counting '\r' as a
// blank lets CRLF lines read like LF ones.
std::vector<std::string_view> wordsOf(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r')
            ++j;
        // Trailing blanks leave j equal to i, and no empty word is added.
        if (j > i)
            words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// What a command's number is, by the refusals that name it.
struct NumberKinds {
    Refused notANumber;
    Refused notWithin;
};
constexpr NumberKinds kSeconds{Refused::PathSecondsNotANumber, Refused::PathSecondsNotWithin};
constexpr NumberKinds kAcceleration{Refused::PathAccelerationNotANumber, Refused::PathAccelerationNotWithin};
constexpr NumberKinds kYaw{Refused::PathYawNotANumber, Refused::PathYawNotWithin};
constexpr NumberKinds kPitch{Refused::PathPitchNotANumber, Refused::PathPitchNotWithin};

// A number within [low, high], or the reason it is not one.
Result<double> numberIn(std::string_view word, NumberKinds what, double low, double high)
{
    const Result<double> v = ParseDecimal(word);
    // ParseDecimal accepts "inf" and "nan", so finiteness has to be tested here.
    if (!v || !std::isfinite(*v))
        return Refusal(what.notANumber, {std::string(word)});
    if (!(*v >= low && *v <= high))
        return Refusal(what.notWithin, {std::string(word), ShortestDecimal(low), ShortestDecimal(high)});
    return *v;
}

Result<PathCommand> commandOf(const std::vector<std::string_view>& words)
{
    const std::string name = lower(words[0]);
    PathCommand c;
    // Counts the command word itself: "thrust 5 1" has three words.
    std::size_t wanted = 0;
    if (name == "thrust") {
        c.kind = PathCommand::Kind::Thrust;
        wanted = 3;
    } else if (name == "turn") {
        c.kind = PathCommand::Kind::Turn;
        wanted = 4;
    } else if (name == "coast") {
        c.kind = PathCommand::Kind::Coast;
        wanted = 2;
    } else if (name == "brake") {
        c.kind = PathCommand::Kind::Brake;
        wanted = 3;
    } else {
        return Refusal(Refused::PathNoSuchCommand, {std::string(words[0])});
    }
    if (words.size() != wanted) {
        // Indexed by Kind, so the order must follow the enum: Thrust, Turn, Coast, Brake.
        static const char* const kForms[] = {"thrust SECONDS A", "turn SECONDS YAW PITCH",
                                             "coast SECONDS", "brake SECONDS A"};
        return Refusal(Refused::PathCommandNeeds, {kForms[static_cast<int>(c.kind)]});
    }
    const Result<double> seconds = numberIn(words[1], kSeconds, 0.0, kPathMostSeconds);
    if (!seconds)
        return seconds.refusal();
    c.seconds = *seconds;
    if (c.kind == PathCommand::Kind::Thrust || c.kind == PathCommand::Kind::Brake) {
        // A thrust may go down to -100, meaning backwards; a brake already opposes the motion, so
        // its range starts at 0.
        const double low = c.kind == PathCommand::Kind::Thrust ? -kPathMostAcceleration : 0.0;
        const Result<double> a = numberIn(words[2], kAcceleration, low, kPathMostAcceleration);
        if (!a)
            return a.refusal();
        c.acceleration = *a;
    } else if (c.kind == PathCommand::Kind::Turn) {
        const Result<double> yaw = numberIn(words[2], kYaw, -kPathMostTurnDeg, kPathMostTurnDeg);
        if (!yaw)
            return yaw.refusal();
        const Result<double> pitch =
            numberIn(words[3], kPitch, -kPathMostTurnDeg, kPathMostTurnDeg);
        if (!pitch)
            return pitch.refusal();
        c.yawDeg = *yaw;
        c.pitchDeg = *pitch;
    }
    return c;
}

} // namespace

double FlightPath::seconds() const
{
    double total = 0.0;
    for (const PathCommand& c : commands)
        total += c.seconds;
    return total;
}

Result<FlightPath> ReadFlightPath(std::string_view text)
{
    FlightPath path;
    double total = 0.0;
    int number = 0;
    while (!text.empty() || number == 0) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a '\n' this was the last line, and the emptied text ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const auto onLine = [number](const Refusal& why) { return why.placed(Refused::AtLine, {std::to_string(number)}); };
        // Tested before the comment is cut off, so a zero byte after '#' is refused as well.
        if (line.find('\0') != std::string_view::npos)
            return onLine(Refusal(Refused::PathZeroByte));
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const std::vector<std::string_view> words = wordsOf(line);
        if (words.empty()) {
            if (text.empty())
                break;
            continue;
        }
        const Result<PathCommand> command = commandOf(words);
        if (!command)
            return onLine(command.refusal());
        // Each command passed its own limit, but the sum has to keep it too: two of 20000 seconds
        // reach 40000, above 36000, and the second one's line is named.
        total += command->seconds;
        if (total > kPathMostSeconds)
            return onLine(Refusal(Refused::PathTooLong, {ShortestDecimal(kPathMostSeconds)}));
        if (path.commands.size() == kPathMostCommands)
            return onLine(Refusal(Refused::PathTooManyCommands, {std::to_string(kPathMostCommands)}));
        path.commands.push_back(*command);
    }
    if (path.commands.empty())
        return Refusal(Refused::PathNoCommand);
    return path;
}

Result<FlightPath> ReadFlightPathFile(const std::string& path)
{
    const auto file = PathFromUtf8(path);
    std::ifstream in;
    if (const Status opened = OpenOrdinaryFile(file, in); !opened)
        return opened.refusal();
    // Asks for one byte more than the limit, so a file that is too large shows itself by filling
    // the buffer. A shorter file sets failbit at its end, which is why only bad() counts as a
    // failure and gcount() gives the true length.
    std::string text(kPathMostBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad())
        return Refusal(Refused::CannotReadFile);
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kPathMostBytes)
        return Refusal(Refused::FileLargerThan, {std::to_string(kPathMostBytes / (1024 * 1024)) + " MB"});
    return ReadFlightPath(text);
}

PathFlight::PathFlight(const FlightPath& path, const Traveller& start, const CameraView& view,
                       double c)
    : m_path(path), m_c(c)
{
    Moment m{start, view, true};
    double t = 0.0;
    for (const PathCommand& command : m_path.commands) {
        // Stored before the command is flown, so leg i holds the moment at which command i starts.
        // Commands of 10 and 5 seconds give legs at 0, 10 and, after the loop, 15.
        m_legs.push_back({t, m});
        fly(m, command, command.seconds, c);
        t += command.seconds;
    }
    m_legs.push_back({t, m});
}

// Advances m by `seconds` of the command, which may be just a part of it: the constructor passes
// the full length, at() the time since the leg's start.
void PathFlight::fly(Moment& m, const PathCommand& command, double seconds, double c)
{
    if (command.kind == PathCommand::Kind::Turn) {
        // A turn of no time turns the view at once.
        const double share = command.seconds > 0.0 ? seconds / command.seconds : 1.0;
        // A yaw of 90 degrees over 10 seconds, flown for 4, adds 36.
        m.view.yawDeg += command.yawDeg * share;
        m.view.pitchDeg += command.pitchDeg * share;
        m.view = NormalisedView(m.view);
        m.straight = m.straight && command.yawDeg == 0.0 && command.pitchDeg == 0.0;
    }
    // Must come after the turn above, since a turn of zero seconds still changes the view.
    if (!(seconds > 0.0))
        return;
    Thrust thrust;
    switch (command.kind) {
    case PathCommand::Kind::Thrust: {
        const Camera camera(m.view, 600, 360);
        const Vec3 look = camera.directionAt(camera.centreX(), camera.centreY());
        // Fly raises a negative acceleration to 0, so the sign moves into the direction: -2
        // becomes 2 along the reversed look.
        thrust = {std::abs(command.acceleration), (command.acceleration < 0.0 ? -1.0 : 1.0) * look};
        m.straight = m.straight && command.acceleration == 0.0;
        break;
    }
    case PathCommand::Kind::Brake:
        thrust = {command.acceleration, {}, true};
        // Braking at rest changes no motion, so the flight stays straight.
        m.straight = m.straight && (command.acceleration == 0.0 || m.traveller.rapidity == 0.0);
        break;
    case PathCommand::Kind::Turn:
    case PathCommand::Kind::Coast:
        break;
    }
    Fly(m.traveller, thrust, seconds, c);
}

PathFlight::Moment PathFlight::at(double ownSeconds) const
{
    // The last leg whose start is not after the moment.
    auto leg = std::upper_bound(m_legs.begin(), m_legs.end(), ownSeconds,
                                [](double t, const Leg& l) { return t < l.start; });
    // Steps back from the first leg that starts later to the one under way. Of several legs with
    // the same start the last is taken, so a zero-second turn at that time is already in its
    // moment.
    if (leg != m_legs.begin())
        --leg;
    const std::size_t index = static_cast<std::size_t>(leg - m_legs.begin());
    Moment m = leg->moment;
    const double within = ownSeconds - leg->start;
    // Leg starts are rounded sums, so `within` can come out slightly above the command's length;
    // the min keeps a turn's share from passing 1. The final leg has no command of its own and
    // uses a default PathCommand, a coast without an upper limit.
    if (index < m_path.commands.size())
        fly(m, m_path.commands[index], std::min(within, m_path.commands[index].seconds), m_c);
    else
        fly(m, PathCommand{}, within, m_c);
    return m;
}
