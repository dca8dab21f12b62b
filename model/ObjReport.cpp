/*
 * Prints a file's reading to a stream: the path, the opening, the counts and a closing line for
 * each failure, each output flushed at once so it shows while loading goes on. progressOn turns
 * the opening and count printers into the reader's progress calls; printEnd comes after read
 * returns.
 */
#include "model/ObjReport.h"

namespace {

void printLine(std::FILE* out, const char* line) {
    std::fputs(line, out);
    std::fflush(out);
}

} // namespace

void ObjReport::printPath(std::FILE* out, const char* path) {
    std::fprintf(out, "%s\n", path);
    std::fflush(out);
}

void ObjReport::printOpened(std::FILE* out) {
    printLine(out, "file opened\n");
}

// Written as four outputs in the order the program always printed them. The
// counts fit an int: larger files are reported as too many.
void ObjReport::printCounts(std::FILE* out, const ObjStatementCounts& counts) {
    std::fprintf(out, "%d Vertexs, ", static_cast<int>(counts.vertices));
    std::fprintf(out, "%d Normals, ", static_cast<int>(counts.normals));
    std::fprintf(out, "%d TexCoord, ", static_cast<int>(counts.texCoords));
    std::fprintf(out, "%d Faces \n", static_cast<int>(counts.faces));
    std::fflush(out);
}

void ObjReport::printEnd(std::FILE* out, const ObjReadOutcome& outcome) {
    using Status = ObjReadOutcome::Status;
    switch (outcome.status) {
    case Status::FailedToOpen:
        printLine(out, "*** Failed to open the file !\n");
        break;
    case Status::TooManyStatements:
        printLine(out, "*** Too many statements in the file !\n");
        break;
    case Status::OutOfMemory:
        printLine(out, "*** Not enough memory for the model !\n");
        break;
    case Status::FailedToRead:
        printLine(out, "*** Failed to read the file !\n");
        break;
    // A load prints nothing more: its counts already came through the progress call.
    case Status::Loaded:
        break;
    }
}

ObjReader::Progress ObjReport::progressOn(std::FILE* out) {
    ObjReader::Progress progress;
    // The stream is captured by pointer, so it must still be open whenever the reader calls these.
    progress.opened = [out] { printOpened(out); };
    progress.counted = [out](const ObjStatementCounts& counts) { printCounts(out, counts); };
    return progress;
}
