// Runs pasture-lab as a player of the tests would, and reads its summary.
#pragma once

#include "platform/Json.h"

#include <cstdio>
#include <string>

namespace pasture::scenario {

struct LabOutput {
  int exitCode = -1;
  Json summary;
  bool parsed = false;
};

inline LabOutput RunLab(const std::string& arguments) {
  LabOutput out;
  const std::string command = std::string(PASTURE_LAB_EXE) + " " + arguments + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::string text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  const int status = pclose(pipe);
  out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::string error;
  out.parsed = ParseJson(text, out.summary, &error);
  return out;
}

}  // namespace pasture::scenario
