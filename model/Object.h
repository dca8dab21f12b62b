#pragma once

#include "model/ObjModel.h"
#include "model/ObjReader.h"
#include "model/StrEqual.h"
#include "platform/AvailableMemory.h"
#include "platform/HugePageAdvice.h"

#include <cstdint>
#include <memory>

// A drawable model: owns the record read from its OBJ file.
class Object {
public:
    static constexpr const char* modelDirectory = "Data/Models/";
    static constexpr const char* modelExtension = ".obj";

    // What the program needs beyond the model's arrays to open its window
    // and draw (the GL driver, its threads and the window's buffers), in
    // each kind of memory the system limits, measured under Mesa's software
    // renderer on a two-core machine with its shader cache off
    // (bench/window_reserve.sh). The memory check keeps both free, each in
    // its own kind of room, so that a model that loads leaves room to show
    // it.
    //   Resident: the program's resident growth from its models loaded to
    //   frames drawn, 88 to 89 MiB (22 to 24 MiB of it anonymous, the rest
    //   the driver's code), and a sixth more for the rendering threads of
    //   larger machines.
    static constexpr std::uint64_t windowResidentReserveBytes = 104ull * 1024 * 1024;
    //   Address space: mapped but mostly never touched (LLVM, the memory
    //   pools and stacks of the driver's threads); every limit at least 576
    //   MiB above the load drew, smaller ones crashed or drew depending on
    //   where the pools landed. A third more for more rendering threads,
    //   each of which may map a 64 MiB pool.
    static constexpr std::uint64_t windowAddressSpaceReserveBytes = 768ull * 1024 * 1024;

    std::unique_ptr<ObjModel> model;

    // Loads Data/Models/<name>.obj (relative to the working directory) into a
    // new record and reports the path, the open result and the counts on
    // standard output. A file that cannot be read whole leaves an empty model
    // and says so.
    void ObjLoadModel(const char* name);

    // The settings ObjLoadModel reads with: the memory the system leaves
    // the process, asked once the file is counted, with the window's
    // reserves kept free in it, and huge pages advised for the arrays. Here
    // in the header, so that the loader benchmark reads as the program
    // does without linking GL.
    static ObjReader::Settings readSettings() {
        ObjReader::Settings settings;
        settings.memoryRoom = availableMemoryRoom;
        settings.residentReserveBytes = windowResidentReserveBytes;
        settings.addressSpaceReserveBytes = windowAddressSpaceReserveBytes;
        settings.adviseArray = adviseHugePages;
        return settings;
    }

    // 1 if the first n characters of a and b are equal, else 0 (the
    // comparison the reader classifies lines with).
    static int StrEqual(const char* a, const char* b, int n) { return strEqual(a, b, n); }

    // Draws every face as a lit polygon with the current transform.
    void draw() const;
};
