#include "log_line.h"

std::string LogLine(std::initializer_list<LogPiece> pieces) {
  std::string line;
  for (const LogPiece& piece : pieces) line += piece.Text();
  return line;
}
