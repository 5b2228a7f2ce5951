// The handler std::terminate calls, for the shipped window programs.
//
// The library's own handler writes the name of the uncaught exception's type to the standard
// error stream, which a window program does not have, and for that name it links the whole C++
// name demangler and the C library's printf: about a tenth of Sorlith.exe. This one ends the
// process as that one does after writing, with abort().
//
// It replaces the library's only because it is linked as an object of the program itself, ahead
// of the C++ library (kit_product_program adds it), so the library's object is never pulled in.
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
