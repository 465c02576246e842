// The picture commands: a picture of the last frame, a contact sheet of the run's
// pictures. They only read the draw list, so the run stays the same without them.
#include "sim/scenario/commands.h"
#include "sim/scenario/pictures.h"

namespace sim::commands {

namespace {

// A picture name becomes a file name on every system: letters, digits, '-', '_', '.'.
bool PictureNameOk(const std::string& name) {
    if (name.empty() || name[0] == '.') {
        return false;
    }
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.';
        if (!plain) {
            return false;
        }
    }
    return true;
}

// NAME and the rest of the line as its caption.
bool ReadPictureLine(Line& line, std::string* name, std::string* caption) {
    if (!line.Word(name, "picture name")) {
        return false;
    }
    if (!PictureNameOk(*name)) {
        return line.Error("a picture name is letters, digits, '-', '_' and '.', not " + *name);
    }
    while (!line.AtEnd()) {
        *caption += (caption->empty() ? "" : " ") + line.words[line.pos++].text;
    }
    return true;
}

} // namespace

// A picture of the last frame run, for a person to look at. It only reads the
// draw list the frame left, so the run, its trace and its story stay the same, and
// a runner that cannot draw takes the line and does nothing.
bool PictureCommand(Line& line) {
    std::string name;
    std::string caption;
    if (!ReadPictureLine(line, &name, &caption)) {
        return false;
    }
    if (line.session.frame() == 0) {
        return line.Error("no frame has run yet to make a picture of");
    }
    PictureWriter* writer = line.session.options().pictureWriter;
    std::string problem;
    if (writer != nullptr &&
        !writer->Picture(name, caption, line.world().lastFrameDrawList(), line.world().screenWidth,
                         line.world().screenHeight, &problem)) {
        return line.Error(problem);
    }
    return true;
}

// The run's pictures so far, side by side with their captions.
bool ContactSheetCommand(Line& line) {
    std::string name;
    std::string caption;
    if (!ReadPictureLine(line, &name, &caption)) {
        return false;
    }
    PictureWriter* writer = line.session.options().pictureWriter;
    std::string problem;
    if (writer != nullptr && !writer->ContactSheet(name, caption, &problem)) {
        return line.Error(problem);
    }
    return true;
}

} // namespace sim::commands
