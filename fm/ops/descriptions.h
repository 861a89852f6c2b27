// File descriptions kept in each directory's hidden DESCRIPT.ION: one line per
// file, the name, a blank and up to 40 characters of text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wyn {

class Dos;

constexpr size_t kDescriptionLength = 40;

// The lines of a description file (CR LF, LF or CR endings; lines kept whole).
std::vector<std::string> SplitDescriptionLines(std::string_view bytes);
// The name a line describes: the text before its first blank, in capitals ("" when there is no blank).
std::string DescribedName(std::string_view line);
// The description a line gives: after the first blank, cut to 40, trimmed; " " when that leaves nothing.
std::string DescriptionText(std::string_view line);

// The description of the file at a DOS path: "" when it has none, " " for an empty entry.
std::string GetDescription(const Dos& dos, std::string_view path);
// Removes every line for the file; deletes DESCRIPT.ION when nothing is left.
// A failure leaves the original file as it was. Returns a DOS code.
int RemoveDescription(const Dos& dos, std::string_view path);
// Replaces the file's entry; an empty text only removes it. Returns a DOS code.
int SetDescription(const Dos& dos, std::string_view path, std::string_view text);

// Reads a directory's description file into memory (empty when there is none).
std::vector<std::string> ReadDescriptionFile(const Dos& dos, std::string_view dirWithSlash);

}  // namespace wyn
