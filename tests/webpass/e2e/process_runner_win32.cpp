/*
 * Runs a child process through CreateProcessW and gathers its exit code, output and running time.
 * RunChild picks the standard handles for the requested mode, builds an environment block, starts
 * the child and closes its own copies of the writing ends. Threads then drain the pipes during the
 * wait, since a child facing a full pipe would otherwise block until the time limit. The readers
 * see the end of the data only when the last writing handle is gone, and they are joined before
 * the outcome they fill is returned.
 */
#include "process_runner.h"

#include <windows.h>

#include <cwctype>
#include <stdexcept>
#include <thread>
#include <utility>

#include "module_folder.h"
#include "unique_handle.h"

namespace {

constexpr DWORD kChildTimeLimitMs = 90'000;

// Pipe ends and the child's own handles: null when there is none.
using Handle = UniqueHandle<NoHandle::Null>;

struct Pipe {
  Handle read;
  Handle write;
};

// Only the writing end goes to the child.
Pipe MakePipe() {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  Pipe pipe;
  if (!CreatePipe(pipe.read.Put(), pipe.write.Put(), &inheritable, 0)) throw std::runtime_error("CreatePipe failed");
  // CreatePipe applies the inheritable attribute to both ends. If the child inherited the reading
  // end too, closing it here in ClosedByReader would not break the pipe.
  SetHandleInformation(pipe.read.Get(), HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

// The handle and the string must outlive the thread. ReadFile fails once every writing end is
// closed, and that failure is the normal end of the loop.
std::thread ReadAll(HANDLE handle, std::string& into) {
  return std::thread([handle, &into] {
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(handle, buffer, sizeof buffer, &count, nullptr) && count > 0) {
      into.append(buffer, count);
    }
  });
}

// Windows ignores case in variable names, so "Path=..." counts as "PATH". The length is compared
// first because the character after the name is then read as the '='.
bool SameName(std::wstring_view entry, const std::wstring& name) {
  if (entry.size() <= name.size() || entry[name.size()] != L'=') return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (std::towupper(entry[i]) != std::towupper(name[i])) return false;
  }
  return true;
}

// Builds what CreateProcessW expects: "name=value" entries, each closed by a NUL, and one more NUL
// after the last. Names to be changed are left out of the copy, then those with a value are
// appended.
std::wstring EnvironmentBlock(const ChildLaunch& launch) {
  std::wstring block;
  const LPWCH current = GetEnvironmentStringsW();
  for (const wchar_t* entry = current; *entry != L'\0'; entry += wcslen(entry) + 1) {
    bool replaced = false;
    for (const auto& [name, value] : launch.environment) {
      replaced = replaced || SameName(entry, NativeFromUtf8(name));
    }
    if (!replaced) block.append(entry).push_back(L'\0');
  }
  FreeEnvironmentStringsW(current);
  for (const auto& [name, value] : launch.environment) {
    if (value) block.append(NativeFromUtf8(name) + L"=" + *value).push_back(L'\0');
  }
  block.push_back(L'\0');
  return block;
}

}  // namespace

// The first conversion measures, the second fills. The explicit size keeps a terminator out of the
// count: the five bytes of "caf\xC3\xA9" become four units. Empty text returns early because the
// conversion rejects a size of zero; malformed text measures as 0 and also comes out empty.
NativeString NativeFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
  return wide;
}

NativeString InvalidUnicodeValue() { return L"12\xD800"; }

// CREATE_NEW fails when the name exists. The handle is closed on return, which leaves an empty
// file behind.
bool CreateNewFile(const std::filesystem::path& path) {
  const UniqueFileHandle file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  return static_cast<bool>(file);
}

ChildOutcome RunChild(const ChildLaunch& launch) {
  ChildOutcome outcome;
  Pipe err = MakePipe();
  Pipe out;
  UniqueFileHandle outFile;
  const ScopedTempFile outTemp("child-stdout");
  const std::filesystem::path& outPath = outTemp.Path();
  switch (launch.stdoutMode) {
    case ChildStdout::Pipe:
      out = MakePipe();
      break;
    case ChildStdout::File: {
      SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
      // This handle must be inheritable, as the child writes to the file through it.
      outFile.Reset(CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (!outFile) throw std::runtime_error("cannot create " + outPath.string());
      break;
    }
    case ChildStdout::ClosedByReader:
      out = MakePipe();
      out.read.Reset();
      break;
    case ChildStdout::Missing:
      break;
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  // In the Missing mode both sources are empty, so the child gets a null handle.
  startup.hStdOutput = outFile ? outFile.Get() : out.write.Get();
  startup.hStdError = err.write.Get();
  // CreateProcessW may write to the command line, hence a string that can be modified. The quotes
  // keep a path with spaces together as one argument.
  std::wstring commandLine = L"\"" + launch.program.wstring() + L"\"";
  std::wstring environment = EnvironmentBlock(launch);
  PROCESS_INFORMATION started{};

  const auto start = std::chrono::steady_clock::now();
  if (!CreateProcessW(launch.program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                      CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(), nullptr, &startup, &started)) {
    throw std::runtime_error("cannot start " + launch.program.string() + ": error " + std::to_string(GetLastError()));
  }
  const Handle process(started.hProcess);
  const Handle thread(started.hThread);
  // The child holds its own copies; the test keeps only the reading ends.
  out.write.Reset();
  outFile.Reset();
  err.write.Reset();

  std::thread outReader;
  // Only the Pipe mode still has a reading end at this point.
  if (out.read) outReader = ReadAll(out.read.Get(), outcome.out);
  std::thread errReader = ReadAll(err.read.Get(), outcome.err);
  if (WaitForSingleObject(process.Get(), kChildTimeLimitMs) != WAIT_OBJECT_0) {
    // Termination is only requested here, so a second wait is needed before the exit code is
    // final. A child stopped this way reports 1.
    TerminateProcess(process.Get(), 1);
    WaitForSingleObject(process.Get(), INFINITE);
  }
  outcome.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.Get(), &exitCode);
  outcome.exitCode = static_cast<int>(exitCode);
  if (outReader.joinable()) outReader.join();
  errReader.join();
  if (launch.stdoutMode == ChildStdout::File) {
    outcome.out = ReadWholeFile(outPath);
  }
  return outcome;
}

std::filesystem::path TestProgramDirectory() { return std::filesystem::path(ModuleFolder()); }

// Callers name programs without a suffix, so the same test names work on both platforms.
std::filesystem::path ProgramPath(std::string_view baseName) {
  return TestProgramDirectory() / (std::string(baseName) + ".exe");
}
