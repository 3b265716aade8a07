/*
 * Compares image names without regard to case through the Windows _wcsicmp.
 */
#include "image_name.h"

#include <cwchar>

bool SameImageName(const std::wstring& left, const std::wstring& right) {
  return _wcsicmp(left.c_str(), right.c_str()) == 0;
}
