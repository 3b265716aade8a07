/*
 * Compares image names without regard to case through POSIX wcscasecmp.
 */
#include "image_name.h"

#include <wchar.h>

bool SameImageName(const std::wstring& left, const std::wstring& right) {
  return wcscasecmp(left.c_str(), right.c_str()) == 0;
}
