// SPDX-License-Identifier: MIT
// The image libraries are opened when the first file that needs one is read,
// not when the program starts. A program linked against all of them maps,
// relocates and binds seven libraries and five more that libtiff pulls in
// (zstd, LZMA, LERC, JBIG, libdeflate) before main, which costs more than
// decoding a small PNG; a build that converts one picture per call pays it
// every time. Each decoder lists the functions it calls; they are looked up
// once per process, and the library stays loaded until the process ends.
#ifndef PIXTRATE_INPUT_SHARED_LIBRARY_H_
#define PIXTRATE_INPUT_SHARED_LIBRARY_H_

#include <cstring>
#include <type_traits>

namespace pixtrate {

// A library opened by its soname ("libjpeg.so.62"), as the dynamic linker
// would find it for a program linked against it.
class SharedLibrary {
 public:
  explicit SharedLibrary(const char* soname);
  explicit operator bool() const { return handle_ != nullptr; }

  // Sets `function` to the library's function `name`; false when the
  // library lacks it. F is the pointer type of the function's declaration.
  template <typename F>
  bool Find(const char* name, F* function) const {
    static_assert(std::is_pointer_v<F> &&
                  std::is_function_v<std::remove_pointer_t<F>>);
    static_assert(sizeof(F) == sizeof(void*));
    void* address = Address(name);
    if (address == nullptr) return false;
    std::memcpy(function, &address, sizeof address);
    return true;
  }

 private:
  void* Address(const char* name) const;

  void* handle_ = nullptr;  // never closed
};

// Opens `soname` and fills a table of its functions: `find_all(library,
// table)` looks up every entry and says whether it found them all. Null
// when the library or one of the functions cannot be had. Each decoder
// keeps the result in a function-local static, so that the library is
// opened once, by whichever thread asks first.
template <typename Table, typename FindAll>
const Table* LoadFunctions(const char* soname, FindAll find_all) {
  const SharedLibrary library(soname);
  if (!library) return nullptr;
  static Table table;  // one per library: each decoder has a Table of its own
  return find_all(library, table) ? &table : nullptr;
}

}  // namespace pixtrate

// A table entry of a function declared in the library's header,
// `decltype(&::name) name;`, and the look-up of that entry by the same name
// (inside the `find_all` of LoadFunctions, whose parameters are `library`
// and `table`), so that a name, its type and its entry cannot drift apart.
// A decoder lists its library's functions once, as F(name) F(name)..., and
// expands the list with each.
#define PIXTRATE_FUNCTION_ENTRY(name) decltype(&::name) name = nullptr;
#define PIXTRATE_FIND_FUNCTION(name) library.Find(#name, &table.name)&&

#endif  // PIXTRATE_INPUT_SHARED_LIBRARY_H_
