// The few pieces of the C++ library's old reference-counted string that its exception classes use,
// made here for the shipped window programs.
//
// std::logic_error, std::runtime_error and their kin keep their message in the library's old
// string type, so that copying a thrown exception cannot fail. Their constructors need seven of
// that string's functions, but the library keeps all two hundred of them in one object, whose
// unwind table refers to every one: linking it costs about 34 KB of each program for code
// nothing calls. Defined here, as objects of the program itself ahead of the library (as
// QuietTerminate.cpp is), those seven are found first and the library's object is never pulled
// in. They are the library's own templates instantiated from its headers, so they behave as
// the library's copies do.
//
// Should a later library need more of that string, the linker pulls its object in again and keeps
// one copy of each function: the program stays correct and only grows back, which
// bench/program_sizes.sh shows.
#define _GLIBCXX_USE_CXX11_ABI 0
#include <string>

using OldString = std::basic_string<char>;

template OldString::_Rep* OldString::_Rep::_S_create(OldString::size_type, OldString::size_type,
                                                       const std::allocator<char>&);
template void OldString::_Rep::_M_destroy(const std::allocator<char>&);
template void OldString::_Rep::_M_dispose(const std::allocator<char>&);
template char* OldString::_Rep::_M_clone(const std::allocator<char>&, OldString::size_type);
template char* OldString::_S_construct(OldString::size_type, char, const std::allocator<char>&);
template void OldString::swap(OldString&);
template OldString& OldString::assign(const OldString&);
