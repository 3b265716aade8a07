/*
 * Inspects the built updater.exe and webpass.exe as files, without running them. Each test runs
 * once per program name and looks for that program in the folder of the test's own module. One
 * test compares the version resource with the project's version macros and with
 * source-version.txt, which must lie in the same folder; the other searches the embedded manifest
 * for required settings.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "module_folder.h"

namespace {

// The shipped programs are built beside this test.
std::filesystem::path BuiltProgram(const wchar_t* fileName) { return std::filesystem::path(ModuleFolder()) / fileName; }

// The build's name and the commit it comes from, written beside the programs
// by the configuration that built them.
struct SourceVersion {
  std::wstring name;
  std::wstring commit;
};
// A file that cannot be opened leaves both strings empty, which the caller catches by checking the
// name. Widening goes character by character, so it suits ASCII text only.
SourceVersion ReadSourceVersion() {
  std::ifstream file(std::filesystem::path(ModuleFolder()) / L"source-version.txt");
  std::string name;
  std::string commit;
  std::getline(file, name);
  std::getline(file, commit);
  return {std::wstring(name.begin(), name.end()), std::wstring(commit.begin(), commit.end())};
}

class ProgramResources : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(ProgramResources, VersionInformationReadsBack) {
  const std::filesystem::path program = BuiltProgram(GetParam());
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
  ASSERT_NE(size, 0u) << "no version resource, error " << GetLastError();
  // Must outlive the queries below: the pointers VerQueryValueW returns lead into this block.
  std::vector<BYTE> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize));
  // MAKELONG takes the low word first, so version 2.5 gives 0x00020005, with the major number on
  // top.
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(PROJECT_VERSION_MINOR, PROJECT_VERSION_MAJOR));
  EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(0, PROJECT_VERSION_PATCH));

  // Returns an empty string for an absent entry, so comparing with a non-empty value then fails.
  // The block name 040904B0 means U.S. English in Unicode.
  const auto text = [&](const wchar_t* name) {
    wchar_t* value = nullptr;
    UINT length = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length)) return std::wstring();
    return std::wstring(value);
  };
  EXPECT_EQ(text(L"OriginalFilename"), GetParam());
  EXPECT_EQ(text(L"FileVersion"), PROJECT_VERSION_TEXT);
  const SourceVersion version = ReadSourceVersion();
  ASSERT_FALSE(version.name.empty()) << "no source-version.txt beside the test";
  EXPECT_EQ(text(L"ProductVersion"), version.name);
  EXPECT_EQ(text(L"Commit"), version.commit);
  // Only a release may pass for one in Windows' file properties.
  const bool release = version.name == PROJECT_VERSION_TEXT;
  // The flag must be set exactly when the name differs from the plain version: 1.2.0-dev needs it,
  // 1.2.0 must not have it.
  EXPECT_EQ((fixed->dwFileFlags & VS_FF_PRERELEASE) != 0, !release);
  EXPECT_EQ(text(L"ProductName"), L"Zarven Launcher Tools");
  EXPECT_FALSE(text(L"FileDescription").empty());
}

TEST_P(ProgramResources, ManifestAsksForTheRightTreatment) {
  const std::filesystem::path program = BuiltProgram(GetParam());
  // Mapped as data, so none of the program's code runs, yet the resource functions accept the
  // handle.
  const HMODULE module =
      LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr) << "error " << GetLastError();
  const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  std::string manifest;
  if (resource) {
    const HGLOBAL loaded = LoadResource(module, resource);
    // Copied because the locked pointer is valid only until FreeLibrary. A missing resource leaves
    // the string empty, and it is asserted only after the module is freed.
    manifest.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, resource));
  }
  FreeLibrary(module);
  ASSERT_FALSE(manifest.empty()) << "no manifest resource";

  for (const char* expected : {
           R"(requestedExecutionLevel level="asInvoker")",
           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
           "Microsoft.Windows.Common-Controls",
           "<dpiAwareness",
           // Windows honours it only where long paths are enabled; Wine keeps no such working folder.
           R"(<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>)",
       }) {
    // A plain substring search, so even a change of spacing or attribute order in the manifest
    // fails here.
    EXPECT_NE(manifest.find(expected), std::string::npos) << "manifest lacks " << expected;
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedPrograms, ProgramResources, ::testing::Values(L"updater.exe", L"webpass.exe"),
                         [](const auto& testParam) {
                           // Test names may not contain a dot, so the four characters of ".exe"
                           // are cut: updater.exe becomes updater.
                           const std::wstring name = testParam.param;
                           return std::string(name.begin(), name.end() - 4);
                         });

}  // namespace
