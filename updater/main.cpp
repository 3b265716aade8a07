#include "update_run.h"

// Arguments are ignored: everything is named relative to the working directory.
int main() { return RunUpdate(); }
