#include "environment.h"
#include "output_sink.h"
#include "program.h"

int main() {
  ProcessEnvironment environment;
  return RunProgram(environment, StandardOutput(), StandardError());
}
