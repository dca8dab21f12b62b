#pragma once

// Whole files as bytes, with no line-end translation on any system.

#include <filesystem>
#include <string>

namespace plovin::test {

// The file's bytes; empty if it cannot be opened.
std::string readFileBytes(const std::filesystem::path& file);

// Replaces the file's content. Throws std::runtime_error if it cannot be written.
void writeFileBytes(const std::filesystem::path& file, const std::string& bytes);

// Adds to the end of the file. Throws std::runtime_error if it cannot be written.
void appendFileBytes(const std::filesystem::path& file, const std::string& bytes);

} // namespace plovin::test
