// Runs pasture-lab as a player of the tests would, and reads its summary.
#pragma once

#include "platform/files/Json.h"

#include <cstdio>
#include <string>
#include <vector>

namespace pasture::scenario {

struct LabOutput {
  int exitCode = -1;
  Json summary;
  bool parsed = false;
};

inline FILE* StartLab(const std::string& arguments) {
  const std::string command = std::string(PASTURE_LAB_EXE) + " " + arguments + " 2>/dev/null";
  return popen(command.c_str(), "r");
}

inline LabOutput FinishLab(FILE* pipe) {
  LabOutput out;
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

inline LabOutput RunLab(const std::string& arguments) { return FinishLab(StartLab(arguments)); }

/// Several runs side by side (each prints its summary only when it ends, so
/// reading the pipes one after the other holds none of them up).
inline std::vector<LabOutput> RunLabs(const std::vector<std::string>& arguments) {
  std::vector<FILE*> pipes;
  for (const std::string& a : arguments) pipes.push_back(StartLab(a));
  std::vector<LabOutput> outs;
  for (FILE* pipe : pipes) outs.push_back(FinishLab(pipe));
  return outs;
}

}  // namespace pasture::scenario
