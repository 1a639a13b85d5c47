// pasture-lab's `save`: reading and writing save files with the build's key.
//
//   pasture-lab save show FILE    deciphers FILE and prints the record's JSON
//   pasture-lab save write FILE   enciphers the JSON record on standard input
//                                 into FILE (missing keys take the defaults)
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace pasture::lab {

inline constexpr const char* kSaveUsage = "pasture-lab save show FILE | pasture-lab save write FILE < RECORD.json";

/// Runs `save` with its arguments (after the word "save"). Returns the exit
/// status: 0 done, 1 the file or the record was unusable, 2 bad arguments.
/// One-line reasons go to `err`.
int RunSaveCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace pasture::lab
