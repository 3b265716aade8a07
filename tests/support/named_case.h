#pragma once

#include <ostream>

// GoogleTest prints a table row (and CTest names its test) by the row's
// `name`. Bring it into the namespace of the rows with
// `using test_support::PrintTo;` so that GoogleTest finds it.
namespace test_support {

template <typename Row>
concept NamedRow = requires(const Row& row, std::ostream& out) {
  out << row.name;
};

template <NamedRow Row>
void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

}  // namespace test_support
