#pragma once

#include <stdexcept>
#include <string>

namespace mivora {

// A table operation that was refused: a duplicate key, a filter text that
// cannot be read, a field written outside edit state.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FilterError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

}  // namespace mivora
