// A path inside the text of a message or question, marked so the box that
// shows the text cuts the path to fit its line: the code that words a message
// never needs to know how wide the box is.
#pragma once

#include <string>
#include <string_view>

namespace wyn {

// The marks around a path (bytes no DOS name holds).
inline constexpr char kPathStartMark = '\x1E';
inline constexpr char kPathEndMark = '\x1F';

// The path, marked to be cut where its line is too long for the box.
inline std::string PathToFit(std::string_view path) {
    std::string marked;
    marked.reserve(path.size() + 2);
    marked += kPathStartMark;
    marked += path;
    marked += kPathEndMark;
    return marked;
}

}  // namespace wyn
