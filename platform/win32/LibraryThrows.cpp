// The C++ library's throwing helpers that the program's containers and strings call (a vector
// or string grown past its limit, an index out of range, memory exhausted), made here for the
// shipped window programs, as ExceptionTextStrings.cpp is.
//
// The library keeps all of its throwing helpers in one object, with the formatting of their
// messages and every exception class they name (bad_cast, bad_typeid, overflow_error, ...), each
// with its unwind table. Here are the five the program calls, making the same exceptions with
// the same messages. A helper the program starts to call later and that is not made here pulls
// the library's object in again, which then defines the ones below a second time: the link stops
// and says so.
#include <cstdarg>
#include <cstddef>
#include <new>
#include <stdexcept>
#include <string>

namespace std {

void __throw_bad_alloc() { throw bad_alloc(); }

void __throw_bad_array_new_length() { throw bad_array_new_length(); }

void __throw_logic_error(const char* message) { throw logic_error(string(message)); }

void __throw_length_error(const char* message) { throw length_error(string(message)); }

// The library's format: "%s" a text, "%zu" a size, "%%" a percent sign.
void __throw_out_of_range_fmt(const char* format, ...) {
  va_list args;
  va_start(args, format);
  string message;
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      message += va_arg(args, const char*);
      ++p;
    } else if (p[0] == '%' && p[1] == 'z' && p[2] == 'u') {
      message += to_string(va_arg(args, size_t));
      p += 2;
    } else if (p[0] == '%' && p[1] == '%') {
      message += '%';
      ++p;
    } else {
      message += *p;
    }
  }
  va_end(args);
  throw out_of_range(message);
}

}  // namespace std
