#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

// The record a test reads back: one line per call, "<ms> <function> key=value...",
// with the milliseconds counted from the library's load. Misuse of the
// library is written as "<ms> MISUSE <what>".
class Trace {
 public:
  ~Trace();
  void Line(std::string_view function, const std::string& arguments = {});
  void Misuse(const std::string& what) { Line("MISUSE", what); }

 private:
  std::chrono::steady_clock::time_point loaded_ = std::chrono::steady_clock::now();
  std::FILE* file_ = nullptr;
  bool opened_ = false;
};
