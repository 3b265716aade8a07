/*
 * Runs a child process through posix_spawn and gathers its exit code, output and running time.
 * RunChild prepares the child's descriptors and environment, starts it, closes its own writing
 * ends, and then drains the pipes on threads while it waits. The order matters: a writing end left
 * open here would keep a reader from ever seeing the end of the data, and waiting before reading
 * could block a child on a full pipe. Both readers fill strings inside the outcome, so they are
 * joined before it is returned.
 */
#include "process_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <thread>

#include "unique_resource.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

constexpr auto kChildTimeLimit = std::chrono::seconds(90);

struct FileDescriptor {
  using Value = int;
  static Value None() noexcept { return -1; }
  static void Close(Value fd) noexcept { close(fd); }
};
using Descriptor = UniqueResource<FileDescriptor>;

struct Pipe {
  Descriptor read;
  Descriptor write;
};

// With O_CLOEXEC the child loses both original ends at exec and keeps only the copies that dup2
// makes, which do not carry the flag.
Pipe MakePipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  return {Descriptor(fds[0]), Descriptor(fds[1])};
}

// The descriptor and the string must outlive the thread, which holds a plain number and a
// reference. A read interrupted by a signal is repeated; any other error ends the reading like the
// end of the data.
std::thread ReadAll(int fd, std::string& into) {
  return std::thread([fd, &into] {
    char buffer[4096];
    for (;;) {
      const ssize_t count = read(fd, buffer, sizeof buffer);
      if (count > 0) {
        into.append(buffer, static_cast<std::size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        return;
      }
    }
  });
}

std::vector<std::string> ChildEnvironment(const ChildLaunch& launch) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    bool replaced = false;
    for (const auto& [name, value] : launch.environment) {
      // The '=' must follow at once, so that a change to "STEAM_APPID" leaves a variable such as
      // "STEAM_APPID_X" alone.
      replaced = replaced || (text.starts_with(name) && text.size() > name.size() && text[name.size()] == '=');
    }
    if (!replaced) entries.emplace_back(text);
  }
  for (const auto& [name, value] : launch.environment) {
    // A name without a value was dropped in the loop above and is not added back, which removes
    // it.
    if (value) entries.push_back(name + "=" + *value);
  }
  return entries;
}

// Polls every 5 ms. A child over the limit is killed and then reaped with a blocking wait, which
// fills in the status. Death by a signal is reported as 128 plus its number, so SIGKILL (9) gives
// 137.
int WaitWithTimeLimit(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + kChildTimeLimit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

NativeString NativeFromUtf8(std::string_view utf8) { return NativeString(utf8); }

// ED A0 80 is what U+D800 would be in UTF-8, which the encoding forbids.
NativeString InvalidUnicodeValue() { return "12\xED\xA0\x80"; }

// O_EXCL makes the test for existence and the creation one step. Every failure to open gives
// false, not just a name already taken.
bool CreateNewFile(const std::filesystem::path& path) {
  const Descriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  return file.Get() != -1;
}

ChildOutcome RunChild(const ChildLaunch& launch) {
  ChildOutcome outcome;
  Pipe out = MakePipe();
  Pipe err = MakePipe();
  const ScopedTempFile outFile("child-stdout");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  switch (launch.stdoutMode) {
    case ChildStdout::Pipe:
      posix_spawn_file_actions_adddup2(&actions, out.write.Get(), STDOUT_FILENO);
      break;
    case ChildStdout::File:
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.Path().c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
      break;
    case ChildStdout::ClosedByReader:
      // With no reader left anywhere, the child's writes to standard output fail from the start.
      out.read.Reset();
      posix_spawn_file_actions_adddup2(&actions, out.write.Get(), STDOUT_FILENO);
      break;
    case ChildStdout::Missing:
      posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
      break;
  }
  posix_spawn_file_actions_adddup2(&actions, err.write.Get(), STDERR_FILENO);

  std::vector<std::string> environment = ChildEnvironment(launch);
  std::vector<char*> envp;
  // These pointers lead into the strings of the vector above, which must stay unchanged until the
  // spawn.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = launch.program.string();
  char* argv[] = {program.data(), nullptr};

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + program + ": " + strerror(spawned));
  out.write.Reset();
  err.write.Reset();

  std::thread outReader;
  // In the File and Missing modes nobody writes to this pipe, so its reader ends at once with
  // nothing.
  if (out.read.Get() != -1) outReader = ReadAll(out.read.Get(), outcome.out);
  std::thread errReader = ReadAll(err.read.Get(), outcome.err);
  outcome.exitCode = WaitWithTimeLimit(pid);
  outcome.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  if (outReader.joinable()) outReader.join();
  errReader.join();
  if (launch.stdoutMode == ChildStdout::File) {
    outcome.out = ReadWholeFile(outFile.Path());
  }
  return outcome;
}

std::filesystem::path TestProgramDirectory() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

std::filesystem::path ProgramPath(std::string_view baseName) { return TestProgramDirectory() / baseName; }
