#pragma once

#include <memory>
#include <optional>

namespace mivora {

class CFdu;
class TDM_V2x;

// A database of its own holding the same rows and the same kept file data, which a
// save writes to the same bytes. Reading moves no cursor and changes no filter of the
// original, so it can be taken while the user works; the copy can then be written on
// another thread.
struct DatabaseCopy {
    DatabaseCopy();
    ~DatabaseCopy();
    DatabaseCopy(DatabaseCopy&&) noexcept;
    DatabaseCopy& operator=(DatabaseCopy&&) noexcept;

    std::unique_ptr<TDM_V2x> dm;
    std::unique_ptr<CFdu> fdu;
};

// A record being edited or inserted is copied with its values as typed.
DatabaseCopy copyDatabase(TDM_V2x& dm, const CFdu& fdu);

}  // namespace mivora
