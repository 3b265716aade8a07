/*
 * Wires the real environment, Steam context, clock and output streams into RunProgram, whose
 * result becomes the exit status.
 */
#include "environment.h"
#include "output_sink.h"
#include "program.h"
#include "steam_context.h"
#include "wait_clock.h"

int main() {
  ProcessEnvironment environment;
  SteamContext steam;
  SteadyWaitClock clock;
  return RunProgram(environment, steam, clock, StandardOutput(), StandardError());
}
